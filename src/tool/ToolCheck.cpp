// "check": what in a project loses data or breaks the game file, for CI.

#include "CDataStorage.h"
#include "GroupWalk.h"
#include "LanguageCode.h"
#include "Tool.h"

#include <QHash>
#include <QSet>

namespace {

class CProjectCheck
{
public:
    CProjectCheck(CDataStorage& store, const FindingList& findings)
        : store(store)
        , findings(findings)
    {
    }

    // Prints every problem; returns the exit status.
    int Run()
    {
        ReportReadFindings();
        CheckLanguageList();
        WalkGroupsPreOrder(store.rootGroup, [this](SGroup* group) {
            for (const SElement* element : group->elements)
                CheckString(group, element);
        });
        ReportMissingTexts();
        if (errors == 0 && notes == 0)
            PrintOut(QStringLiteral("Проблем не найдено."));
        else
            PrintOut(QStringLiteral("Ошибок: %1, замечаний: %2.").arg(errors).arg(notes));
        return errors > 0 ? kExitProblems : kExitOk;
    }

private:
    void Error(const QString& text)
    {
        PrintOut(QStringLiteral("ошибка: ") + text);
        ++errors;
    }

    void Note(const QString& text)
    {
        PrintOut(QStringLiteral("замечание: ") + text);
        ++notes;
    }

    // What the reader noticed: only it knows the file as it was.
    void ReportReadFindings()
    {
        for (SFinding finding : findings) {
            finding.file.clear();
            if (finding.severity == SFinding::ESeverity::Error)
                Error(finding.ToText());
            else
                Note(finding.ToText());
        }
    }

    void CheckLanguageList()
    {
        QSet<QString> seen;
        for (const QString& code : store.languages) {
            if (!IsValidLanguageCode(code))
                Error(QStringLiteral("список языков: недопустимый код «%1» — проект и игровой XML "
                                     "с ним не записать").arg(code));
            else if (seen.contains(code))
                Note(QStringLiteral("список языков: код «%1» указан дважды").arg(code));
            else
                codes.append(code);
            seen.insert(code);
        }
    }

    void CheckString(const SGroup* group, const SElement* element)
    {
        const QString path = GroupPathOf(group);
        if (element->key.isEmpty()) {
            Error(QStringLiteral("%1: строка без идентификатора (комментарий «%2») будет удалена "
                                 "при следующем сохранении").arg(path, element->comment));
            return;
        }
        const QString where = QStringLiteral("%1: «%2»").arg(path, element->key);
        const auto first = firstPlace.constFind(element->key);
        if (first != firstPlace.constEnd())
            Error(QStringLiteral("%1: идентификатор повторяется, впервые — в группе «%2»; "
                                 "игра и импорт увидят только один из текстов").arg(where, *first));
        else
            firstPlace.insert(element->key, path);
        for (auto text = element->texts.cbegin(); text != element->texts.cend(); ++text)
            if (!IsValidLanguageCode(text.key()))
                Error(QStringLiteral("%1: текст с недопустимым кодом языка «%2» — проект и игровой "
                                     "XML с ним не записать").arg(where, text.key()));
        for (const QString& code : codes) {
            const auto text = element->texts.constFind(code);
            if (text == element->texts.constEnd())
                ++missing[code];
            else if (text->isEmpty())
                ++empty[code];
        }
    }

    void ReportMissingTexts()
    {
        for (const QString& code : codes) {
            const int none = missing.value(code);
            const int blank = empty.value(code);
            if (none > 0 || blank > 0)
                Note(QStringLiteral("язык «%1»: без текста — %2, с пустым текстом — %3")
                         .arg(code).arg(none).arg(blank));
        }
    }

    CDataStorage& store;
    const FindingList& findings;
    QStringList codes; // the language list without repeats
    QHash<QString, QString> firstPlace; // identifier -> group path of its first string
    QHash<QString, int> missing;
    QHash<QString, int> empty;
    int errors = 0;
    int notes = 0;
};

} // namespace

int RunCheck(const SToolArguments& arguments)
{
    CDataStorage& store = ToolProject();
    FindingList findings;
    if (!LoadProjectOrReport(store, arguments.files[0], &findings))
        return kExitFailure;
    return CProjectCheck(store, findings).Run();
}
