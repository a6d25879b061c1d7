#include "UntranslatedJump.h"

#include "GroupWalk.h"
#include "SElement.h"

#include <QVector>

#include <functional>

namespace {

QString MissingLanguage(const SElement& element, const QStringList& languages)
{
    for (const QString& language : languages)
        if (element.texts.value(language).isEmpty())
            return language;
    return QString();
}

// Round the tree from `from` to the first named string for which `lacks`
// names a language.
SFoundString Walk(SGroup* root, const SElement* from, bool forward,
                  const std::function<QString(const SElement&)>& lacks, QString* language)
{
    QVector<SFoundString> order;
    WalkGroupsPreOrder(root, [&](SGroup* group) {
        for (SElement* element : group->elements)
            order.append({group, element});
    });
    int start = -1;
    for (int i = 0; i < order.size() && from; ++i)
        if (order[i].element == from)
            start = i;
    const int count = order.size();
    for (int step = 1; step <= count; ++step) {
        // From nowhere, forward starts at the first string and backward at the last.
        const int origin = start >= 0 ? start : (forward ? -1 : count);
        const int at = ((origin + (forward ? step : -step)) % count + count) % count;
        const SElement* element = order[at].element;
        if (element->key.isEmpty())
            continue;
        const QString missing = lacks(*element);
        if (!missing.isEmpty()) {
            *language = missing;
            return order[at];
        }
    }
    return SFoundString();
}

} // namespace

SFoundString FindUntranslated(SGroup* root, const QStringList& languages, const SElement* from, bool forward,
                              const QString& onlyLanguage, QString* language)
{
    const QStringList wanted = onlyLanguage.isEmpty() ? languages : QStringList{onlyLanguage};
    return Walk(
        root, from, forward, [&](const SElement& element) { return MissingLanguage(element, wanted); }, language);
}

SFoundString FindNeedingWork(SGroup* root, const QString& language, const SElement* from, bool forward)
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
