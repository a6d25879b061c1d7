#include "UntranslatedJump.h"

#include "GroupWalk.h"
#include "SElement.h"
#include "TranslationProgress.h"

#include <QVector>

#include <algorithm>
#include <functional>

namespace {

QString MissingLanguage(const SElement& element, const QStringList& languages)
{
    for (const QString& language : languages)
        if (element.texts.value(language).isEmpty())
            return language;
    return QString();
}

// A place in the project's order: a group of the pre-order and a string of it.
struct SCursor
{
    int group = 0;
    int index = 0;
};

// One string on, round the end of the project; the project holds strings.
void Step(const QVector<SGroup*>& groups, SCursor& at, bool forward)
{
    if (forward) {
        for (++at.index; at.index >= groups[at.group]->elements.size(); at.index = 0)
            at.group = (at.group + 1) % groups.size();
        return;
    }
    for (--at.index; at.index < 0; at.index = groups[at.group]->elements.size() - 1)
        at.group = (at.group + groups.size() - 1) % groups.size();
}

// Where the walk starts: at `from`, or just before the first string (after
// the last one, backwards) when `from` is not in the tree.
SCursor Origin(const QVector<SGroup*>& groups, const SFoundString& from, bool forward)
{
    const int group = groups.indexOf(from.group);
    const int index = group >= 0 && from.element ? groups[group]->elements.indexOf(from.element) : -1;
    if (index >= 0)
        return {group, index};
    if (forward)
        return {0, -1};
    return {int(groups.size()) - 1, int(groups.last()->elements.size())};
}

// Round the tree from `from` to the first named string for which `lacks`
// names a language. The walk starts where `from` stands, so a string
// needing work next to it is found without a look at the rest.
SFoundString Walk(SGroup* root, const SFoundString& from, bool forward,
                  const std::function<QString(const SElement&)>& lacks, QString* language)
{
    QVector<SGroup*> groups;
    int count = 0;
    WalkGroupsPreOrder(root, [&](SGroup* group) {
        groups.append(group);
        count += group->elements.size();
    });
    if (count == 0)
        return SFoundString();
    SCursor at = Origin(groups, from, forward);
    for (int step = 0; step < count; ++step) {
        Step(groups, at, forward);
        SElement* element = groups[at.group]->elements[at.index];
        if (element->key.isEmpty())
            continue;
        const QString missing = lacks(*element);
        if (!missing.isEmpty()) {
            *language = missing;
            return {groups[at.group], element};
        }
    }
    return SFoundString();
}

} // namespace

SFoundString FindUntranslated(SGroup* root, const QStringList& languages, const SFoundString& from, bool forward,
                              const QString& onlyLanguage, QString* language, const CTranslationProgress* progress)
{
    const QStringList wanted = onlyLanguage.isEmpty() ? languages : QStringList{onlyLanguage};
    if (progress && std::all_of(wanted.cbegin(), wanted.cend(),
                                [&](const QString& code) { return progress->NoneUntranslated(code); }))
        return SFoundString();
    return Walk(
        root, from, forward, [&](const SElement& element) { return MissingLanguage(element, wanted); }, language);
}

SFoundString FindNeedingWork(SGroup* root, const QString& language, const SFoundString& from, bool forward)
{
    QString found;
    return Walk(
        root, from, forward,
        [&](const SElement& element) {
            const ETextState state = TextStateOf(&element, language);
            return state == ETextState::Untranslated || state == ETextState::NeedsReview ? language : QString();
        },
        &found);
}
