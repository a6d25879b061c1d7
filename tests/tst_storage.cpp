// The store: the single instance, replacing a project, deleting a subtree and
// the identifier test.

#include "CDataStorage.h"
#include "ProjectDump.h"
#include "TestFiles.h"

#include <QTest>

class TestStorage : public QObject
{
    Q_OBJECT

private slots:
    void instanceStartsEmptyAndStaysOne();
    void loadReplacesTheWholeProject();
    void deleteGroupRemovesExactlyItsSubtree();
    void keyExists_data();
    void keyExists();
};

void TestStorage::instanceStartsEmptyAndStaysOne()
{
    CDataStorage* store = CDataStorage::GetInstance();
    QVERIFY(store);
    QVERIFY(!store->rootGroup);
    QVERIFY(store->languages.isEmpty() && store->allElements.isEmpty() && store->filePath.isEmpty());
    QCOMPARE(CDataStorage::GetInstance(), store);
}

void TestStorage::loadReplacesTheWholeProject()
{
    CDataStorage store;
    store.LoadProject(TestData(QStringLiteral("project/nested.zes")));
    QCOMPARE(store.allElements.size(), 4);
    store.LoadProject(TestData(QStringLiteral("project/two-sections.zes")));
    QCOMPARE(store.filePath, TestData(QStringLiteral("project/two-sections.zes")));
    QCOMPARE(DescribeProject(store),
             QStringLiteral("languages: \"en\"\ngroup \"Root\"\nallElements: 0\n"));
}

void TestStorage::deleteGroupRemovesExactlyItsSubtree()
{
    CDataStorage store;
    store.rootGroup = new SGroup;
    SGroup* doomed = AddGroup(store.rootGroup, QStringLiteral("doomed"));
    SGroup* nested = AddGroup(AddGroup(doomed, QStringLiteral("inner")), QStringLiteral("innermost"));
    SGroup* kept = AddGroup(store.rootGroup, QStringLiteral("kept"));
    SElement* a = AddString(store, store.rootGroup, QStringLiteral("a"));
    AddString(store, doomed, QStringLiteral("b"));
    SElement* c = AddString(store, kept, QStringLiteral("c"));
    AddString(store, nested, QStringLiteral("d"));
    SElement* e = AddString(store, store.rootGroup, QStringLiteral("e"));

    store.rootGroup->children.removeOne(doomed);
    store.DeleteGroup(doomed);
    QCOMPARE(store.allElements, (QVector<SElement*>{a, c, e}));
    QVERIFY(!store.KeyExists(QStringLiteral("d")));
}

void TestStorage::keyExists_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("exists");
    QTest::newRow("same") << "Title" << true;
    QTest::newRow("other case") << "title" << false;
    QTest::newRow("trailing blank") << "Title " << false;
    QTest::newRow("in another group") << "menu_start" << true;
}

void TestStorage::keyExists()
{
    QFETCH(QString, key);
    QFETCH(bool, exists);
    CDataStorage store;
    store.LoadProject(TestData(QStringLiteral("project/nested.zes")));
    store.rootGroup->elements.first()->key = QStringLiteral("Title");
    QCOMPARE(store.KeyExists(key), exists);
}

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
