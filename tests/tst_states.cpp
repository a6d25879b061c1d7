// The rules of translation states in the store: a change of the reference
// text marks the string's translations for review, keeping the source they
// were made from, and an import of the reference language does the same.

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "ProjectDump.h"
#include "TestFiles.h"
#include "TranslationImport.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// en is the reference; de has a text, fr an approved one, ru an empty one.
SElement* BuildString(CDataStorage& store)
{
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"),
                                  QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Game");
    SElement* element = AddString(store, store.rootGroup, QStringLiteral("start"), QString(),
                                  {{QStringLiteral("en"), QStringLiteral("Start")},
                                   {QStringLiteral("de"), QStringLiteral("Los")},
                                   {QStringLiteral("fr"), QStringLiteral("Démarrer")},
                                   {QStringLiteral("ru"), QString()}});
    store.SetTextExtra(element, QStringLiteral("fr"), STextExtra{ETextState::Approved, std::nullopt});
    return element;
}

QString States(const SElement* element)
{
    QStringList states;
    for (const QString& code : {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("ru")}) {
        const STextExtra* extra = TextExtraOf(element, code);
        states << code + QLatin1Char(' ') + QLatin1String(TextStateKey(TextStateOf(element, code)))
                + (extra && extra->oldSource ? QStringLiteral(" from ") + *extra->oldSource : QString());
    }
    return states.join(QStringLiteral(", "));
}

} // namespace

class TestStates : public QObject
{
    Q_OBJECT

private slots:
    void referenceChange_data();
    void referenceChange();
    void referenceImportMarksTranslations();
    void unfinishedReferenceIsLeftOut();
};

void TestStates::referenceChange_data()
{
    QTest::addColumn<QStringList>("references"); // the reference texts typed in turn
    QTest::addColumn<QString>("states");
    QTest::newRow("nothing typed") << QStringList() << QStringLiteral("de translated, fr approved, ru untranslated");
    QTest::newRow("the reference changed")
        << QStringList{QStringLiteral("Begin")} << QStringLiteral("de needs_review from Start, fr needs_review from Start, ru untranslated");
    QTest::newRow("changed twice: the source of the translation is kept")
        << QStringList{QStringLiteral("Begin"), QStringLiteral("Go")} << QStringLiteral("de needs_review from Start, fr needs_review from Start, ru untranslated");
    QTest::newRow("typed as it was") << QStringList{QStringLiteral("Start")} << QStringLiteral("de translated, fr approved, ru untranslated");
    QTest::newRow("emptied") << QStringList{QStringLiteral("")} << QStringLiteral("de needs_review from Start, fr needs_review from Start, ru untranslated");
}

void TestStates::referenceChange()
{
    QFETCH(QStringList, references);
    QFETCH(QString, states);
    CDataStorage store;
    SElement* element = BuildString(store);
    const QString before = DescribeProject(store);
    std::vector<QSharedDataPointer<SStringExtra>> undo;
    for (const QString& typed : references) {
        const QString old = element->texts.value(QStringLiteral("en"));
        store.SetText(element, QStringLiteral("en"), typed);
        undo.push_back(store.ReferenceTextChanged(element, old));
        undo.back().detach(); // what the undo holds is its own, whatever happens to the string
    }
    QCOMPARE(States(element), states);
    QVERIFY(!TextExtraOf(element, QStringLiteral("en")));
    // Undone in reverse, the texts and their states are as before.
    for (int i = int(references.size()) - 1; i >= 0; --i) {
        store.RestoreExtra(element, undo[size_t(i)]);
        store.SetText(element, QStringLiteral("en"), i > 0 ? references[i - 1] : QStringLiteral("Start"));
    }
    QCOMPARE(DescribeProject(store), before);
}

// The reference language coming back from a file changed is a change of the
// reference: the translations of that string need review.
void TestStates::referenceImportMarksTranslations()
{
    CDataStorage store;
    SElement* element = BuildString(store);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.xml"));
    WriteFileBytes(path, "<localization><languages><language name=\"en\"/></languages>"
                         "<strings><s key=\"start\" en=\"Begin\"/></strings></localization>");
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(path, Format("game"), &error), qPrintable(error.ToText()));
    std::vector<STextChange> previous;
    int changed = 0;
    QVERIFY(reader.Merge(store, QStringLiteral("en"), &changed, &error, &previous));
    QCOMPARE(changed, 1);
    QCOMPARE(States(element), QStringLiteral("de needs_review from Start, fr needs_review from Start, ru untranslated"));
    // What the undo of the import puts back.
    QCOMPARE(previous.size(), size_t(1));
    QCOMPARE(*previous[0].text, QStringLiteral("Start"));
    element->extra.swap(previous[0].extra);
    QCOMPARE(States(element), QStringLiteral("de translated, fr approved, ru untranslated"));
}

// A text of the reference language has no state, so one the file marks
// unfinished cannot come in as needing review: it is left out and named.
void TestStates::unfinishedReferenceIsLeftOut()
{
    CDataStorage store;
    BuildString(store);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("en.po"));
    WriteFileBytes(path, "msgid \"\"\nmsgstr \"Language: en\\nContent-Type: text/plain; charset=UTF-8\\n\"\n\n"
                         "#, fuzzy\nmsgctxt \"start\"\nmsgid \"Start\"\nmsgstr \"Begin?\"\n");
    CTranslationReader reader;
    SFileError error;
    QVERIFY2(reader.Load(path, Format("po"), &error), qPrintable(error.ToText()));
    QVERIFY(reader.Certain(store, QStringLiteral("en")).empty());
    QVERIFY(reader.ForReview(store, QStringLiteral("en")).isEmpty());
    const QVector<SFileError> leftOut = reader.LeftOut(store, QStringLiteral("en"));
    QCOMPARE(leftOut.size(), 1);
    QVERIFY2(leftOut[0].reason.startsWith(QStringLiteral("«start»: в файле перевод помечен как незаконченный")),
             qPrintable(leftOut[0].reason));
    QCOMPARE(reader.Summarize(store, QStringLiteral("en")).changed, 0);
}

QTEST_GUILESS_MAIN(TestStates)
#include "tst_states.moc"
