#include "PseudoTranslation.h"

#include "CDataStorage.h"
#include "GroupWalk.h"
#include "TextShape.h"

namespace {

// The accented twin of each ASCII letter, A-Z then a-z.
const char16_t kUpper[] = u"ÅƁÇÐÉƑĜĤÎĴĶĻṀÑÖÞǪŔŠŢÜṼŴẊÝŽ";
// Both tables are indexed by distance from 'A' or 'a', so each must keep 26 single-unit characters
// in alphabet order.
const char16_t kLower[] = u"åƀçðéƒĝĥîĵķļɱñöþǫŕšţüṽŵẋýž";
// Letters of ordinary width, so that the padding weighs as a text would.
const char16_t kFiller[] = u"ļöŕéɱîþšüɱðöļöŕšîţåɱéţ";
// The subtraction leaves out the terminating null, which would otherwise land in the padding.
constexpr int kFillerLength = int(sizeof(kFiller) / sizeof(kFiller[0])) - 1;

QChar Accented(QChar c)
{
    const ushort u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return QChar(kUpper[u - 'A']);
    if (u >= 'a' && u <= 'z')
        return QChar(kLower[u - 'a']);
    return c;
}

} // namespace

QString PseudoText(const QString& reference)
{
    if (reference.isEmpty())
        return reference;
    STextShape shape;
    ScanText(reference, &shape);
    const int begin = shape.leadingSpace;
    const int end = reference.size() - shape.trailingSpace;
    // A text of nothing but white space has no inside to bracket and is returned unchanged.
    if (begin >= end)
        return reference;
    QString pseudo = reference.left(begin) + QLatin1Char('[');
    int visible = 0;
    size_t next = 0;
    for (int i = begin; i < end;) {
        // Passes tokens that end at or before the current position, such as those inside the
        // leading space; the walk relies on tokens being in text order.
        while (next < shape.tokens.size() && shape.tokens[next].start + shape.tokens[next].length <= i)
            ++next;
        if (next < shape.tokens.size() && shape.tokens[next].start == i) {
            pseudo += reference.midRef(i, shape.tokens[next].length);
            i += shape.tokens[next].length;
            continue;
        }
        pseudo += Accented(reference[i++]);
        ++visible;
    }
    // About 35 % more than the visible characters, brackets included.
    const int padding = (visible * 35 + 50) / 100 - 2;
    // The two brackets are already taken off the padding: 20 visible characters give 7 - 2 = 5
    // filler letters. Up to four give a negative count, and the loop adds none.
    for (int i = 0; i < padding; ++i)
        pseudo += QChar(kFiller[i % kFillerLength]);
    return pseudo + QLatin1Char(']') + reference.midRef(end);
}

void AddPseudoLanguage(CDataStorage& store, const QString& code)
{
    // Read before the new code is appended, so the reference is the language that was first
    // beforehand.
    const QString reference = store.languages.value(0);
    store.languages.append(code);
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (SElement* element : qAsConst(group->elements)) {
            const QString text = element->texts.value(reference);
            if (!text.isEmpty())
                element->texts.insert(code, PseudoText(text));
        }
    });
}
