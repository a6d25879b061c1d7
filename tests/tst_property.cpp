// Nothing a user typed is lost on the road through the files: random projects
// go save -> load -> export game XML, workbook and every other format that
// holds all languages, and each language to every format of one language per
// file -> import every language back from each file, and come out equal.
//
// What "equal" means, where a format cannot carry everything by design:
// - Project file: the whole project (languages, tree, names, keys, comments,
//   every text including empty texts and texts of removed languages), except
//   that strings with an empty identifier are dropped by every writer, and
//   group ids are renumbered.
// - Import: an import carries only identifiers and texts. For every language of
//   the project's list, the texts that the import gives to a copy of the
//   project without any texts are exactly the non-empty texts of the original:
//   an empty cell or attribute is no text, so that it never wipes a translation. Removed
//   languages (codes with texts but not in the list) are not offered, so they
//   do not travel through the import files; the tree, keys and comments are
//   untouched by an import.
// - PO: a translation whose line breaks at its ends differ from its source's
//   (msgfmt refuses such an entry) is exported fuzzy; the import leaves it out
//   and names it.
// - Workbook: its export gives every string an empty text in each listed
//   language it had none in (the workbook has a cell for it); the import then
//   brings back that empty text. Nothing else in the project changes.

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "GroupWalk.h"
#include "ProjectDump.h"
#include "RandomText.h"
#include "TestFiles.h"
#include "TranslationImport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

namespace {

enum class EShape { Random, Chain, Wide, RootOnly };

// A project of the given shape; every listed and removed language, empty
// texts, empty identifiers (which the writers drop) and every awkward piece.
void BuildRandomProject(CDataStorage& store, quint32 seed, EShape shape, int groupCount, int stringCount)
{
    QRandomGenerator random(seed);
    const QStringList codes = {QStringLiteral("ru"), QStringLiteral("en"), QStringLiteral("de"),
                               QStringLiteral("zh-Hant"), QStringLiteral("x_1.2")};
    for (const QString& code : codes)
        if (random.bounded(4))
            store.languages.append(code);
    store.rootGroup = new SGroup;
    store.rootGroup->name = RandomText(random);
    QVector<SGroup*> groups{store.rootGroup};
    for (int i = 0; shape != EShape::RootOnly && i < groupCount; ++i) {
        SGroup* parent = shape == EShape::Chain ? groups.last()
            : shape == EShape::Wide             ? store.rootGroup
                                                : groups[random.bounded(groups.size())];
        groups.append(AddGroup(parent, RandomText(random)));
    }
    // Removed languages ("fr", and one that starts with an invisible U+FEFF) and listed ones, each present on about two
    // strings of three, with an empty text now and then.
    QStringList textCodes = codes;
    textCodes << QStringLiteral("fr") << QStringLiteral("\uFEFFfr");
    for (int i = 0; i < stringCount; ++i) {
        const QString key = random.bounded(15) == 0 ? QString()
                                                    : QStringLiteral("id%1").arg(i) + RandomText(random);
        SElement* element = AddString(store, groups[random.bounded(groups.size())], key, RandomText(random));
        for (const QString& code : textCodes)
            if (random.bounded(3))
                element->texts.insert(code, random.bounded(8) ? RandomText(random) : QString());
    }
}

// The project as the files keep it: strings without identifier left out, ids ignored.
QString Describe(const CDataStorage& store, bool withTexts = true)
{
    QString text = QStringLiteral("languages: ") + store.languages.join(QLatin1Char('|')) + QLatin1Char('\n');
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        int depth = 0;
        for (const SGroup* g = group; g->parent; g = g->parent)
            ++depth;
        text += QStringLiteral("%1 group [%2]\n").arg(depth).arg(group->name);
        for (const SElement* element : group->elements) {
            if (element->key.isEmpty())
                continue;
            text += QStringLiteral("  s [%1] [%2]").arg(element->key, element->comment);
            for (auto it = element->texts.cbegin(); withTexts && it != element->texts.cend(); ++it)
                text += QStringLiteral(" %1=[%2]").arg(it.key(), it.value());
            text += QLatin1Char('\n');
        }
    });
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(" []=|\n"));
}

// Identifier to text of one language, for the strings that have a non-empty one
// and are not `leftOut`.
// Each non-empty text of `code`, " (review)" after those `review` picks.
QString TextsOf(const CDataStorage& store, const QString& code,
                const std::function<bool(const SElement*)>& review = nullptr)
{
    QString text;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (const SElement* element : group->elements) {
            const auto found = element->texts.constFind(code);
            if (!element->key.isEmpty() && found != element->texts.cend() && !found.value().isEmpty())
                text += QStringLiteral("[%1]=[%2]%3\n")
                            .arg(element->key, found.value(),
                                 review && review(element) ? QStringLiteral(" (review)") : QString());
        }
    });
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(" []=\n"));
}

// "missing: <line>" or "extra: <line>" for the first line only one side has.
QString FirstDifference(const QString& got, const QString& expected)
{
    const QStringList gotLines = got.split(QLatin1Char('\n'));
    const QStringList expectedLines = expected.split(QLatin1Char('\n'));
    for (const QString& line : expectedLines)
        if (!gotLines.contains(line))
            return QStringLiteral("missing ") + QUrl::fromPercentEncoding(line.toLatin1());
    for (const QString& line : gotLines)
        if (!expectedLines.contains(line))
            return QStringLiteral("extra ") + QUrl::fromPercentEncoding(line.toLatin1());
    return QStringLiteral("same lines, other order");
}

void ClearTexts(CDataStorage& store)
{
    for (SElement* element : store.allElements)
        element->texts.clear();
}

} // namespace

Q_DECLARE_METATYPE(EShape)

class TestProperty : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Imports every offered language of `path` into a copy of the project
    // without texts and compares each listed language with `expected`.
    void VerifyImportBack(const QString& savedProject, const QString& path, const SFileFormat& format,
                          const CDataStorage& expected)
    {
        CTranslationReader reader;
        SFileError error;
        QVERIFY2(reader.Load(path, format, &error), qPrintable(error.ToText()));
        QCOMPARE(reader.OfferedLanguages(), expected.languages);
        QVERIFY(reader.RefusedLanguages().isEmpty());

        CDataStorage blank;
        QVERIFY(blank.OpenProject(savedProject, &error));
        ClearTexts(blank);
        const QString shape = Describe(blank, false);
        for (const QString& code : reader.OfferedLanguages()) {
            const SImportSummary summary = reader.Summarize(blank, code);
            int changed = 0;
            QVERIFY(reader.Merge(blank, code, &changed, &error));
            QCOMPARE(changed, summary.changed);
            QCOMPARE(summary.unknownKeys, 0);
            const QString got = TextsOf(blank, code);
            const QString want = TextsOf(expected, code);
            QVERIFY2(got == want, qPrintable(QStringLiteral("%1, language %2: %3")
                                                 .arg(format.label, code, FirstDifference(got, want))));
        }
        QCOMPARE(Describe(blank, false), shape);
    }

    // Every listed language out to a file of its own and back into a copy of
    // the project without texts: the non-empty texts of that language return.
    void VerifyOneLanguageRoundTrip(const QString& savedProject, CDataStorage& loaded, const SFileFormat& format,
                                    const CDataStorage& expected)
    {
        for (const QString& code : loaded.languages) {
            const QString path = dir.filePath(QStringLiteral("one.") + format.extension);
            SFileError error;
            QVERIFY2(format.write(loaded, path, code, &error), qPrintable(error.ToText()));
            CTranslationReader reader;
            QVERIFY2(reader.Load(path, format, &error), qPrintable(error.ToText()));
            QCOMPARE(reader.OfferedLanguages(), QStringList{code});
            int fuzzy = 0;
            const auto exportedFuzzy = [&](const SElement* element) {
                const QString source = element->texts.value(loaded.languages.value(0));
                const QString text = element->texts.value(code);
                const QChar lineBreak = QLatin1Char('\n');
                const bool held = format.id == QLatin1String("po") && !source.isEmpty()
                    && (source.startsWith(lineBreak) != text.startsWith(lineBreak)
                        || source.endsWith(lineBreak) != text.endsWith(lineBreak));
                fuzzy += held;
                return held;
            };
            // What the PO file had to mark fuzzy comes back as needing review.
            const QString want = TextsOf(expected, code, exportedFuzzy);
            QVERIFY(reader.SkippedTexts(code).isEmpty());
            QCOMPARE(reader.ForReview(loaded, code).size(), fuzzy);
            CDataStorage blank;
            QVERIFY(blank.OpenProject(savedProject, &error));
            ClearTexts(blank);
            int changed = 0;
            QVERIFY(reader.Merge(blank, code, &changed, &error));
            const QString got = TextsOf(blank, code, [&](const SElement* element) {
                return TextStateOf(element, code) == ETextState::NeedsReview;
            });
            QVERIFY2(got == want, qPrintable(QStringLiteral("%1, language %2: %3")
                                                 .arg(format.label, code, FirstDifference(got, want))));
        }
    }

private slots:
    void init() { QVERIFY(dir.isValid()); }

    void roundTrip_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<EShape>("shape");
        QTest::addColumn<int>("groups");
        QTest::addColumn<int>("strings");
        const quint32 seeds[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597,
                                 2584, 4181, 6765, 10946, 0xDEADBEEF, 0xC0FFEE, 424242, 7777777};
        const EShape shapes[] = {EShape::Random, EShape::Chain, EShape::Wide, EShape::RootOnly};
        const char* names[] = {"random", "chain", "wide", "root only"};
        int i = 0;
        for (const quint32 seed : seeds) {
            const int shape = i++ % 4;
            QTest::newRow(qPrintable(QStringLiteral("seed %1, %2").arg(seed).arg(QLatin1String(names[shape]))))
                << seed << shapes[shape] << int(5 + seed % 40) << int(20 + seed % 150);
        }
    }
    void roundTrip()
    {
        QFETCH(quint32, seed);
        QFETCH(EShape, shape);
        QFETCH(int, groups);
        QFETCH(int, strings);
        CDataStorage original;
        BuildRandomProject(original, seed, shape, groups, strings);
        const QString projectPath = dir.filePath(QStringLiteral("p%1.zes").arg(seed));
        SFileError error;

        QVERIFY2(original.SaveProject(projectPath, &error), qPrintable(error.ToText()));
        CDataStorage loaded;
        QVERIFY2(loaded.OpenProject(projectPath, &error), qPrintable(error.ToText()));
        QCOMPARE(Describe(loaded), Describe(original));

        const QString gamePath = dir.filePath(QStringLiteral("g%1.xml").arg(seed));
        QVERIFY2(loaded.WriteGameXML(gamePath, &error), qPrintable(error.ToText()));
        QCOMPARE(Describe(loaded), Describe(original));
        VerifyImportBack(projectPath, gamePath, Format("game"), original);
        const QString bookPath = dir.filePath(QStringLiteral("w%1.xml").arg(seed));
        QVERIFY2(loaded.WriteExcelXML(bookPath, &error), qPrintable(error.ToText()));

        // The workbook export only gave missing listed texts an empty text.
        for (SElement* element : original.allElements)
            for (const QString& code : original.languages)
                if (!element->texts.contains(code))
                    element->texts.insert(code, QString());
        QCOMPARE(Describe(loaded), Describe(original));

        VerifyImportBack(projectPath, bookPath, Format("excel"), original);

        // Every other format that carries all languages goes out and back the
        // same way, and its export changes nothing in the project.
        for (const SFileFormat& format : FileFormats()) {
            if (!format.write || !format.read || format.oneLanguage || format.id == QLatin1String("game")
                || format.id == QLatin1String("excel"))
                continue;
            const QString path = dir.filePath(QStringLiteral("%1%2.%3").arg(format.id).arg(seed).arg(format.extension));
            QVERIFY2(format.write(loaded, path, QString(), &error), qPrintable(error.ToText()));
            QCOMPARE(Describe(loaded), Describe(original));
            VerifyImportBack(projectPath, path, format, original);
        }
        // A format of one language per file goes out and back a language at a time.
        for (const SFileFormat& format : FileFormats()) {
            if (format.write && format.read && format.oneLanguage) {
                VerifyOneLanguageRoundTrip(projectPath, loaded, format, original);
                QCOMPARE(Describe(loaded), Describe(original));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestProperty)
#include "tst_property.moc"
