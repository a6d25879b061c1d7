/*
 * Puts the questions that come before writing a file and turns each answer into a plain result: a
 * path, a yes or no, or one of three choices. Nothing is written here; the caller acts on what is
 * returned. All of them go through the current CPrompt.
 */
#include "SaveQuestions.h"

#include "CDataStorage.h"
#include "Extension.h"
#include "Prompt.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString saveTitle = QStringLiteral("Сохранить проект");

} // namespace

QString AskSavePath(QObject* parent, const QString& caption, const QString& filter,
                    const QString& extension)
{
    // Goes round again only after a refused replacement; a cancelled dialog or an accepted path
    // leaves the loop.
    for (;;) {
        const QString chosen = CPrompt::Current().SaveFileName(nullptr, caption, filter);
        if (chosen.isEmpty())
            return QString();
        const QString path = CompleteExtension(chosen, extension);
        // Typing "list" may give "list.ext", a name the dialog never saw. If that file exists, it
        // is asked about below; an unchanged name is not asked about twice.
        if (path == chosen || !QFileInfo::exists(path))
            return path;
        const QString text = QStringLiteral("Файл «%1» уже существует.\nЗаменить его?")
                                 .arg(QDir::toNativeSeparators(path));
        if (CPrompt::Current().Message(parent, CPrompt::Kind::Question, caption, text,
                                       CPrompt::Yes | CPrompt::No)
            == CPrompt::Yes)
            return path;
    }
}

bool ConfirmStringsWithoutKey(QObject* parent, const CDataStorage& store)
{
    const int count = store.CountStringsWithoutKey();
    if (count == 0)
        return true;
    const QString text =
        QStringLiteral("Строк без ID в проекте: %1. Файл проекта хранит строки только с ID, "
                       "поэтому при сохранении эти строки пропадут.\nСохранить без них?")
            .arg(count);
    // Anything but Yes counts as a refusal, so the strings are dropped only on an explicit answer.
    return CPrompt::Current().Message(parent, CPrompt::Kind::Question, saveTitle, text,
                                      CPrompt::Yes | CPrompt::No)
           == CPrompt::Yes;
}

EChangedOnDisk AskChangedOnDisk(QObject* parent, const QString& path)
{
    const QString text =
        QStringLiteral("Файл «%1» изменён другой программой после того, как вы его открыли "
                       "или сохранили.\nЕсли заменить его, изменения другой программы пропадут.")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    const int answer = CPrompt::Current().Choose(
        parent, CPrompt::Kind::Question, saveTitle, text,
        {QStringLiteral("Заменить"), QStringLiteral("Сохранить под другим именем..."),
         QStringLiteral("Отмена")});
    // The answer is the position of the button in the list above, so the two must change together.
    // Any value other than 0 and 1 means Cancel, which leaves the file untouched.
    return answer == 0 ? EChangedOnDisk::Replace
           : answer == 1 ? EChangedOnDisk::SaveElsewhere
                         : EChangedOnDisk::Cancel;
}
