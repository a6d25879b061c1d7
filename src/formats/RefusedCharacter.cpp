#include "RefusedCharacter.h"

#include "FileError.h"
#include "SElement.h"
#include "SGroup.h"
#include "XmlWriter.h"

#include <QStringList>

QString GroupPath(const SGroup* group)
{
    QStringList names;
    for (; group; group = group->parent)
        names.prepend(group->name);
    return names.join(QStringLiteral(" / "));
}

bool RefuseCharacter(SFileError* error, const SGroup* group, const SElement* element,
                     const QString& field, uint character)
{
    return Fail(error, QString(),
                QStringLiteral("строка «%1» группы «%2» содержит в поле «%3» символ %4, "
                               "который нельзя записать в XML")
                    .arg(element->key, GroupPath(group), field, CharacterName(character)));
}

bool RefuseGroupNameCharacter(SFileError* error, const SGroup* group, uint character)
{
    return Fail(error, QString(),
                QStringLiteral("название группы «%1» содержит символ %2, который нельзя записать в XML")
                    .arg(GroupPath(group), CharacterName(character)));
}

bool RefuseLanguageCodeCharacter(SFileError* error, const QString& code, uint character)
{
    return Fail(error, QString(),
                QStringLiteral("код языка «%1» содержит символ %2, который нельзя записать в XML")
                    .arg(code, CharacterName(character)));
}
