// l10n-tool usage: the project's identifiers against a small source tree
// (tests/data/usage: a C++ file, a Lua file, a .git folder and a binary file).

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "TestFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString fixture = QStringLiteral(L10N_TEST_DATA "/usage");

struct SRun
{
    int code = -1;
    QStringList out;
    QString err;
};

SRun Tool(const QStringList& arguments, const QString& folder = QString())
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.start(L10N_TOOL, arguments);
    tool.waitForFinished(60000);
    QString out = QString::fromUtf8(tool.readAllStandardOutput());
    return SRun{tool.exitCode(), out.split('\n', Qt::SkipEmptyParts), QString::fromUtf8(tool.readAllStandardError())};
}

} // namespace

class TestUsage : public QObject
{
    Q_OBJECT

private slots:
    void lists_data();
    void lists();
    void projectPattern();
    void json();
    void refusals_data();
    void refusals();
};

void TestUsage::lists_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a quoted identifier") << QStringList()
        << QStringList{"не используется в коде: Игра: only_in_git",
                       "не используется в коде: Игра: only_in_binary",
                       "не используется в коде: Игра / Меню: menu_old",
                       "нет в проекте: menu.h (ui/menu.cpp:2)",
                       "нет в проекте: menu_new (ui/menu.cpp:7)",
                       "Файлов прочитано: 3; строк не используется в коде: 3, идентификаторов кода нет в проекте: 2."};
    QTest::newRow("the game's own call") << QStringList{"--pattern", "L\\([\"']([^\"']+)[\"']\\)"}
        << QStringList{"не используется в коде: Игра: hud-title",
                       "не используется в коде: Игра: only_in_git",
                       "не используется в коде: Игра: only_in_binary",
                       "не используется в коде: Игра / Меню: menu_old",
                       "нет в проекте: menu_new (ui/menu.cpp:7)",
                       "Файлов прочитано: 3; строк не используется в коде: 4, идентификаторов кода нет в проекте: 1."};
}

// Strings in the project's order. Hidden folders and binary files are not
// the game's code; the first
// mention names its file and line; exit status 1 when a list is not empty.
void TestUsage::lists()
{
    QFETCH(QStringList, extra);
    QFETCH(QStringList, expected);
    const SRun run = Tool(QStringList{"usage", fixture + "/game.zes", "--sources", fixture + "/src"} + extra);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.code, 1);
    QCOMPARE(run.err, QString());
}

// The project's own pattern, the first line of game.code-pattern.txt that is no comment.
void TestUsage::projectPattern()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(fixture + "/game.zes", dir.filePath("game.zes")));
    WriteFileBytes(dir.filePath("game.code-pattern.txt"), "# the game names its strings by L(\"...\")\n\nL\\(\"([^\"]+)\"\\)\n");
    const SRun run = Tool({"usage", dir.filePath("game.zes"), "--sources", fixture + "/src"});
    QCOMPARE(run.out.last(), "Файлов прочитано: 3; строк не используется в коде: 5, идентификаторов кода нет в проекте: 1.");
    QVERIFY(run.out.contains("не используется в коде: Игра: item.sword"));   // L('item.sword') has single quotes
}

// Paths given relative to the working folder name the files the same way.
void TestUsage::json()
{
    const SRun run = Tool({"usage", "game.zes", "--sources", "src", "--format", "json"}, fixture);
    QCOMPARE(run.code, 1);
    const QJsonObject root = QJsonDocument::fromJson(run.out.join('\n').toUtf8()).object();
    QCOMPARE(root.value("files").toInt(), 3);
    QCOMPARE(root.value("unused").toArray().first().toObject(),
             (QJsonObject{{"group", "Игра"}, {"key", "only_in_git"}}));
    QCOMPARE(root.value("missing").toArray().last().toObject(),
             (QJsonObject{{"key", "menu_new"}, {"file", "ui/menu.cpp"}, {"line", 7}}));
}

void TestUsage::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("invalid pattern") << QStringList{"--sources", fixture + "/src", "--pattern", "(["}
                                     << "--pattern: шаблон «([» неверен";
    QTest::newRow("no such folder") << QStringList{"--sources", fixture + "/nothing"}
                                    << "nothing: это не папка исходных текстов";
    QTest::newRow("no --sources") << QStringList() << "--sources";
}

void TestUsage::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const SRun run = Tool(QStringList{"usage", fixture + "/game.zes"} + arguments);
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QStringList());
}

QTEST_GUILESS_MAIN(TestUsage)
#include "tst_usage.moc"
