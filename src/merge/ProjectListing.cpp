#include "ProjectListing.h"

#include "CDataStorage.h"
#include "ProjectIndex.h"

QString OneLine(const QString& value)
{
    QString line;
    line.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            line += QLatin1String("\\\\");
            break;
        case '\n':
            line += QLatin1String("\\n");
            break;
        case '\r':
            line += QLatin1String("\\r");
            break;
        case '\t':
            line += QLatin1String("\\t");
            break;
        default:
            line += c;
        }
    }
    return line;
}

QStringList ListProject(const CDataStorage& project)
{
    const CProjectIndex index(project);
    QStringList lines;
    lines.reserve(1 + index.Groups().size() + index.Strings().size() * (2 + project.languages.size()));
    QStringList codes;
    for (const QString& code : project.languages)
        codes << OneLine(code);
    lines << QStringLiteral("языки: ") + codes.join(QStringLiteral(", "));
    for (int g = 0; g < index.Groups().size(); ++g)
        lines << QStringLiteral("группа: ") + OneLine(index.PathOf(g));
    for (const auto& string : index.Strings()) {
        const SElement* element = string.element;
        const QString key = OneLine(element->key);
        lines << QStringLiteral("строка: %1: %2").arg(OneLine(index.PathOf(string.group)), key);
        if (!element->comment.isEmpty())
            lines << key + QStringLiteral(" [комментарий]: ") + OneLine(element->comment);
        for (auto text = element->texts.cbegin(); text != element->texts.cend(); ++text)
            lines << key + QStringLiteral(" [") + OneLine(text.key()) + QStringLiteral("]: ") + OneLine(*text);
    }
    return lines;
}
