/*
 * Parses a text listing line by line into a CDataStorage. A group line creates its path, and a
 * string line adds an element that becomes the current one. Field lines are then applied to that
 * current element, so their place in the listing matters: a field line ahead of the first string
 * line is dropped. GroupAt finds or creates the groups, and Unescape restores the line breaks and
 * tabs that a one-line value cannot hold.
 */
#include "ListingReader.h"

#include "CDataStorage.h"
#include "ProjectDump.h"
#include "ProjectListing.h"

#include <QStringList>

namespace {

// Works in a single pass, so an escaped backslash followed by n gives a backslash and the letter
// n, not a line feed. An unknown escape yields the character after the backslash, and a lone
// backslash at the end is kept.
QString Unescape(const QString& value)
{
    QString text;
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        text += next == QLatin1Char('n') ? QChar(u'\n')
            : next == QLatin1Char('r')   ? QChar(u'\r')
            : next == QLatin1Char('t')   ? QChar(u'\t')
                                         : next;
    }
    return text;
}

// The group at `path` ("Игра / Меню"), created with its parents when missing.
SGroup* GroupAt(CDataStorage& store, const QString& path)
{
    const QStringList names = path.split(QStringLiteral(" / "));
    if (!store.rootGroup) {
        store.rootGroup = new SGroup;
        store.rootGroup->name = names.first();
    }
    SGroup* group = store.rootGroup;
    // The first name stands for the root and is not compared with it, so the walk starts at index
    // 1: "A / B / C" finds or creates B and then C below the root.
    for (int i = 1; i < names.size(); ++i) {
        SGroup* found = nullptr;
        // Among children of the same name the last one wins.
        for (SGroup* child : group->children)
            if (child->name == names[i])
                found = child;
        group = found ? found : AddGroup(group, names[i]);
    }
    return group;
}

} // namespace

void ReadListing(const QString& listing, CDataStorage& store)
{
    SElement* current = nullptr;
    for (QString line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QStringLiteral("языки:"))) {
            for (const QString& code : line.mid(6).split(QLatin1Char(','), Qt::SkipEmptyParts))
                store.languages << code.trimmed();
        } else if (line.startsWith(QStringLiteral("группа: "))) {
            GroupAt(store, line.mid(8));
        } else if (line.startsWith(QStringLiteral("строка: "))) {
            // The last ": " parts the path from the key, so a path may contain ": " but a key may
            // not. In "строка: A / B: key" the colon is at 13: the path is the 5 characters from
            // 8, and the key starts at 15.
            const int colon = line.lastIndexOf(QStringLiteral(": "));
            current = AddString(store, GroupAt(store, line.mid(8, colon - 8)), line.mid(colon + 2));
        } else if (current) {
            // For "x [en]: Hi", open is 1 and close is 5, so the field is the 2 characters from 3,
            // "en". The value begins after "]:" and loses one space, giving "Hi".
            const int open = line.indexOf(QStringLiteral(" ["));
            const int close = line.indexOf(QStringLiteral("]:"), open);
            const QString field = line.mid(open + 2, close - open - 2);
            const QString value = Unescape(line.mid(close + 2).mid(1));
            // A comma parts a language code from what the field says about it. The fixed names are
            // tested first, because a translator comment can carry a code as well and would
            // otherwise end up as an old source.
            const int comma = field.indexOf(QStringLiteral(", "));
            if (field == QStringLiteral("комментарий")) {
                current->comment = value;
            } else if (field == PluralField()) {
                store.SetPlural(current, true, value);
            } else if (field == QStringLiteral("ссылки gettext") || field == QStringLiteral("флаги gettext")
                       || field.endsWith(QStringLiteral("комментарий переводчика"))) {
                if (!current->extra)
                    current->extra = new SStringExtra;
                SCatalogNotes& notes = current->extra->catalog;
                if (field == QStringLiteral("ссылки gettext"))
                    notes.references = value.split(QLatin1Char(' '));
                else if (field == QStringLiteral("флаги gettext"))
                    notes.flags = value.split(QStringLiteral(", "));
                else
                    notes.translatorComments.insert(comma > 0 ? field.left(comma) : QString(), value);
            } else if (comma > 0 && field.mid(comma + 2).startsWith(QStringLiteral("форма "))) {
                // For "en, форма few" the code is "en", and section drops the first word to leave
                // "few".
                const QString code = field.left(comma);
                store.SetForm(current, code, *PluralCategoryNamed(field.mid(comma + 2).section(QLatin1Char(' '), 1)),
                              value);
            } else if (comma > 0) {
                const QString code = field.left(comma);
                // State and old source come on separate lines but are stored together, so each
                // line starts from what is already there; a fresh STextExtra would wipe the other
                // value.
                STextExtra extra = TextExtraOf(current, code) ? *TextExtraOf(current, code) : STextExtra();
                if (field.mid(comma + 2) == StateField()) {
                    // A value that names neither state leaves the state unchanged.
                    for (ETextState state : {ETextState::NeedsReview, ETextState::Approved})
                        if (value == TextStateName(state))
                            extra.state = state;
                } else {
                    extra.oldSource = value;
                }
                store.SetTextExtra(current, code, extra);
            } else
                current->texts.insert(field, value);
        }
    }
}
