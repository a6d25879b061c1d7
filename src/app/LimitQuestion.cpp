/*
 * Asks for a length limit in a loop: the current limit becomes the starting text, and each answer
 * is parsed until one is valid or the user cancels.
 */
#include "LimitQuestion.h"

#include "LengthLimitText.h"
#include "Prompt.h"

#include <QWidget>

namespace {

const QString title = QStringLiteral("Ограничение длины");

} // namespace

bool AskLengthLimit(QWidget* window, const QString& whose, const SLengthLimit* current,
                    std::optional<SLengthLimit>* limit)
{
    QString text = LimitAsText(current);
    const QString label = QStringLiteral("%1. Число символов и/или рамка в шрифте игры (файл относительно "
                                         "проекта, размер, ширинаxстроки в пикселях), через «;», например "
                                         "«40; fonts/Main.ttf 16 300x2». Пусто — нет своего ограничения.")
                              .arg(whose);
    for (;;) {
        // `text` is both the starting value and the result, so after an error the prompt reopens
        // with the refused line, ready to mend.
        if (!CPrompt::Current().Text(window, title, label, text, &text))
            return false;
        QString why;
        // A refused line leaves `limit` empty; it counts only when the result is true.
        if (LimitFromText(text, limit, &why))
            return true;
        CPrompt::Current().Message(window, CPrompt::Kind::Critical, title, why, CPrompt::Ok, CPrompt::Ok);
    }
}
