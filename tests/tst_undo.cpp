// The undo history over the store: any sequence of changes, undone, gives
// back the project it started from byte for byte and record for record;
// redone, the project it ended with.

// Texts in the tables below are plain literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "GroupWalk.h"
#include "ImportPreview.h"
#include "ProjectDump.h"
#include "ProjectEditor.h"
#include "RandomText.h"
#include "TestFiles.h"
#include "TranslationImport.h"
#include "TranslationMerge.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// RandomProject and AnyCode both draw from these six codes. A code can be drawn whether or not the
// project lists it, so edits also reach texts of languages outside the list. The hyphen,
// underscore, dot and digits put more than plain letters through a save and a read.
const QStringList codePool = {QStringLiteral("ru"), QStringLiteral("en"), QStringLiteral("de"),
                              QStringLiteral("fr"), QStringLiteral("zh-Hant"), QStringLiteral("x_1.2")};

// A failed serialization is only a warning here, and whatever is in `bytes` is returned. Two
// failures could then compare as equal, which is why undoAllRedoAll first requires the original
// bytes not to be empty.
QByteArray Serialized(CDataStorage& store)
{
    QByteArray bytes;
    SFileError error;
    if (!store.SerializeProject(&bytes, &error))
        qWarning("%s", qPrintable(error.ToText()));
    return bytes;
}

// Every record by address, in the orders a save or an index depends on.
struct SShape
{
    // Each group adds its own address, its parent's, those of its strings in order, and a null as
    // the end mark. A root R with strings a and b and a child G with c gives R, R's parent, a, b,
    // null, G, R, c, null. A string moved, reordered or put under another group therefore changes
    // the list.
    QVector<const void*> records;
    // The store's own order of strings, kept apart from the order in the group tree. An undo that
    // puts a string back in its group but at another place in this list is caught here.
    QVector<SElement*> allElements;
    bool operator==(const SShape& other) const
    {
        // Pointers are compared and not what they point to: an undo must bring back the same
        // objects, since an equal copy at a new address would leave earlier commands holding
        // pointers to the old one.
        return records == other.records && allElements == other.allElements;
    }
};

SShape ShapeOf(const CDataStorage& store)
{
    SShape shape;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        shape.records << group << group->parent;
        for (const SElement* element : qAsConst(group->elements))
            shape.records << element;
        shape.records << nullptr;
    });
    shape.allElements = store.allElements;
    return shape;
}

// A project as a read leaves it (identifier index built), from a random one
// that has languages with and without texts and removed languages' texts.
std::unique_ptr<CDataStorage> RandomProject(quint32 seed, const QString& dir)
{
    // The project depends on the seed, so a failing row can be run again by its seed.
    QRandomGenerator random(seed);
    CDataStorage built;
    for (const QString& code : codePool)
        if (random.bounded(3))
            built.languages << code;
    // Built by hand without the store's index, which is why this store is only saved, and the one
    // read back from the file is returned.
    built.rootGroup = new SGroup;
    built.rootGroup->name = RandomText(random);
    QVector<SGroup*> groups{built.rootGroup};
    // The parent is drawn from the groups made so far, the root included, so the twelve new groups
    // nest to varying depth.
    for (int i = 0; i < 12; ++i)
        groups << AddGroup(groups[random.bounded(groups.size())], RandomText(random));
    // Sixty strings draw from eighty identifiers, k0 to k79, so some identifiers are likely to
    // repeat. The undo and the index have to cope with two strings under one identifier.
    for (int i = 0; i < 60; ++i) {
        SElement* element = AddString(built, groups[random.bounded(groups.size())],
                                      QStringLiteral("k%1").arg(random.bounded(80)), RandomText(random));
        // The draw is over the whole pool and not over built.languages: about two in three codes
        // get a text, listed or not. That is where the texts of removed languages come from.
        for (const QString& code : codePool)
            if (random.bounded(3))
                element->texts.insert(code, RandomText(random));
    }
    const QString path = dir + QStringLiteral("/random.zes");
    SFileError error;
    auto store = std::make_unique<CDataStorage>();
    // The file is read only if it was written. A failure of either is reported as a warning, and
    // the caller still gets a store.
    if (!built.SaveProject(path, &error) || !store->OpenProject(path, &error))
        qWarning("%s", qPrintable(error.ToText()));
    return store;
}

// Plays random user actions of every kind on the store through the editor's verbs.
class CRandomEditor
{
public:
    // Only references to the store and the history are kept, so both must outlive this object. Its
    // generator is its own, and its draws do not disturb the one that built the project.
    CRandomEditor(CDataStorage& store, CProjectEditor& history, quint32 seed)
        : store(store), history(history), random(seed)
    {
    }

    void Act()
    {
        // Fourteen equal chances: 0 and 9 both edit a cell, which makes that twice as likely, and
        // 13 falls to the default and moves strings. Undo is one of the actions so that later
        // changes are made from the middle of the history, which drops the steps that could have
        // been redone. Adding or reordering cases changes what each seed plays.
        switch (random.bounded(14)) {
        case 0:
        case 9: EditCell(); break;
        case 1: history.AddString(AnyGroup()); break;
        case 2: DeleteString(); break;
        case 3: history.NewGroup(AnyGroup(), QStringLiteral("g") + RandomText(random)); break;
        case 4: history.RenameGroup(AnyGroup(), RandomText(random)); break;
        case 5: DeleteGroup(); break;
        case 6: ChangeLanguages(); break;
        case 7: Import(); break;
        case 8: history.Undo(); break;
        case 10: ShowAndSave(); break;
        case 11: MakePluralOrSingle(); break;
        case 12: EditForm(); break;
        default: MoveStrings(); break;
        }
    }

private:
    QVector<SGroup*> Groups() const
    {
        // Collected anew on each call, because the actions and their undos add and remove groups.
        // A list kept from one action to the next could hold groups no longer in the tree.
        QVector<SGroup*> groups;
        WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) { groups << group; });
        return groups;
    }
    SGroup* AnyGroup()
    {
        const QVector<SGroup*> groups = Groups();
        return groups[random.bounded(groups.size())];
    }
    // A string with its group, or none when the project has no string.
    std::pair<SGroup*, SElement*> AnyString()
    {
        // The strings of the whole tree go into one list before the draw, so each string is
        // equally likely whatever the size of its group. The pointers are for use within the
        // current action.
        QVector<std::pair<SGroup*, SElement*>> strings;
        for (SGroup* group : Groups())
            for (SElement* element : qAsConst(group->elements))
                strings.append({group, element});
        if (strings.isEmpty())
            return {nullptr, nullptr};
        return strings[random.bounded(strings.size())];
    }
    QString AnyCode() { return codePool[random.bounded(codePool.size())]; }

    void EditCell()
    {
        const auto [group, element] = AnyString();
        if (!element)
            return;
        // Four equal chances: identifier, comment, state mark, text. The language for a mark or a
        // text comes from AnyCode, so it may be the reference or one not listed, and the mark may
        // meet a string without a text. Such a mark may change nothing and add no step.
        switch (random.bounded(4)) {
        case 0:
            // One identifier in eight becomes empty; the others stay within k0 to k79, the range
            // IndexInStep asks about, and may repeat one already in use.
            history.EditCell(group, element, EStringField::Key, QString(),
                                 random.bounded(8) ? QStringLiteral("k%1").arg(random.bounded(80)) : QString());
            break;
        case 1:
            history.EditCell(group, element, EStringField::Comment, QString(), RandomText(random));
            break;
        case 2:
            history.SetTextState(group, element, AnyCode(),
                                 random.bounded(2) ? ETextState::Approved : ETextState::Translated);
            break;
        default:
            history.EditCell(group, element, EStringField::Text, AnyCode(), RandomText(random));
        }
    }
    void MakePluralOrSingle()
    {
        const auto [group, element] = AnyString();
        // Two times in three the string is made plural, otherwise single, even if it is so
        // already. This also covers turning a string with several forms back into a single one.
        if (element)
            history.SetPlural(group, element, random.bounded(3) != 0, random.bounded(2) ? QStringLiteral("%d") : QString());
    }
    // A form of a plural string (Other is its text).
    void EditForm()
    {
        // RandomProject makes no string plural, so at the start of a run this list is empty and
        // the action does nothing until MakePluralOrSingle has made one.
        QVector<std::pair<SGroup*, SElement*>> plural;
        for (SGroup* group : Groups())
            for (SElement* element : qAsConst(group->elements))
                if (IsPlural(element))
                    plural.append({group, element});
        if (plural.isEmpty())
            return;
        const auto [group, element] = plural[random.bounded(plural.size())];
        // Any of the six categories may be drawn, Other among them, and one time in five the form
        // is emptied instead of filled.
        history.EditForm(group, element, AnyCode(), kPluralCategories[random.bounded(6)],
                         random.bounded(5) ? RandomText(random) : QString());
    }
    // One string, or a selection of several from any groups.
    void DeleteString()
    {
        QVector<QPair<SGroup*, SElement*>> chosen;
        // Half the time one draw, otherwise two to seven. A string drawn twice is taken once, so
        // the selection can be smaller than the number of draws, and it is empty when the project
        // has no strings. Nothing is deleted until the selection is complete, so the pointers
        // gathered stay good.
        for (int i = random.bounded(2) ? 1 : 2 + random.bounded(6); i > 0; --i) {
            const auto [group, element] = AnyString();
            if (element && !chosen.contains({group, element}))
                chosen.append({group, element});
        }
        history.DeleteStrings(chosen);
    }
    // A selection from other groups, dropped onto one.
    void MoveStrings()
    {
        // The target is drawn first so that strings already in it can be left out. One to six
        // draws may all be rejected, in which case the editor gets an empty selection.
        SGroup* target = AnyGroup();
        QVector<QPair<SGroup*, SElement*>> chosen;
        for (int i = 1 + random.bounded(6); i > 0; --i) {
            const auto [group, element] = AnyString();
            if (element && group != target && !chosen.contains({group, element}))
                chosen.append({group, element});
        }
        history.MoveStrings(chosen, target);
    }
    void DeleteGroup()
    {
        SGroup* group = AnyGroup();
        // AnyGroup can return the root, which has no parent and must stay, as the walks start from
        // it. Drawing it makes this action do nothing.
        if (group->parent)
            history.DeleteGroup(group);
    }
    // As one opening of the languages dialog: codes added and removed, one step.
    void ChangeLanguages()
    {
        history.BeginStep(QStringLiteral("изменение списка языков"));
        for (int steps = 1 + random.bounded(3); steps > 0; --steps) {
            const QString code = AnyCode();
            // Looked up again on each round because the round before may have changed the list.
            // The same code can be added and then removed within one step, so an undo has to take
            // the changes back in reverse order.
            const int index = store.languages.indexOf(code);
            if (index >= 0)
                history.RemoveLanguage(index);
            else
                history.AddLanguage(code);
        }
        history.EndStep();
    }
    // As the table does when it shows a group, and a save after it.
    void ShowAndSave()
    {
        // Both halves are needed for a change: showing the group gives its strings no text, and
        // the second call is what adds the empty ones. shownEmptyTextsAreOneStep checks the two
        // apart.
        history.GroupShown(AnyGroup());
        history.GiveShownEmptyTexts();
    }
    // Texts for random identifiers, some the same as now, some empty.
    void Import()
    {
        if (store.languages.isEmpty())
            return;
        const QString code = store.languages[random.bounded(store.languages.size())];
        TranslationMap translation;
        // From none to 29 draws. The map is keyed by identifier, so a later draw of the same one
        // replaces the earlier text, and strings with an empty identifier are passed over.
        for (int i = random.bounded(30); i > 0; --i) {
            const auto [group, element] = AnyString();
            if (!element || element->key.isEmpty())
                continue;
            // One time in four the text is the one the string has now, which is no change. A
            // string without a text in this language gives an empty one here.
            translation[element->key.toStdString()] =
                random.bounded(4) ? RandomText(random) : element->texts.value(code);
        }
        // The order matters: the fill changes the store at once and notes in `previous` the texts
        // it replaced, and ImportMerged then makes the undo step from those notes. By that time
        // the store already holds the new texts.
        std::vector<STextChange> previous;
        store.FillTranslateFromExcel(code, translation, EDamageRule::None, &previous);
        history.ImportMerged(code, std::move(previous));
    }

    CDataStorage& store;
    CProjectEditor& history;
    QRandomGenerator random;
};

// Whether the identifier index answers as a scan of the strings does.
bool IndexInStep(const CDataStorage& store)
{
    // A set, so two strings sharing k5 count as one identifier. After one of them is deleted the
    // index must still answer yes for k5, and after both are gone it must answer no.
    QSet<QString> keys;
    for (const SElement* element : store.allElements)
        keys.insert(element->key);
    // Asks for the whole range the random project and edits draw from, so identifiers no longer in
    // use are checked as well as those present.
    for (int i = 0; i < 80; ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        if (store.KeyExists(key) != keys.contains(key))
            return false;
    }
    return true;
}

} // namespace

// Each test builds its own store and its own CProjectEditor over it, so no history carries over
// from one to another. The common pattern is to note the project before a change, make the change
// through the editor or hand it over as an import, then undo and redo and compare with the notes.
// Changes made on the store directly, before the editor exists or past it, are setup and add no
// step to the history.
class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void undoAllRedoAll_data();
    void undoAllRedoAll();
    void importHoldsOnlyChangedTexts();
    void shownEmptyTextsAreOneStep();
    void importedFormsAreOneStep_data();
    void importedFormsAreOneStep();
    void stateRules_data();
    void stateRules();
    void formTypedIsTranslated();
};

void TestUndo::undoAllRedoAll_data()
{
    QTest::addColumn<quint32>("seed");
    // The `u` suffix keeps the seeds unsigned to match the quint32 column, whose type QFETCH must
    // name exactly.
    for (quint32 seed : {1u, 2u, 3u, 17u, 2024u, 77777u})
        QTest::addRow("seed %u", seed) << seed;
}

void TestUndo::undoAllRedoAll()
{
    QFETCH(quint32, seed);
    QTemporaryDir dir;
    std::unique_ptr<CDataStorage> store = RandomProject(seed, dir.path());
    // Three views of one state: the bytes a save would write, the description of the records, and
    // their addresses and order. Each can differ where the others agree; a string recreated at
    // another address, for example, may still save to the same bytes.
    const QByteArray original = Serialized(*store);
    const QString originalText = DescribeProject(*store);
    const SShape originalShape = ShapeOf(*store);
    QVERIFY(!original.isEmpty());

    CProjectEditor history(*store);
    CRandomEditor editor(*store, history, seed);
    for (int i = 0; i < 200; ++i)
        editor.Act();
    const QByteArray after = Serialized(*store);
    const QString afterText = DescribeProject(*store);
    const SShape afterShape = ShapeOf(*store);
    QVERIFY(IndexInStep(*store));

    // The index and not the 200 actions: some actions make no step, and undos among them leave
    // steps above the index. With 150 steps on the stack and the index at 148, 148 undos reach the
    // start and 148 redos return to the state noted in `after`, while 150 redos would run past it.
    const int steps = history.Stack()->index();
    for (int i = 0; i < steps; ++i)
        history.Undo();
    QVERIFY(!history.Stack()->canUndo());
    QCOMPARE(DescribeProject(*store), originalText);
    QCOMPARE(Serialized(*store), original);
    QVERIFY(ShapeOf(*store) == originalShape);
    QVERIFY(IndexInStep(*store));

    // Redo runs the commands on the records the undos put back, so the shape check below also
    // shows that strings and groups created during the run return as the same objects.
    for (int i = 0; i < steps; ++i)
        history.Redo();
    QCOMPARE(DescribeProject(*store), afterText);
    QCOMPARE(Serialized(*store), after);
    QVERIFY(ShapeOf(*store) == afterShape);
    QVERIFY(IndexInStep(*store));
}

// The import's command keeps one entry per string whose text changed, with
// the text it had (none where it had none), and nothing for the others.
void TestUndo::importHoldsOnlyChangedTexts()
{
    CDataStorage store;
    store.languages = QStringList{QStringLiteral("en")};
    store.rootGroup = new SGroup;
    // One string for each case: a text equal to the imported one, a text that differs, no text at
    // all, and an identifier the import does not mention. Only the second and third are changes,
    // hence the count of 2.
    SElement* same = AddString(store, store.rootGroup, QStringLiteral("same"), QString(), {{"en", "Same"}});
    SElement* changed = AddString(store, store.rootGroup, QStringLiteral("changed"), QString(), {{"en", "Old"}});
    SElement* missing = AddString(store, store.rootGroup, QStringLiteral("missing"));
    AddString(store, store.rootGroup, QStringLiteral("absent"), QString(), {{"en", "Kept"}});
    const QString before = DescribeProject(store);
    TranslationMap translation{{"same", QStringLiteral("Same")},
                               {"changed", QStringLiteral("New")},
                               {"missing", QStringLiteral("Added")}};
    std::vector<STextChange> previous;
    QCOMPARE(store.FillTranslateFromExcel(QStringLiteral("en"), translation, EDamageRule::None, &previous), 2);
    QCOMPARE(int(previous.size()), 2);
    // Gathered by string so that the order of the entries does not matter. Two entries giving two
    // keys also shows that no string is listed twice.
    std::map<SElement*, std::optional<QString>> held;
    for (const STextChange& change : previous)
        held[change.element] = change.text;
    QCOMPARE(held.size(), size_t(2));
    QCOMPARE(held[changed], std::optional<QString>(QStringLiteral("Old")));
    // The count comes first because held[missing] would itself insert an empty entry. A null
    // optional means there was no text, which is not the same as an empty one.
    QVERIFY(held.count(missing) && !held[missing]);

    CProjectEditor history(store);
    history.ImportMerged(QStringLiteral("en"), std::move(previous));
    QCOMPARE(history.Stack()->undoText(), QStringLiteral("импорт перевода «en»"));
    history.Undo();
    QCOMPARE(DescribeProject(store), before);
    // The undo has to remove the entry. Leaving an empty text behind would be a different project
    // from the one before the import.
    QVERIFY(!missing->texts.contains(QStringLiteral("en")));
    history.Redo();
    QCOMPARE(missing->texts.value(QStringLiteral("en")), QStringLiteral("Added"));
    QCOMPARE(same->texts.value(QStringLiteral("en")), QStringLiteral("Same"));
}

void TestUndo::importedFormsAreOneStep_data()
{
    QTest::addColumn<bool>("rows"); // the import dialog's rows, or the merge's notes
    QTest::newRow("the dialog's rows") << true;
    QTest::newRow("merged") << false;
}

// A catalog's forms of a plural string come in with its text as one step
// for the string, whichever road the import takes, and its undo gives back
// the saved bytes.
void TestUndo::importedFormsAreOneStep()
{
    QFETCH(bool, rows);
    QTemporaryDir dir;
    CDataStorage store;
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    SElement* coins = AddString(store, store.rootGroup, QStringLiteral("coins"), QString(),
                                {{"en", "%d coins"}, {"ru", "%d монеты"}});
    // Set on the store before the editor exists, so the plural form setup is part of `before` and
    // not a step that could be undone.
    store.SetPlural(coins, true, QStringLiteral("%d"));
    store.SetForm(coins, QStringLiteral("en"), EPluralCategory::One, QStringLiteral("%d coin"));
    store.SetForm(coins, QStringLiteral("ru"), EPluralCategory::One, QStringLiteral("%d монетка"));
    const QByteArray before = Serialized(store);
    const QString po = dir.filePath(QStringLiteral("ru.po"));
    // The formula picks the form by number: 1 and 21 give 0, 3 gives 1, and 5 and 11 give 2, 11
    // being kept out of the first by the n%100 test. So msgstr[0] lands in One, replacing "%d
    // монетка", and msgstr[2] in Many. The context "coins" is the string's identifier.
    WriteFileBytes(po, "msgid \"\"\nmsgstr \"Language: ru\\nContent-Type: text/plain; charset=UTF-8\\n"
                       "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
                       "(n%100<10 || n%100>=20) ? 1 : 2);\\n\"\n\n"
                       "msgctxt \"coins\"\nmsgid \"%d coin\"\nmsgid_plural \"%d coins\"\n"
                       "msgstr[0] \"%d монета\"\nmsgstr[1] \"%d монеты\"\nmsgstr[2] \"%d монет\"\n");
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(po, *FindFileFormat(QStringLiteral("po")), &error), qPrintable(error.ToText()));
    CProjectEditor history(store);
    const QString ru = QStringLiteral("ru");
    if (rows) {
        const SImportPreview preview = PreviewImport(reader, store, ru);
        QCOMPARE(preview.rows.size(), 3); // one changed, few and many new; Other is gettext's no form
        // Three rows are taken but the result is 1, since they all belong to one string.
        QCOMPARE(history.ImportRows(preview, {}), 1);
    } else {
        std::vector<STextChange> previous;
        // Unlike ImportRows, the merge has already changed the store when it returns. Its one
        // entry must carry the old forms along with the text, or the undo below could not give
        // back the saved bytes.
        QVERIFY(reader.Merge(store, ru, nullptr, &error, &previous));
        QCOMPARE(int(previous.size()), 1);
        history.ImportMerged(ru, std::move(previous));
    }
    QCOMPARE(history.Stack()->count(), 1);
    QCOMPARE(FormOf(coins, ru, EPluralCategory::One), QStringLiteral("%d монета"));
    QCOMPARE(FormOf(coins, ru, EPluralCategory::Many), QStringLiteral("%d монет"));
    // The Russian text itself stays as it was: the catalog has no form for Other, so the import
    // must not overwrite it with one of the three it has.
    QCOMPARE(coins->texts.value(ru), QStringLiteral("%d монеты"));
    const QByteArray after = Serialized(store);
    history.Undo();
    QCOMPARE(Serialized(store), before);
    history.Redo();
    QCOMPARE(Serialized(store), after);
}

// Showing a group gives its strings no text; the save after it gives them
// an empty one in every language listed when shown, as one step, which an
// undo takes back without a text the string held before.
void TestUndo::shownEmptyTextsAreOneStep()
{
    CDataStorage store;
    store.languages = QStringList{QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    SElement* plain = AddString(store, store.rootGroup, QStringLiteral("plain"), QString(), {{"ru", "Да"}});
    // This string already holds an empty German text although German is not listed yet. It looks
    // just like one the save would give, so the history has to know which strings it gave a text
    // to.
    SElement* kept = AddString(store, store.rootGroup, QStringLiteral("kept"), QString(), {{"ru", "Нет"}, {"de", ""}});
    const QByteArray before = Serialized(store);
    CProjectEditor history(store);
    history.BeginStep(QStringLiteral("изменение списка языков"));
    history.AddLanguage(QStringLiteral("de"));
    history.EndStep();
    history.GroupShown(store.rootGroup);
    QVERIFY(!plain->texts.contains(QStringLiteral("de")));
    // Taken after German was added and the group shown but before the empty texts are given: the
    // state the first undo must return to.
    const QByteArray shown = Serialized(store);
    history.GiveShownEmptyTexts();
    QVERIFY(plain->texts.contains(QStringLiteral("de")));
    // Two steps: the language added, and the empty texts.
    QCOMPARE(history.Stack()->count(), 2);
    history.Undo();
    QCOMPARE(Serialized(store), shown);
    // Undoing the empty texts must pass over a string that had one before, even though the text is
    // equally empty.
    QVERIFY(kept->texts.contains(QStringLiteral("de")));
    history.Undo();
    QCOMPARE(Serialized(store), before);
    QCOMPARE(store.languages, QStringList{QStringLiteral("ru")});
    // Two redos for the two steps: German returns to the list first, then the empty text of
    // "plain".
    history.Redo();
    history.Redo();
    QCOMPARE(store.languages, (QStringList{QStringLiteral("ru"), QStringLiteral("de")}));
    QVERIFY(plain->texts.contains(QStringLiteral("de")));
}

namespace {

// "en=review(Start) de=approved fr=untranslated": the state of each
// translation of a string, with the old reference of one in review.
QString StatesOf(const SElement* element, const QStringList& languages)
{
    // The first language is the reference and is left out, having no state as a translation. For
    // the string stateRules starts with, the result is "de=approved fr=needs_review(Go)
    // es=untranslated". A translation may have no extra record, hence the null check before the
    // old reference is read.
    QStringList parts;
    for (const QString& code : languages.mid(1)) {
        const STextExtra* extra = TextExtraOf(element, code);
        QString part = code + QLatin1Char('=') + QLatin1String(TextStateKey(TextStateOf(element, code)));
        if (extra && extra->oldSource)
            part += QLatin1Char('(') + *extra->oldSource + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// What the user's edits and marks do to the states of a string's
// translations, as one step each that an undo takes back exactly. The string
// starts as "Play" / "Spielen" (approved) / "Jouer" (in review since "Go") /
// no Spanish; `language` empty in `text` marks instead of typing.
void TestUndo::stateRules_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mark");   // the state marked instead of typing `text`; -1 typed, -2 imported
    QTest::addColumn<QString>("states");
    const int typed = -1;
    const int translated = int(ETextState::Translated);
    const int approved = int(ETextState::Approved);
    // A row that expects exactly this string says that nothing may happen, and stateRules then
    // also requires that no undo step was made.
    const QString start = "de=approved fr=needs_review(Go) es=untranslated";
    // German goes to review with "Play", the reference it was made from. French was in review
    // already and keeps the older "Go", because "Play" was never what it translated. Spanish has
    // no text to review.
    QTest::newRow("reference edited: every translation to review")
        << "en" << "Play now" << typed << "de=needs_review(Play) fr=needs_review(Go) es=untranslated";
    QTest::newRow("reference imported: every translation to review")
        << "en" << "Play now" << -2 << "de=needs_review(Play) fr=needs_review(Go) es=untranslated";
    QTest::newRow("reference emptied: to review as well")
        << "en" << "" << typed << "de=needs_review(Play) fr=needs_review(Go) es=untranslated";
    QTest::newRow("translation in review typed: translated")
        << "fr" << "Jouer !" << typed << "de=approved fr=translated es=untranslated";
    QTest::newRow("approved translation typed: translated")
        << "de" << "Spiel" << typed << "de=translated fr=needs_review(Go) es=untranslated";
    QTest::newRow("new translation typed: translated")
        << "es" << "Jugar" << typed << "de=approved fr=needs_review(Go) es=translated";
    // With its text gone there is nothing left to review, so the old reference "Go" goes too.
    QTest::newRow("translation in review emptied: untranslated, review dropped")
        << "fr" << "" << typed << "de=approved fr=untranslated es=untranslated";
    // In the rows with a mark the empty `text` is not used; the French text stays "Jouer".
    QTest::newRow("review marked done") << "fr" << "" << translated << "de=approved fr=translated es=untranslated";
    QTest::newRow("review approved") << "fr" << "" << approved << "de=approved fr=approved es=untranslated";
    QTest::newRow("approved marked translated")
        << "de" << "" << translated << "de=translated fr=needs_review(Go) es=untranslated";
    // The last three rows are marks that must be refused: no text to approve, the reference
    // itself, and a state the text already has.
    QTest::newRow("no text: no mark") << "es" << "" << approved << start;
    QTest::newRow("reference: no mark") << "en" << "" << approved << start;
    QTest::newRow("same state: no mark") << "de" << "" << approved << start;
}

void TestUndo::stateRules()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(int, mark);
    QFETCH(QString, states);
    CDataStorage store;
    store.languages = QStringList{"en", "de", "fr", "es"};
    store.rootGroup = new SGroup;
    SElement* play = AddString(store, store.rootGroup, "play", QString(),
                               {{"en", "Play"}, {"de", "Spielen"}, {"fr", "Jouer"}, {"es", ""}});
    // Put straight into the store before the editor is made, so the starting states cannot be
    // undone.
    store.SetTextExtra(play, "de", STextExtra(ETextState::Approved));
    store.SetTextExtra(play, "fr", STextExtra(ETextState::NeedsReview, QStringLiteral("Go")));
    const QString start = StatesOf(play, store.languages);
    const QString before = DescribeProject(store);
    const QByteArray saved = Serialized(store);
    CProjectEditor history(store);
    // A mark must report whether it changed anything, which is checked against whether the row
    // expects other states than at the start. For an import, SetText changes the store and gives
    // back the text it replaced, which is what STextChange holds, so ImportMerged gets a change
    // already made. Otherwise the text goes through EditCell like typing in a cell.
    if (mark >= 0)
        QCOMPARE(history.SetTextState(store.rootGroup, play, language, ETextState(mark)), states != start);
    else if (mark == -2)
        history.ImportMerged(language, {STextChange{play, store.SetText(play, language, text)}});
    else
        history.EditCell(store.rootGroup, play, EStringField::Text, language, text);
    QCOMPARE(StatesOf(play, store.languages), states);
    if (states == start) {
        QVERIFY(!history.Stack()->canUndo());
        return;
    }
    // Still one step when the reference is edited, although the states of its translations change
    // with it: a single undo has to bring back the text and the states together.
    QCOMPARE(history.Stack()->count(), 1);
    const QString after = DescribeProject(store);
    const QByteArray afterSaved = Serialized(store);
    history.Undo();
    QCOMPARE(DescribeProject(store), before);
    QCOMPARE(Serialized(store), saved);
    history.Redo();
    QCOMPARE(DescribeProject(store), after);
    QCOMPARE(Serialized(store), afterSaved);
}

// A form of a plural translation typed in review is translated, as its
// text would be; one undo gives the form and the review back.
void TestUndo::formTypedIsTranslated()
{
    CDataStorage store;
    store.languages = QStringList{"en", "ru"};
    store.rootGroup = new SGroup;
    SElement* coins = AddString(store, store.rootGroup, "coins", QString(), {{"en", "%d coins"}, {"ru", "%d монет"}});
    CProjectEditor history(store);
    // Done through the history, so it is a step of its own below the two form edits. The review is
    // then set past the history, and `before` is noted after both.
    history.SetPlural(store.rootGroup, coins, true, "%d");
    store.SetTextExtra(coins, "ru", STextExtra(ETextState::NeedsReview, QStringLiteral("%d coin(s)")));
    const QString before = DescribeProject(store);
    history.EditForm(store.rootGroup, coins, "ru", EPluralCategory::One, "%d монета");
    QCOMPARE(TextStateOf(coins, "ru"), ETextState::Translated);
    QCOMPARE(FormOf(coins, "ru", EPluralCategory::One), "%d монета");
    // Changing the One form of the reference does not send the Russian back to review, while a
    // change of the reference's text would.
    history.EditForm(store.rootGroup, coins, "en", EPluralCategory::One, "%d coin");
    QCOMPARE(TextStateOf(coins, "ru"), ETextState::Translated);   // the reference's Other is unchanged
    // Two undos for the two form edits. The SetPlural step stays on the stack, since `before` was
    // noted with the string already plural.
    history.Undo();
    history.Undo();
    QCOMPARE(DescribeProject(store), before);
    QCOMPARE(TextStateOf(coins, "ru"), ETextState::NeedsReview);
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
