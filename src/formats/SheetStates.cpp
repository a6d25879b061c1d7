/*
 * Writes the state columns of a workbook and reads them back. On reading, HeaderCell notes the
 * language code of each state column and LanguageColumn the slot of each code, in either order;
 * HeaderDone joins the two, so it has to follow them and precede the first Cell. Cell collects the
 * states of one row, and RowDone passes them to the sink and empties the buffer for the next row.
 */
#include "SheetStates.h"

#include "CDataStorage.h"
#include "GroupWalk.h"
#include "ImportSink.h"

#include <optional>

namespace {

// The space is part of the suffix, so neither "state" alone nor "Estate" heads a state column. The
// comparison is case-sensitive: "de State" is not one either.
const QLatin1String kStateSuffix(" state");

// A state by the name the export writes or its key in reports, case and
// surrounding spaces aside; none for anything else.
std::optional<ETextState> ParseState(const QString& cell)
{
    // Only the cell is lower-cased, so a state name or key containing a capital letter would not
    // be recognised.
    const QString name = cell.trimmed().toLower();
    for (ETextState state : {ETextState::Untranslated, ETextState::NeedsReview, ETextState::Translated,
                             ETextState::Approved})
        if (name == TextStateName(state) || name == QLatin1String(TextStateKey(state)))
            return state;
    return std::nullopt;
}

} // namespace

QStringList StateColumnLanguages(const CDataStorage& store)
{
    bool any = false;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (const SElement* element : qAsConst(group->elements))
            if (element->extra && !any)
                for (const STextExtra& extra : element->extra->languages)
                    any = any || extra.state != ETextState::Translated;
    });
    // The reference language is the first in the list, and mid(1) drops it.
    return any ? store.languages.mid(1) : QStringList();
}

QString StateHeader(const QString& code)
{
    return code + kStateSuffix;
}

QString StateCell(const SElement& element, const QString& code)
{
    const ETextState state = TextStateOf(&element, code);
    // The empty cell written here for an untranslated text is skipped by RowDone when read back.
    return state == ETextState::Untranslated ? QString() : TextStateName(state);
}

bool CSheetStates::HeaderCell(long long column, const std::string& text)
{
    const QString header = QString::fromStdString(text).trimmed();
    if (!header.endsWith(kStateSuffix) || header.size() == kStateSuffix.size())
        return false;
    codeOfColumn[column] = header.chopped(kStateSuffix.size()).trimmed();
    return true;
}

void CSheetStates::LanguageColumn(const std::string& code, int slot)
{
    // emplace keeps the first slot if a code heads two text columns.
    slotOfCode.emplace(QString::fromStdString(code).trimmed(), slot);
}

void CSheetStates::HeaderDone()
{
    for (const auto& [column, code] : codeOfColumn) {
        const auto slot = slotOfCode.find(code);
        // A state column whose language has no text column, or has a negative slot, is dropped
        // here, and Cell then ignores its cells.
        if (slot == slotOfCode.end() || slot->second < 0)
            continue;
        slotOfColumn[column] = slot->second;
        sink.TellsStates(slot->second);
    }
}

void CSheetStates::Cell(long long rowNumber, long long column, const std::string& text)
{
    if (slotOfColumn.empty())
        return;
    const auto slot = slotOfColumn.find(column);
    if (slot == slotOfColumn.end())
        return;
    // Only the first unknown state of a sheet is reported, to avoid a notice per cell; the cell is
    // still stored, and RowDone marks its text as needing review.
    if (!unknownNamed && !text.empty() && !ParseState(QString::fromStdString(text))) {
        unknownNamed = true;
        sink.Notice(QStringLiteral("%1: состояние «%2» неизвестно; тексты с неизвестным состоянием "
                                   "импортируются как требующие проверки")
                        .arg(where(rowNumber, column), QString::fromStdString(text)));
    }
    row.emplace_back(slot->second, text);
}

// An empty cell beside a text is the translator's finished word (a text
// typed into a row that had none); a text said to be untranslated, or in a
// state the import does not know, is not certainly finished.
void CSheetStates::RowDone()
{
    for (const auto& [slot, text] : row) {
        if (text.empty())
            continue;
        // An unknown state is nullopt, which differs from Translated and so falls into the
        // NeedsReview branch along with Untranslated. Translated itself passes nothing to the
        // sink.
        const std::optional<ETextState> state = ParseState(QString::fromStdString(text));
        if (state == ETextState::Approved)
            sink.SetState(slot, ETextState::Approved);
        else if (state != ETextState::Translated)
            sink.SetState(slot, ETextState::NeedsReview);
    }
    // Without this, the states of one row would be given again for the next.
    row.clear();
}
