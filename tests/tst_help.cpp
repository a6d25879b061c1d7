// What the window tells its user: the "Помощь" menu, the status bar's
// progress with many languages, the names a screen reader reads.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "HelpMenu.h"
#include "MainWindow.h"
#include "ScriptedPrompt.h"
#include "TranslationStatus.h"
#include "WindowFixture.h"

#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// A project of `count` languages, one string translated into the first half of them.
QByteArray ProjectOfLanguages(int count)
{
    QByteArray languages;
    QByteArray texts;
    for (int i = 0; i < count; ++i) {
        const QByteArray code = "l" + QByteArray::number(i);
        languages += "   <language name=\"" + code + "\"/>\n";
        // Integer division rounds down: of 3 languages only l0 gets a text, of 12 l0 to l5. In the
        // rows used here l0 is therefore translated and the last language is not, which the checks
        // on the status text and the tooltip rely on.
        if (i < count / 2)
            texts += " " + code + "=\"text\"";
    }
    // Each piece of `texts` begins with a space, so the attributes can follow the empty comment
    // directly.
    return "<project>\n <settings>\n  <languages>\n" + languages
           + "  </languages>\n </settings>\n <groups>\n  <group id=\"0\" name=\"Игра\"/>\n </groups>\n"
             " <strings>\n  <s key=\"k\" group=\"0\" comment=\"\"" + texts + "/>\n </strings>\n</project>\n";
}

} // namespace

// Qt Test runs the private slots in the order declared here. progressOfManyLanguages_data() is not
// a test of its own: it supplies the rows for the slot of the same name.
class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    void shortcutsComeFromTheMenus();
    void aboutNamesVersionsAndLicences();
    void manualLeavesOutDevelopers();
    void progressOfManyLanguages_data();
    void progressOfManyLanguages();
    void screenReaderNames();
};

void TestHelp::shortcutsComeFromTheMenus()
{
    CWorkDir work;
    CScriptedPrompt prompt;
    MainWindow window;
    const QString table = ShortcutTable(&window);
    for (const char* entry : {"Файл → Сохранить...", "Редактировать → Проверить проект", "Помощь → Руководство",
                              "Shift+Enter"})
        QVERIFY2(table.contains(QString::fromUtf8(entry)), entry);
    // The native spelling of a shortcut depends on the platform, so the expected string is
    // computed instead of written out.
    QVERIFY(table.contains(QKeySequence(Qt::CTRL + Qt::Key_S).toString(QKeySequence::NativeText)));
}

void TestHelp::aboutNamesVersionsAndLicences()
{
    const QString about = AboutText();
    QVERIFY2(about.startsWith("l10n-editor "), qPrintable(about));
    QVERIFY(about.contains(QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion()))));
    for (const char* library : {"pugixml 1.", "libxlsxwriter 1.", "zlib 1.", "ICU 7", "HarfBuzz ", "FreeType 2.",
                                "Hunspell 1.", "SQLite 3.", "GPL-3.0-or-later"})
        QVERIFY2(about.contains(QString::fromUtf8(library)), library);
    QVERIFY2(!about.contains("  —"), qPrintable(about));   // every version is known
}

void TestHelp::manualLeavesOutDevelopers()
{
    const QString manual = ManualMarkdown();
    // With the line breaks around it the title has to be a whole second-level heading. The title
    // that must be absent is searched without them, so it would be found at deeper levels too.
    QVERIFY(manual.contains("\n## Checks\n"));
    QVERIFY(manual.contains("\n## Unsaved changes survive a crash\n"));
    QVERIFY(!manual.contains("## Tests, benchmarks, fuzzing"));
    QVERIFY(!manual.contains("!["));
    QVERIFY(manual.contains("keeps every user-visible string of a game"));
    QVERIFY(!manual.contains("scripts/test.sh"));
}

// The languages that do not fit are counted at the end; the tooltip lists every one.
void TestHelp::progressOfManyLanguages_data()
{
    QTest::addColumn<int>("languages");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("whole");
    QTest::newRow("3 in a wide window") << 3 << 1200 << true;
    QTest::newRow("12 in a wide window") << 12 << 1200 << false;
    QTest::newRow("12 in a narrow one") << 12 << 500 << false;
}

void TestHelp::progressOfManyLanguages()
{
    QFETCH(int, languages);
    QFETCH(int, width);
    QFETCH(bool, whole);
    CWorkDir work;
    // The project has to be on disk before the window is built, since nothing here opens it later.
    work.WriteStartProject(ProjectOfLanguages(languages));
    CScriptedPrompt prompt;
    MainWindow window;
    window.resize(width, 600);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString text = window.translationStatus->text();
    QCOMPARE(text.contains("… ещё"), !whole);
    // The text may take three quarters of the window's width: 900 pixels of 1200, 375 of 500.
    QVERIFY2(window.translationStatus->fontMetrics().horizontalAdvance(text) <= width * 3 / 4, qPrintable(text));
    QVERIFY2(text.startsWith("l0 1 / 1 · 100 %"), qPrintable(text));
    const QStringList tip = window.translationStatus->toolTip().split('\n');
    // One line comes on top of those for the languages, so 12 languages make 13 lines, the last of
    // them for l11.
    QCOMPARE(tip.size(), languages + 1);
    QCOMPARE(tip.last(), QStringLiteral("l%1 0 / 1 · 0 %").arg(languages - 1));
    if (!whole) {
        // Every language shown contributes one " %", so counting them tells how many fitted: with
        // 12 languages and 5 shown the text has to end in "… ещё 7".
        const int shown = text.count(" %") ;
        QVERIFY2(text.endsWith(QStringLiteral("… ещё %1").arg(languages - shown)), qPrintable(text));
    }
}

void TestHelp::screenReaderNames()
{
    CWorkDir work;
    work.WriteStartProject(SmallProject());
    CScriptedPrompt prompt;
    MainWindow window;
    QCOMPARE(window.groupsTree->accessibleName(), QStringLiteral("Группы"));
    QCOMPARE(window.stringsTable->accessibleName(), QStringLiteral("Строки группы"));
    QStringList named;
    // isVisibleTo() asks whether a widget would show along with the window, so hidden fields need
    // no name. A nameless one is listed as "?" and its class, which fails the check below and
    // tells in its message what to look for.
    for (const QWidget* widget : window.findChildren<QWidget*>())
        if (widget->isVisibleTo(&window) && (widget->inherits("QLineEdit") || widget->inherits("QPlainTextEdit") || widget->inherits("QTextEdit")
                                             || widget->inherits("QComboBox")))
            named << (widget->accessibleName().isEmpty() ? QStringLiteral("?%1").arg(widget->metaObject()->className())
                                                         : widget->accessibleName());
    QVERIFY2(!named.join(' ').contains('?'), qPrintable(named.join(", ")));
    for (const char* name : {"ID", "Комментарий", "en", "Найти"})
        QVERIFY2(named.contains(QString::fromUtf8(name)), qPrintable(named.join(", ")));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
