// The store: the single instance, replacing a project, deleting a subtree and
// the identifier test, freeing a replaced project on a worker thread.

// Tables of identifiers read better as plain literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "DeferredFree.h"
#include "ProjectDump.h"
#include "TestFiles.h"

#include <QTest>

#include <memory>

// Checks that the store's lists and its identifier index stay true to the tree while projects are
// loaded, edited, swapped and freed. Apart from the first test, which looks at the shared
// instance, the tests work on stores of their own, so that instance stays empty for it. The last
// test passes whole stores to a worker and uses the reference count of one shared text to see that
// they are gone.
class TestStorage : public QObject
{
    Q_OBJECT

private slots:
    void instanceStartsEmptyAndStaysOne();
    void loadReplacesTheWholeProject();
    void deleteGroupRemovesExactlyItsSubtree();
    void keyExists_data();
    void keyExists();
    void identifierIndexFollowsEveryChange_data();
    void identifierIndexFollowsEveryChange();
    void replacedProjectFreedInBackground();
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
    // Loaded over a full store without clearing it first: the four strings of the first project
    // must not remain in allElements or in the dump.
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
    // The strings are added so that those of the doomed subtree, b and d, lie between the kept
    // ones. Deleting must take out positions 1 and 3 of a, b, c, d, e and leave the rest in order.
    SElement* a = AddString(store, store.rootGroup, QStringLiteral("a"));
    AddString(store, doomed, QStringLiteral("b"));
    SElement* c = AddString(store, kept, QStringLiteral("c"));
    AddString(store, nested, QStringLiteral("d"));
    SElement* e = AddString(store, store.rootGroup, QStringLiteral("e"));

    // Unlinked from its parent before it is deleted, so that the root's list does not hold a
    // pointer to a freed group.
    store.rootGroup->children.removeOne(doomed);
    store.DeleteGroup(doomed);
    QCOMPARE(store.allElements, (QVector<SElement*>{a, c, e}));
    // "d" lies in the innermost group, so the index must be updated for the full depth of the
    // subtree and not just for its top.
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
    // Renames the root's first string from "title" to "Title". After that "title" is free, which
    // is what the row "other case" needs to show that case counts.
    store.SetKey(store.rootGroup->elements.first(), QStringLiteral("Title"));
    QCOMPARE(store.KeyExists(key), exists);
}

// The duplicate check answers from an index; after each kind of change it must
// answer as a scan of every string would.
void TestStorage::identifierIndexFollowsEveryChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("taken");
    // The lists are compared in order, so each must follow the order in which the test asks for
    // the identifiers at its end.
    const QStringList loaded{"title", "menu_start", "pause", "quote"};
    QTest::newRow("loaded") << "none" << loaded;
    QTest::newRow("renamed") << "rename" << QStringList{"title", "menu_start", "pause", "renamed"};
    QTest::newRow("renamed to empty") << "clear" << QStringList{"title", "menu_start", "pause"};
    QTest::newRow("renamed onto a taken one, then back")
        << "rename twice" << loaded;
    QTest::newRow("added") << "add" << loaded + QStringList{"added"};
    QTest::newRow("detached") << "detach" << QStringList{"menu_start", "pause", "quote"};
    // The first child group holds "menu_start" and "pause", and both must be released with it.
    QTest::newRow("group deleted") << "delete group" << QStringList{"title", "quote"};
    QTest::newRow("appended behind the store's back") << "append" << loaded + QStringList{"direct"};
    QTest::newRow("swapped with a fresh project") << "swap" << QStringList{};
    QTest::newRow("cleared") << "clear store" << QStringList{};
}

void TestStorage::identifierIndexFollowsEveryChange()
{
    QFETCH(QString, change);
    QFETCH(QStringList, taken);
    CDataStorage store;
    QVERIFY(store.OpenProject(TestData(QStringLiteral("project/nested.zes"))));
    SElement* title = store.rootGroup->elements.first();
    // The second child group. The first is the one that "delete group" removes.
    SElement* quote = store.rootGroup->children[1]->elements.first();
    if (change == "rename") {
        store.SetKey(quote, QStringLiteral("renamed"));
    } else if (change == "clear") {
        store.SetKey(quote, QString());
    } else if (change == "rename twice") {
        // Two strings share an identifier for a moment, as a read file may hold.
        store.SetKey(quote, QStringLiteral("title"));
        // Moving away from "title" must not release it, since the root's first string still has
        // it. An index that merely remembers which identifiers occur, without regard to how many
        // strings share one, would fail here.
        store.SetKey(quote, QStringLiteral("quote"));
    } else if (change == "add") {
        auto* added = new SElement;
        added->key = QStringLiteral("added");
        store.AddElement(store.rootGroup, added);
    } else if (change == "detach") {
        // After detaching, the string belongs to the caller, which is why it is deleted here.
        store.DetachElement(store.rootGroup, title);
        delete title;
    } else if (change == "delete group") {
        SGroup* menu = store.rootGroup->children.first();
        store.rootGroup->children.removeOne(menu);
        store.DeleteGroup(menu);
    } else if (change == "append") {
        AddString(store, store.rootGroup, QStringLiteral("direct"));
    } else if (change == "swap") {
        CDataStorage fresh;
        fresh.CreateDefaultProject();
        // The index must travel with the project: fresh has to know "title" now, while the store
        // must know none of the identifiers asked for below.
        store.Swap(fresh);
        QVERIFY(fresh.KeyExists(QStringLiteral("title")));
    } else if (change == "clear store") {
        store.Clear();
    }
    QStringList found;
    for (const char* key : {"title", "menu_start", "pause", "quote", "renamed", "added", "direct"})
        if (store.KeyExists(key))
            found << key;
    QCOMPARE(found, taken);
}

// What the window hands over after an Open is freed, every string of it, and
// the strings the caller still holds survive.
void TestStorage::replacedProjectFreedInBackground()
{
    // isDetached is true only while one QString refers to the data, which makes this text a probe
    // for strings still alive. The data of a literal is static and not counted, so it would not
    // report as detached at the end.
    const QString kept = QString::fromUtf8("shared with the replaced project"); // not static data
    // Several rounds hand over projects that may be waiting or being freed at the same time. With
    // four strings in each, 12 more references to the text are created in all.
    for (int round = 0; round < 3; ++round) {
        auto replaced = std::make_unique<CDataStorage>();
        replaced->LoadProject(TestData(QStringLiteral("project/nested.zes")));
        for (SElement* element : replaced->allElements)
            element->texts[QStringLiteral("en")] = kept;
        // Shows that the text really is shared before the hand-over; otherwise the final check
        // would pass without anything having been freed.
        QVERIFY(!kept.isDetached());
        FreeInBackground(std::move(replaced));
    }
    // Without this wait the check below would race with the worker.
    WaitForBackgroundFrees();
    // True only once the strings of all three projects have let go of the text; a single one left
    // behind would keep it shared.
    QVERIFY(kept.isDetached());
    QCOMPARE(kept, QStringLiteral("shared with the replaced project"));
}

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
