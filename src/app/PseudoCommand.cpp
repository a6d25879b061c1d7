/*
 * Adds a menu action that asks for a language code until it gets a usable one or the user cancels,
 * then has the editor add the pseudo-language. The project is left unchanged until the final
 * AddPseudoLanguage call.
 */
#include "PseudoCommand.h"

#include "CDataStorage.h"
#include "LanguageCode.h"
#include "ProjectEditor.h"
#include "Prompt.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

const QString title = QStringLiteral("Псевдоперевод");

// Why `code` cannot be the pseudo-language; empty when it can.
QString Refusal(const QString& code, const QStringList& languages)
{
    // The form of the code is tested before its presence in the project. With "ru" and "en" there,
    // "en" is refused as taken.
    if (!IsValidLanguageCode(code))
        return QStringLiteral("«%1»: такой код языка нельзя записать. %2").arg(code, LanguageCodeRule());
    if (languages.contains(code))
        return QStringLiteral("Язык «%1» уже есть в проекте: псевдоперевод заменил бы его тексты.").arg(code);
    return QString();
}

void AskAndAdd(QWidget* window, CProjectEditor& editor)
{
    const QStringList& languages = editor.Store().languages;
    if (languages.isEmpty()) {
        CPrompt::Current().Message(window, CPrompt::Kind::Information, title,
                                   QStringLiteral("В проекте нет языков: псевдопереводу не из чего взять тексты."),
                                   CPrompt::Ok, CPrompt::Ok);
        return;
    }
    QString code = QStringLiteral("qps");
    // `code` is both the offered text and the answer, so after a refusal the user corrects the
    // last entry instead of starting from "qps" again. Cancelling leaves the function at once.
    for (;;) {
        if (!CPrompt::Current().Text(window, title,
                                     QStringLiteral("Код нового языка. Его тексты — тексты «%1», длиннее на треть, "
                                                    "с диакритикой и в скобках; плейсхолдеры и теги как есть.")
                                         .arg(languages.first()),
                                     code, &code))
            return;
        // Trimmed before the test, so " qps " is accepted and added as "qps".
        code = code.trimmed();
        const QString why = Refusal(code, languages);
        if (why.isEmpty())
            break;
        CPrompt::Current().Message(window, CPrompt::Kind::Critical, title, why, CPrompt::Ok, CPrompt::Ok);
    }
    editor.AddPseudoLanguage(code);
}

} // namespace

void AddPseudoTranslationAction(QMenu* menu, QWidget* window, CProjectEditor& editor)
{
    QAction* action = menu->addAction(QStringLiteral("Псевдоперевод…"));
    // `window` is the connection's context, so the handler goes with it; `editor` is captured by
    // reference and must outlive the action's use.
    QObject::connect(action, &QAction::triggered, window, [window, &editor] { AskAndAdd(window, editor); });
}
