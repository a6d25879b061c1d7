// The string table's model over the store: Qt's own model checks, what each
// role gives, reading without writing, and edits through the one edit path.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "ItemData.h"
#include "ProjectDump.h"
#include "StringTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// Builds a small store of two groups and three strings, shows it through CStringTableModel and
// compares what the model gives back with what the store holds. QtTest calls init before a test
// function and cleanup after it, and does the same around each data row, so no edit carries over
// from one run to the next. The tests create their model as a local over the address of `store`,
// which means the model is gone before cleanup empties the store. Changes go in through setData or
// the model's own methods, and are judged by roles, signals and the store's contents.
class TestStringTableModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void passesQtModelChecks();
    void rolesOfACell();
    void readingNeverWritesTheStore();
    void displayIsOneLine_data();
    void displayIsOneLine();
    void rowsFromManyGroupsShowTheirPath();
    void edits_data();
    void edits();

private:
    CDataStorage store;
    // Set again by init for each run, because the group tree is rebuilt there. Do not keep a copy
    // across runs.
    SGroup* menu = nullptr;
    SGroup* dialogs = nullptr;
};

void TestStringTableModel::init()
{
    RegisterItemDataTypes();
    store.Clear();
    // The root is created by hand after Clear, since both AddGroup calls below need it as parent.
    store.rootGroup = new SGroup;
    store.rootGroup->name = "Игра";
    store.languages = QStringList{"ru", "en"};
    menu = AddGroup(store.rootGroup, "Меню");
    dialogs = AddGroup(store.rootGroup, "Диалоги");
    // Tests address these strings by row. Row 0 of the menu has both languages, row 1 has a
    // two-line comment and no "en", and "hello" sits in the other group to serve as the taken
    // identifier in edits. Reordering or completing them breaks those tests.
    AddString(store, menu, "start", "", {{"ru", "Начать"}, {"en", "Start"}});
    AddString(store, menu, "options", "Две\nстроки", {{"ru", "Настройки"}});
    AddString(store, dialogs, "hello", "", {{"en", "Hello"}});
}

void TestStringTableModel::cleanup()
{
    store.Clear();
}

// Every change the window makes to the rows and columns, under Qt's checker,
// which fails the test on any broken promise of the model.
void TestStringTableModel::passesQtModelChecks()
{
    CStringTableModel model(&store);
    // Attached before the first ShowGroup, so the tester also follows the change from an empty
    // model to a filled one.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.ShowGroup(menu);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 4);
    auto* added = new SElement;
    // The store gets the element first and the model is told afterwards. The table then has three
    // rows, and removing "start" below brings it back to two.
    store.AddElement(menu, added);
    model.AppendRow({menu, added});
    QVERIFY(model.setData(model.index(2, 3), "Added"));
    model.RemoveElement(menu->elements.first());
    QCOMPARE(model.rowCount(), 2);
    // The list is changed behind the model's back, and RebuildColumns picks it up: key and comment
    // plus three languages make 5. The `true` given to ShowRows adds the group column, which makes
    // 6.
    store.languages << "de";
    model.RebuildColumns();
    QCOMPARE(model.columnCount(), 5);
    model.RefreshAll();
    model.ShowRows({{menu, added}, {dialogs, dialogs->elements.first()}}, true);
    QCOMPARE(model.columnCount(), 6);
    model.ShowGroup(nullptr);
    QCOMPARE(model.rowCount(), 0);
}

void TestStringTableModel::rolesOfACell()
{
    CStringTableModel model(&store);
    model.ShowGroup(menu);
    SElement* options = menu->elements[1];
    const QModelIndex comment = model.index(1, 1);
    QCOMPARE(comment.data(Qt::EditRole).toString(), "Две\nстроки");
    QCOMPARE(comment.data(Qt::ToolTipRole).toString(), "Две\nстроки");
    // The two-line comment above has a tooltip with its full text, while the one-line "Начать"
    // gives an invalid variant, so there is none to show.
    QVERIFY(!model.index(0, 2).data(Qt::ToolTipRole).isValid());
    for (int column = 0; column < model.columnCount(); ++column) {
        const QVariant element = model.index(1, column).data(Qt::UserRole);
        // The type name is compared as well as the pointer, so a variant that carries another type
        // fails here even if ElementOf can still unpack it.
        QCOMPARE(QByteArray(element.typeName()), QByteArrayLiteral("SElementStar"));
        QCOMPARE(ElementOf(element), options);
        const QVariant group = model.index(1, column).data(CStringTableModel::GroupRole);
        QCOMPARE(QByteArray(group.typeName()), QByteArrayLiteral("SGroupStar"));
        QCOMPARE(GroupOf(group), menu);
        QVERIFY(model.flags(model.index(1, column)) & Qt::ItemIsEditable);
    }
    QStringList headers;
    for (int column = 0; column < model.columnCount(); ++column)
        headers << model.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{"key", "comment", "ru", "en"}));
    // Row numbers are shown from 1, so section 1 reads 2.
    QCOMPARE(model.headerData(1, Qt::Vertical).toInt(), 2);
}

// Painting a language a string has no text in leaves its texts as they were.
void TestStringTableModel::readingNeverWritesTheStore()
{
    CStringTableModel model(&store);
    model.ShowGroup(menu);
    // Taken after ShowGroup, so the comparison below judges the reads in the loop.
    const QString before = DescribeProject(store);
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::ToolTipRole)})
                model.index(row, column).data(role);
    QCOMPARE(model.index(1, 3).data().toString(), QString());
    QCOMPARE(DescribeProject(store), before);
    // An empty text and a missing one look the same in the cell above. This tells them apart: a
    // lookup that inserts an empty entry for "en" would fail here.
    QVERIFY(!menu->elements[1]->texts.contains("en"));
}

void TestStringTableModel::displayIsOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // A visible arrow followed by a zero-width space, which gives the view a place to wrap. A
    // break of either length becomes one mark, so "\na\n\n" shows one mark before the "a" and two
    // after it.
    const QString mark = "\u21b5\u200b";
    QTest::newRow("one line") << "Начать игру" << "Начать игру";
    QTest::newRow("line feed") << "a\nb" << "a" + mark + "b";
    QTest::newRow("CR LF is one break") << "a\r\nb" << "a" + mark + "b";
    QTest::newRow("lone CR") << "a\rb" << "a" + mark + "b";
    QTest::newRow("Unicode line separator") << "a\u2028b" << "a" + mark + "b";
    QTest::newRow("breaks at both ends") << "\na\n\n" << mark + "a" + mark + mark;
    QTest::newRow("tab stays") << "a\tb" << "a\tb";
    QTest::newRow("empty") << "" << "";
}

void TestStringTableModel::displayIsOneLine()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    menu->elements.first()->comment = text;
    CStringTableModel model(&store);
    model.ShowGroup(menu);
    QCOMPARE(model.index(0, 1).data(Qt::DisplayRole).toString(), shown);
    // The edit role keeps the raw text, so an editor opened on the cell does not put the display
    // marks into the store.
    QCOMPARE(model.index(0, 1).data(Qt::EditRole).toString(), text);
}

void TestStringTableModel::rowsFromManyGroupsShowTheirPath()
{
    CStringTableModel model(&store);
    model.ShowRows({{menu, menu->elements[1]}, {dialogs, dialogs->elements[0]}}, true);
    QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), "Группа");
    QCOMPARE(model.index(0, 4).data().toString(), "Игра / Меню");
    QCOMPARE(model.index(1, 4).data().toString(), "Игра / Диалоги");
    QCOMPARE(model.index(1, 0).data().toString(), "hello");
    // The path column refuses edits twice over: the flags keep a view from opening an editor, and
    // setData rejects a direct call.
    QVERIFY(!(model.flags(model.index(0, 4)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, 4), "elsewhere"));
    QCOMPARE(GroupOf(model.index(1, 0).data(CStringTableModel::GroupRole)), dialogs);
}

void TestStringTableModel::edits_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("edited");   // reached the store and was reported
    QTest::addColumn<QString>("stored");
    QTest::newRow("identifier") << 0 << "start_game" << true << true << "start_game";
    // "hello" belongs to the other group, so identifiers are checked across the whole store and
    // not just among the rows shown.
    QTest::newRow("identifier of another group") << 0 << "hello" << false << false << "start";
    QTest::newRow("identifier unchanged") << 0 << "start" << true << false << "start";
    QTest::newRow("identifier cleared") << 0 << "" << true << true << "";
    // Differs from the existing "hello" in case alone and is accepted, so the duplicate check is
    // case-sensitive.
    QTest::newRow("identifier in another case") << 0 << "Hello" << true << true << "Hello";
    QTest::newRow("comment") << 1 << "Кнопка\nв меню" << true << true << "Кнопка\nв меню";
    QTest::newRow("text") << 3 << "Play" << true << true << "Play";
    QTest::newRow("text unchanged") << 3 << "Start" << true << false << "Start";
}

void TestStringTableModel::edits()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(bool, edited);
    QFETCH(QString, stored);
    CStringTableModel model(&store);
    model.ShowGroup(menu);
    // The spies are created after ShowGroup, so signals from filling the table are not counted.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reported(&model, &CStringTableModel::cellEdited);
    QSignalSpy refused(&model, &CStringTableModel::duplicateKeyRefused);
    QCOMPARE(model.setData(model.index(0, column), text), accepted);
    QCOMPARE(model.index(0, column).data(Qt::EditRole).toString(), stored);
    QCOMPARE(reported.size(), edited ? 1 : 0);
    QCOMPARE(changed.size(), edited ? 1 : 0);
    QCOMPARE(refused.size(), accepted ? 0 : 1);
    // The duplicate check follows the edit: the old identifier is free again.
    if (column == 0 && edited) {
        QVERIFY(!store.KeyExists("start"));
        // A cleared identifier is stored as empty, yet KeyExists must not report the empty key as
        // taken.
        QCOMPARE(store.KeyExists(stored), !stored.isEmpty());
    }
}

QTEST_MAIN(TestStringTableModel)
#include "tst_stringtablemodel.moc"
