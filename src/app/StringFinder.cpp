#include "StringFinder.h"

#include "CDataStorage.h"
#include "FindBar.h"
#include "ProjectEditor.h"
#include "StringQuery.h"
#include "StringTableModel.h"

#include <QHeaderView>
#include <QTableView>

namespace {

// A search that runs longer (a pattern that backtracks without end) stops
// and shows what it found, so the window never hangs on a query.
const int kTimeLimitMs = 2000;

} // namespace

CStringFinder::CStringFinder(CFindBar* bar, CStringTableModel* model, QTableView* table,
                             std::function<SGroup*()> chosenGroup, QObject* parent)
    : QObject(parent)
    , bar(bar)
    , model(model)
    , table(table)
    , chosenGroup(std::move(chosenGroup))
{
    connect(bar, &CFindBar::changed, this, &CStringFinder::Run);
    connect(bar, &CFindBar::closed, this, &CStringFinder::Run);
}

void CStringFinder::Follow(const CProjectEditor& editor)
{
    connect(&editor, &CProjectEditor::stringsRemoved, this, &CStringFinder::Rerun);
    connect(&editor, &CProjectEditor::stringsInserted, this, &CStringFinder::Rerun);
    for (auto signal : {&CProjectEditor::languagesChanged, &CProjectEditor::textsChanged})
        connect(&editor, signal, this, &CStringFinder::Rerun);
}

void CStringFinder::Rerun()
{
    if (showing)
        Run();
}

void CStringFinder::Forget()
{
    bar->Clear();
    showing = false;
}

void CStringFinder::Run()
{
    CDataStorage* store = CDataStorage::GetInstance();
    bar->SetLanguages(store->languages);
    if (!bar->IsActive()) {
        bar->ShowCount(QString());
        if (showing) {
            showing = false;
            emit groupViewWanted();
        }
        return;
    }
    const CStringQuery query(bar->Query(), store->languages);
    // An invalid pattern leaves the table as it was: the user is still typing it.
    if (!query.IsValid()) {
        bar->ShowError(query.ErrorText());
        return;
    }
    SGroup* scope = bar->WholeProject() || !chosenGroup() ? store->rootGroup : chosenGroup();
    const SQueryResult found = query.Run(scope, kTimeLimitMs);
    QVector<SStringRow> rows;
    rows.reserve(found.strings.size());
    for (const SFoundString& string : found.strings)
        rows.append({string.group, string.element});
    model->ShowRows(rows, true);
    showing = true;
    // The group path is the model's last column; the user reads it first.
    QHeaderView* header = table->horizontalHeader();
    const int groupColumn = model->ColumnOf(CStringTableModel::Field::GroupPath);
    header->moveSection(header->visualIndex(groupColumn), 0);
    table->resizeColumnToContents(0);
    table->resizeColumnToContents(groupColumn);
    table->setColumnWidth(groupColumn, qMin(table->columnWidth(groupColumn), 300));
    table->scrollToTop();
    bar->ShowCount(found.incomplete ? QStringLiteral("найдено за %1 с: %2, поиск остановлен")
                                          .arg(kTimeLimitMs / 1000)
                                          .arg(rows.size())
                                    : QStringLiteral("найдено: %1").arg(rows.size()));
}
