/*
 * Words the errors for a save refused over a character XML cannot carry, and finds, counts or
 * removes such characters. Counting and repairing are one walk over the groups with a flag, so
 * both look at the same values. The test for a character stands twice, in Unwritable and in
 * FindUnwritableCharacter, and the two must agree, or a repair would leave behind what the search
 * still reports.
 */
#include "RefusedCharacter.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "GroupWalk.h"
#include "SElement.h"
#include "SGroup.h"
#include "XmlChars.h"
#include "XmlWriter.h"

bool RefuseCharacter(SFileError* error, const SGroup* group, const SElement* element,
                     const QString& field, uint character)
{
    // The error carries no path: the functions here are given the group and the string, not the
    // file being written.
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

namespace {

// Whether `value` holds a character XML cannot carry; when `repair`, removes them.
bool Unwritable(QString& value, bool repair)
{
    const int size = value.size();
    int i = 0;
    // Judges the character at `at` and sets `length` on every path, as the loops below step by it.
    // A high surrogate with its low one is a single writable character of length 2; a surrogate
    // alone is not writable.
    auto writableAt = [&](int at, int* length) {
        const QChar c = value.at(at);
        *length = 1;
        if (c.isHighSurrogate() && at + 1 < size && value.at(at + 1).isLowSurrogate()) {
            *length = 2;
            return true;
        }
        return !c.isSurrogate() && XmlChars::IsXmlCodePoint(c.unicode());
    };
    for (int length = 1; i < size && writableAt(i, &length); i += length) {
    }
    if (i == size)
        return false;
    if (!repair)
        return true;
    // Everything before the first bad character is kept as it is. For "a", U+0001, "b" the scan
    // stops at 1, `kept` starts as "a", U+0001 is passed over and "b" is added.
    QString kept = value.left(i);
    // Pairs are judged in the old value, not in `kept`, so removing a character between two lone
    // surrogates cannot join them into a pair.
    for (int length = 1; i < size; i += length)
        if (writableAt(i, &length))
            kept += value.mid(i, length);
    value = kept;
    return true;
}

// The reference a text was translated from and the forms of a plural text
// are written too; a count leaves the string's extra data shared.
int UnwritableExtraValues(SElement* element, bool repair)
{
    if (!element->extra)
        return 0;
    int count = 0;
    for (const STextExtra& text : element->extra.constData()->languages) {
        if (text.oldSource) {
            QString source = *text.oldSource;
            count += Unwritable(source, false);
        }
        // A copy, because Unwritable takes a reference it may change.
        for (QString form : text.forms)
            count += Unwritable(form, false);
    }
    // The repair is a second pass, made only when the first found something: going through the
    // non-const `extra` detaches shared data. The count stays that of the first pass.
    if (count && repair)
        for (STextExtra& text : element->extra->languages) {
            if (text.oldSource)
                Unwritable(*text.oldSource, true);
            for (QString& form : text.forms)
                Unwritable(form, true);
        }
    return count;
}

int VisitValues(CDataStorage& store, bool repair)
{
    // Values are counted, not characters: a text with three bad characters adds one.
    int count = 0;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        count += Unwritable(group->name, repair);
        for (SElement* element : group->elements) {
            count += Unwritable(element->key, repair);
            count += Unwritable(element->comment, repair);
            for (auto text = element->texts.begin(); text != element->texts.end(); ++text)
                count += Unwritable(text.value(), repair);
            count += UnwritableExtraValues(element, repair);
        }
    });
    return count;
}

} // namespace

bool FindUnwritableCharacter(const QString& value, uint* character)
{
    const int size = value.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = value.at(i);
        if (c.isHighSurrogate() && i + 1 < size && value.at(i + 1).isLowSurrogate()) {
            // Together with the loop's own step this passes both halves of the pair.
            ++i;
            continue;
        }
        if (c.isSurrogate() || !XmlChars::IsXmlCodePoint(c.unicode())) {
            *character = c.unicode();
            return true;
        }
    }
    return false;
}

int CountUnwritableValues(CDataStorage& store)
{
    return VisitValues(store, false);
}

int RemoveUnwritableCharacters(CDataStorage& store)
{
    return VisitValues(store, true);
}
