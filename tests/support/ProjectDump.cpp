/*
 * Renders a project as text that tests can compare, and builds small projects for them.
 * DescribeProject walks the group tree and prints each group with its strings, indented by depth,
 * while StatesOf takes the same walk but reports the states of one language. Quote keeps line
 * breaks out of the quoted values, so that each string stays on one line. AddGroup and AddString
 * link new objects into the tree that these walks later read.
 */
#include "ProjectDump.h"

#include "CDataStorage.h"
#include "GroupWalk.h"

namespace {

// Backslashes must be doubled first, or those added for line feeds and tabs would be doubled as
// well. A line feed becomes \n and a backslash followed by n becomes \\n, so the two stay
// distinct.
QString Quote(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// " {limit 40 chars, font "f.ttf" 16 px 300x2}"
QString LimitText(const std::optional<SLengthLimit>& limit)
{
    // No limit adds nothing to the line. Otherwise the count and the box are printed only where
    // they are set: a count of 40 alone gives " {limit 40 chars}".
    if (!limit)
        return QString();
    QString text = QStringLiteral(" {limit");
    if (limit->HasCount())
        text += QStringLiteral(" %1 chars").arg(limit->characters);
    if (limit->HasBox())
        text += QStringLiteral(" font %1 %2 px %3x%4").arg(Quote(limit->font)).arg(limit->size).arg(limit->width).arg(limit->lines);
    return text + QLatin1Char('}');
}

// Counts the parent links up to the root, which has depth 0. A group two levels below the root is
// thus indented by 4 spaces. The group must not be null.
int Depth(const SGroup* group)
{
    int depth = 0;
    for (; group->parent; group = group->parent)
        ++depth;
    return depth;
}

} // namespace

QString DescribeProject(const CDataStorage& store, bool withIds)
{
    QString text = QStringLiteral("languages:");
    for (const QString& code : store.languages)
        text += QLatin1Char(' ') + Quote(code);
    text += QLatin1Char('\n');
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        const QString indent(2 * Depth(group), QLatin1Char(' '));
        text += indent + QStringLiteral("group ") + Quote(group->name);
        // Without ids, two projects that differ only in their group ids get the same description.
        if (withIds)
            text += QStringLiteral(" id=%1").arg(group->id);
        text += LimitText(group->limit) + QLatin1Char('\n');
        for (const SElement* element : group->elements) {
            text += indent + QStringLiteral("  s ") + Quote(element->key) + QLatin1Char(' ')
                + Quote(element->comment);
            for (auto it = element->texts.cbegin(); it != element->texts.cend(); ++it)
                text += QLatin1Char(' ') + it.key() + QLatin1Char('=') + Quote(it.value());
            // A string without an extra ends its line after the texts.
            if (const SStringExtra* extra = element->extra.constData()) {
                text += LimitText(extra->limit);
                if (extra->plural)
                    text += QStringLiteral(" [plural %1]").arg(Quote(extra->numberPlaceholder));
                const SCatalogNotes& notes = extra->catalog;
                if (!notes.IsEmpty()) {
                    // Both values go into one arg call, which replaces the markers in a single
                    // pass. With chained calls, a "%2" inside a reference would be taken for the
                    // place of the flags.
                    text += QStringLiteral(" [catalog %1 %2").arg(Quote(notes.references.join(QLatin1Char('|'))),
                                                                   Quote(notes.flags.join(QLatin1Char('|'))));
                    for (auto it = notes.translatorComments.cbegin(); it != notes.translatorComments.cend(); ++it)
                        text += QLatin1Char(' ') + it.key() + QLatin1Char('=') + Quote(it.value());
                    text += QLatin1Char(']');
                }
                for (auto it = extra->languages.cbegin(); it != extra->languages.cend(); ++it) {
                    // The plural forms are collected first because they close the bracket, after
                    // the state and the old source. They stay empty for a language without forms,
                    // which then adds nothing there.
                    QString forms;
                    for (auto form = it->forms.cbegin(); form != it->forms.cend(); ++form)
                        forms += QLatin1Char(' ') + PluralCategoryName(form.key()) + QLatin1Char('=')
                            + Quote(form.value());
                    text += QStringLiteral(" [%1 %2%3%4]")
                                .arg(it.key(), QLatin1String(TextStateKey(it->state)),
                                     it->oldSource ? QStringLiteral(" from ") + Quote(*it->oldSource) : QString(),
                                     forms);
                }
            }
            text += QLatin1Char('\n');
        }
    });
    // allElements is kept beside the tree, so its size reveals a string that was added to or
    // removed from only one of the two.
    text += QStringLiteral("allElements: %1\n").arg(store.allElements.size());
    return text;
}

// Links both ways: the walk goes down through children, and Depth goes up through parent. The
// parent must not be null, so a root has to be created by hand, as BuildStatesProject does. No id
// is assigned here.
SGroup* AddGroup(SGroup* parent, const QString& name)
{
    auto* group = new SGroup;
    group->name = name;
    group->parent = parent;
    parent->children.append(group);
    return group;
}

// Enters the element both in its group and in the store's allElements; code that adds strings
// another way has to do both to keep the two in step. The element is returned so that the caller
// can add a state, a plural or notes.
SElement* AddString(CDataStorage& store, SGroup* group, const QString& key, const QString& comment,
                    std::initializer_list<std::pair<QString, QString>> texts)
{
    auto* element = new SElement;
    element->key = key;
    element->comment = comment;
    for (const auto& text : texts)
        element->texts.insert(text.first, text.second);
    group->elements.append(element);
    store.allElements.append(element);
    return element;
}

// Meant for an empty store: the languages and the root are overwritten, not merged. Only "load"
// and "quit" get an STextExtra; "new" and "save" differ just in whether an en text is present.
void BuildStatesProject(CDataStorage& store)
{
    const QString ru = QStringLiteral("ru");
    const QString en = QStringLiteral("en");
    store.languages = QStringList{ru, en};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Игра");
    AddString(store, store.rootGroup, QStringLiteral("new"), QString(), {{ru, QStringLiteral("Новая игра")}});
    SElement* load = AddString(store, store.rootGroup, QStringLiteral("load"), QString(),
                               {{ru, QStringLiteral("Загрузить")}, {en, QStringLiteral("Load game")}});
    store.SetTextExtra(load, en, STextExtra(ETextState::NeedsReview, QStringLiteral("Загрузить игру")));
    AddString(store, store.rootGroup, QStringLiteral("save"), QString(),
              {{ru, QStringLiteral("Сохранить")}, {en, QStringLiteral("Save")}});
    SElement* quit = AddString(store, store.rootGroup, QStringLiteral("quit"), QString(),
                               {{ru, QStringLiteral("Выход")}, {en, QStringLiteral("Quit")}});
    store.SetTextExtra(quit, en, STextExtra(ETextState::Approved));
}

// Lists the strings in the order of the group walk, so the expected text in a test depends on the
// order in which they were added. A project without strings gives an empty result.
QString StatesOf(const CDataStorage& store, const QString& language)
{
    QStringList states;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (const SElement* element : qAsConst(group->elements)) {
            // Null when the string holds nothing extra for this language, so the pointer is tested
            // before the old source is read.
            const STextExtra* extra = TextExtraOf(element, language);
            states << element->key + QStringLiteral(": ")
                    + QLatin1String(TextStateKey(TextStateOf(element, language)))
                    + (extra && extra->oldSource ? QStringLiteral(" from ") + Quote(*extra->oldSource) : QString());
        }
    });
    return states.join(QStringLiteral(", "));
}
