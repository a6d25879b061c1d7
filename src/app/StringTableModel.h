#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class CCellProblems;
class CLimitMarks;
class CDataStorage;
class CProjectEditor;
struct SEditCell;
struct SElement;
struct SGroup;

// One row of the string table: a string and the group that holds it.
struct SStringRow
{
    SGroup* group = nullptr;
    SElement* element = nullptr;
};

// The string table over the store: column 0 the identifier, 1 the comment,
// then one column per language, and for rows from many groups (find results)
// a last column with the group path. Nothing is copied: every cell is read
// from its string when the view asks.
class CStringTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        // Qt::UserRole holds the row's SElement* ("SElementStar") in every column.
        GroupRole = Qt::UserRole + 1,   // the row's SGroup* ("SGroupStar")
    };
    enum class Field { Key, Comment, Text, GroupPath, State };

    // Cell edits go to `editor`, whose changes the model follows; without
    // one, to an editor of the model's own.
    explicit CStringTableModel(CDataStorage* store, CProjectEditor* editor = nullptr,
                               QObject* parent = nullptr);

    // Takes the columns from the store's languages; the rows stay.
    void RebuildColumns();
    // The view of one language's translation (empty: of every language):
    // the group path, the identifier, the reference text, the text of
    // `language` and its state. The rows stay.
    void ShowTranslation(const QString& language);
    QString TranslationLanguage() const { return translation; }
    // Shows the strings of `group` in their order, or nothing without a group.
    void ShowGroup(SGroup* group);
    // Shows the given rows; with `groupColumn`, each row's group path too.
    void ShowRows(const QVector<SStringRow>& rows, bool groupColumn);
    void AppendRow(const SStringRow& row);
    // Forgets the row of `element`, if shown; the string itself is untouched.
    void RemoveElement(const SElement* element);
    // Forgets the given rows (ascending), a run of neighbours at a time.
    void RemoveRowList(const QVector<int>& ascending);
    // Shows the rows sorted by a column's text (case-insensitive, equal texts
    // in project order), or, with a column of -1, in the order they were
    // given again. Only the table's order changes, never the project's; the
    // order holds through refills until it is changed.
    void SortRows(int column, Qt::SortOrder order);
    int SortColumn() const { return sortColumn; }

    // Every shown cell may have changed in the store (an import).
    void RefreshAll();
    // Cells with a problem of the last check are marked and name it in their
    // tooltip; `problems` outlives the model.
    void SetCellProblems(const CCellProblems* problems);
    // Texts over their length limit are drawn red and say by how much in
    // their tooltip; `marks` outlives the model.
    void SetLimitMarks(CLimitMarks* marks);
    // The problems of `element`'s cells changed; null: of every cell.
    void RefreshElement(const SElement* element);

    SStringRow Row(int row) const;
    int RowOf(const SElement* element) const;
    Field FieldOf(int column) const;
    QString LanguageOf(int column) const;
    // The first column that shows the text of `language`; -1 when none does.
    int TextColumn(const QString& language) const;
    // The first column of the field; -1 when none shows it.
    int ColumnOf(Field field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Rows are dragged onto groups of the tree; the drag names no strings.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

signals:
    // A cell's text is about to reach the store; its string is still as it was.
    void aboutToEditCell(const QModelIndex& index);
    // A cell's text reached the store.
    void cellEdited(const QModelIndex& index);
    // An identifier edit was refused: another string has that identifier.
    void duplicateKeyRefused(const QModelIndex& index);

private:
    struct SColumn
    {
        Field field;
        QString language; // of Text and State
    };

    void BuildColumns();
    QString CellText(const SStringRow& row, int column) const;
    // The one place where an edit of a cell reaches the store: as a command.
    void WriteCell(const QModelIndex& index, const QString& text);
    // The editor's changes, shown as they happen.
    void Follow();
    void onCellChanged(const SEditCell& cell);
    void onStringMarksChanged(SGroup* group, SElement* element);
    void onStringsLeaving(const QVector<QPair<SGroup*, SElement*>>& strings);
    void onStringsInserted(const QVector<QPair<SGroup*, SElement*>>& strings);

    bool IsReference(const QString& language) const;
    QVariant TextIcon(const SStringRow& row, int column) const;
    QString StateTip(const SStringRow& row, int column) const;
    QVariant ProblemMark(const SStringRow& row, int column, int role) const;
    QString LimitMark(const SStringRow& row, int column) const; // empty: within its limit
    QVariant CellTip(const SStringRow& row, int column) const;
    QVector<SStringRow> Ordered(QVector<SStringRow> order) const;
    void Reorder(const QVector<SStringRow>& order);

    CDataStorage* store;
    CProjectEditor* editor;
    SGroup* shownGroup = nullptr;   // whose strings the rows are, in its order
    const CCellProblems* cellProblems = nullptr;
    CLimitMarks* limitMarks = nullptr;
    QStringList languages;
    QVector<SStringRow> rows;
    QVector<SStringRow> given;   // in the order of ShowRows and AppendRow
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    bool groupColumn = false;
    QString translation;   // the language translated in the view of one
    QVector<SColumn> columns;
};

// A text as one line of the table: each line break shown as a mark.
QString OneLine(const QString& text);
