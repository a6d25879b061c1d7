/*
 * Marks the characters by which two texts differ. DiffTexts() strips the common beginning and end,
 * then gives the middle to MarkByLcs(), or to MarkMiddle() when either side of it is too long for
 * a quadratic table. Both helpers just set flags to true, so the vectors must be sized and cleared
 * before.
 */
#include "TextDiff.h"

#include <vector>

namespace {

// Beyond this many characters between the common ends, the middle is marked whole.
const int kLcsLimit = 400;

void MarkMiddle(STextDiff& diff, int prefix, int beforeEnd, int afterEnd)
{
    for (int i = prefix; i < beforeEnd; ++i)
        diff.removed[i] = true;
    for (int i = prefix; i < afterEnd; ++i)
        diff.inserted[i] = true;
}

// The longest common subsequence of before[from, beforeEnd) and
// after[from, afterEnd), by dynamic programming over the middle only.
void MarkByLcs(STextDiff& diff, const QString& before, const QString& after, int from, int beforeEnd,
               int afterEnd)
{
    const int rows = beforeEnd - from;
    const int columns = afterEnd - from;
    // at(i, j) is the longest common length of what remains from i and j on; the extra zero row
    // and column stand for a used-up side.
    std::vector<int> length(size_t(rows + 1) * size_t(columns + 1), 0);
    auto at = [&](int i, int j) -> int& { return length[size_t(i) * size_t(columns + 1) + size_t(j)]; };
    for (int i = rows - 1; i >= 0; --i)
        for (int j = columns - 1; j >= 0; --j)
            at(i, j) = before[from + i] == after[from + j] ? at(i + 1, j + 1) + 1 : qMax(at(i + 1, j), at(i, j + 1));
    int i = 0;
    int j = 0;
    // On a tie the removal goes first: "ab" to "ba" removes a, keeps b and inserts a.
    while (i < rows && j < columns) {
        if (before[from + i] == after[from + j]) {
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            diff.removed[from + i++] = true;
        } else {
            diff.inserted[from + j++] = true;
        }
    }
    for (; i < rows; ++i)
        diff.removed[from + i] = true;
    for (; j < columns; ++j)
        diff.inserted[from + j] = true;
}

} // namespace

STextDiff DiffTexts(const QString& before, const QString& after)
{
    STextDiff diff;
    diff.removed.fill(false, before.size());
    diff.inserted.fill(false, after.size());
    int prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    int beforeEnd = before.size();
    int afterEnd = after.size();
    // Stopping at the prefix keeps a character from being matched twice: for "aa" and "a" the
    // prefix takes the shared letter and removed[1] alone is set.
    while (beforeEnd > prefix && afterEnd > prefix && before[beforeEnd - 1] == after[afterEnd - 1]) {
        --beforeEnd;
        --afterEnd;
    }
    if (beforeEnd - prefix > kLcsLimit || afterEnd - prefix > kLcsLimit)
        MarkMiddle(diff, prefix, beforeEnd, afterEnd);
    else
        MarkByLcs(diff, before, after, prefix, beforeEnd, afterEnd);
    return diff;
}
