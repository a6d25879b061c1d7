#include "UntranslatedJump.h"

#include "GroupWalk.h"
#include "SElement.h"

#include <QVector>

namespace {

QString MissingLanguage(const SElement& element, const QStringList& languages)
{
    for (const QString& language : languages)
        if (element.texts.value(language).isEmpty())
            return language;
    return QString();
}

} // namespace

SFoundString FindUntranslated(SGroup* root, const QStringList& languages, const SElement* from, bool forward,
                              const QString& onlyLanguage, QString* language)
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
    const QStringList wanted = onlyLanguage.isEmpty() ? languages : QStringList{onlyLanguage};
    const int count = order.size();
    for (int step = 1; step <= count; ++step) {
        // From nowhere, forward starts at the first string and backward at the last.
        const int origin = start >= 0 ? start : (forward ? -1 : count);
        const int at = ((origin + (forward ? step : -step)) % count + count) % count;
        const SElement* element = order[at].element;
        if (element->key.isEmpty())
            continue;
        const QString missing = MissingLanguage(*element, wanted);
        if (!missing.isEmpty()) {
            *language = missing;
            return order[at];
        }
    }
    return SFoundString();
}
