#include "ProjectListing.h"

#include "CDataStorage.h"
#include "ProjectIndex.h"

#include <algorithm>

QString ListingLine(const QString& value)
{
    const auto special = [](QChar c) { return c == u'\\' || c == u'\n' || c == u'\r' || c == u'\t'; };
    if (std::none_of(value.cbegin(), value.cend(), special))
        return value;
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

QString StateField()
{
    return QStringLiteral("состояние");
}

QString OldSourceField()
{
    return QStringLiteral("прежний исходный текст");
}

QString PluralField()
{
    return QStringLiteral("множественное число");
}

QString FormField(EPluralCategory category)
{
    return QStringLiteral("форма ") + PluralCategoryName(category);
}

namespace {

void ListExtra(const QString& key, const SStringExtra& extra, const std::function<void(const QString&)>& line)
{
    if (extra.plural)
        line(key + QStringLiteral(" [") + PluralField() + QStringLiteral("]: ") + ListingLine(extra.numberPlaceholder));
    const SCatalogNotes& notes = extra.catalog;
    if (!notes.references.isEmpty())
        line(key + QStringLiteral(" [ссылки gettext]: ") + ListingLine(notes.references.join(QLatin1Char(' '))));
    if (!notes.flags.isEmpty())
        line(key + QStringLiteral(" [флаги gettext]: ") + ListingLine(notes.flags.join(QStringLiteral(", "))));
    for (auto comment = notes.translatorComments.cbegin(); comment != notes.translatorComments.cend(); ++comment)
        line(key + QStringLiteral(" [") + (comment.key().isEmpty() ? QString() : ListingLine(comment.key()) + QStringLiteral(", "))
             + QStringLiteral("комментарий переводчика]: ") + ListingLine(comment.value()));
    for (auto text = extra.languages.cbegin(); text != extra.languages.cend(); ++text) {
        const QString field = key + QStringLiteral(" [") + ListingLine(text.key()) + QStringLiteral(", ");
        if (text->state != ETextState::Translated)
            line(field + StateField() + QStringLiteral("]: ") + TextStateName(text->state));
        if (text->oldSource)
            line(field + OldSourceField() + QStringLiteral("]: ") + ListingLine(*text->oldSource));
        for (auto form = text->forms.cbegin(); form != text->forms.cend(); ++form)
            line(field + FormField(form.key()) + QStringLiteral("]: ") + ListingLine(*form));
    }
}

} // namespace

void ListProject(const CDataStorage& project, const std::function<void(const QString&)>& line)
{
    const CProjectIndex index(project);
    QStringList codes;
    for (const QString& code : project.languages)
        codes << ListingLine(code);
    line(QStringLiteral("языки: ") + codes.join(QStringLiteral(", ")));
    for (int g = 0; g < index.Groups().size(); ++g)
        line(QStringLiteral("группа: ") + ListingLine(index.PathOf(g)));
    // A group's strings are consecutive: its path is built once for all of them.
    int pathOf = -1;
    QString path;
    for (const auto& string : index.Strings()) {
        const SElement* element = string.element;
        const QString key = ListingLine(element->key);
        if (string.group != pathOf) {
            pathOf = string.group;
            path = ListingLine(index.PathOf(pathOf));
        }
        line(QStringLiteral("строка: %1: %2").arg(path, key));
        if (!element->comment.isEmpty())
            line(key + QStringLiteral(" [комментарий]: ") + ListingLine(element->comment));
        for (auto text = element->texts.cbegin(); text != element->texts.cend(); ++text)
            line(key + QStringLiteral(" [") + ListingLine(text.key()) + QStringLiteral("]: ") + ListingLine(*text));
        if (const SStringExtra* extra = element->extra.constData())
            ListExtra(key, *extra, line);
    }
}

QStringList ListProject(const CDataStorage& project)
{
    QStringList lines;
    ListProject(project, [&](const QString& line) { lines << line; });
    return lines;
}
