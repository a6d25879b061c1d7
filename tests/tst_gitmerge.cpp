// Project files in git: l10n-tool as the merge driver and textconv of a real
// git repository, the merge command's exit statuses and files, and the golden
// output of "diff" and "dump".

#include "CDataStorage.h"
#include "FileError.h"
#include "ListingReader.h"
#include "ProjectListing.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct SRun
{
    // Stays -1 when the program does not start, crashes or runs out of time, so such a run matches
    // none of the exit statuses the tests expect.
    int exitCode = -1;
    QString out;
    QString err;

    QString Shown() const
    {
        // Both outputs are filled in by one arg() call. With two calls, a "%3" inside the standard
        // output would be taken for a placeholder.
        return QStringLiteral("exit %1\n--- stdout\n%2--- stderr\n%3").arg(exitCode).arg(out, err);
    }
};

// Runs a program to its end and collects its output. An empty directory means the test's own
// working directory.
SRun Run(const QString& program, const QStringList& arguments, const QString& directory = QString())
{
    QProcess process;
    process.setWorkingDirectory(directory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing of the machine's own git configuration may change what the test sees.
    environment.insert(QStringLiteral("HOME"), directory.isEmpty() ? QDir::tempPath() : directory);
    // Makes git skip the system-wide configuration; the changed HOME does the same for the user's.
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    // Keeps git's messages in English, so that gitMerge can look for "CONFLICT", while the
    // character set remains UTF-8 for the Cyrillic texts.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    SRun run;
    // Covers a failed start, a crash and a run longer than 60 seconds. The caller then gets the
    // untouched result with exit code -1 and no output.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

SRun Tool(const QStringList& arguments)
{
    // L10N_TOOL must be defined by the build as a string literal, since QStringLiteral accepts
    // nothing else.
    return Run(QStringLiteral(L10N_TOOL), arguments);
}

QStringList L(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// A repository with the driver and textconv configured as the README says.
class CRepository
{
public:
    // False as soon as one step fails; the steps after it are then not run.
    bool Init()
    {
        if (!dir.isValid())
            return false;
        // git hands the configured command to a shell, so the path is quoted in case it contains
        // blanks.
        const QString tool = QStringLiteral("'%1'").arg(QStringLiteral(L10N_TOOL));
        // Ties the project files to the driver and textconv, both named l10n, that are configured
        // below. The first Commit() adds this file to the repository along with the project.
        WriteFileBytes(dir.filePath(QStringLiteral(".gitattributes")), "*.zes merge=l10n diff=l10n\n");
        // The branch is named here because gitMerge checks out "main" by name whatever git's
        // default is. A commit needs a user name and address, and no outside configuration
        // supplies them. git passes the common ancestor as %O, our version as %A and theirs as %B,
        // and takes the merged file from %A, hence the output path.
        return Git(L({"init", "-q", "-b", "main"})) && Git(L({"config", "user.name", "Test"}))
            && Git(L({"config", "user.email", "test@example.org"}))
            && Git({QStringLiteral("config"), QStringLiteral("merge.l10n.driver"),
                    tool + QStringLiteral(" merge %O %A %B --output %A")})
            && Git({QStringLiteral("config"), QStringLiteral("diff.l10n.textconv"), tool + QStringLiteral(" dump")});
    }

    // With a result the caller judges the exit code itself, and the call returns true even if git
    // fails. Without one, a non-zero exit is logged and returned as false.
    bool Git(const QStringList& arguments, SRun* result = nullptr)
    {
        const SRun run = Run(QStringLiteral("git"), arguments, dir.path());
        if (result)
            *result = run;
        else if (run.exitCode != 0)
            qWarning("git %s: %s", qPrintable(arguments.join(QLatin1Char(' '))), qPrintable(run.Shown()));
        return result || run.exitCode == 0;
    }

    // Writes the project stated as a listing and commits it.
    bool Commit(const QString& listing, const QString& message)
    {
        // The project is built from the listing alone, not from the file already in the
        // repository.
        CDataStorage project;
        ReadListing(listing, project);
        SFileError error;
        if (!project.SaveProject(Project(), &error)) {
            qWarning("%s", qPrintable(error.ToText()));
            return false;
        }
        // git refuses a commit without changes, so each listing has to differ from the one
        // committed before it on the branch.
        return Git(L({"add", "-A"})) && Git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
    }

    QString Project() const { return dir.filePath(QStringLiteral("strings.zes")); }

private:
    QTemporaryDir dir;
};

// The common ancestor of every merge row. The indentation is only for reading: each use passes the
// text through Trimmed().
const char* const kBase = R"(
    языки: en, ru
    группа: Игра
    группа: Игра / Меню
    группа: Игра / Диалоги
    строка: Игра / Меню: start
    start [en]: Start
    start [ru]: Начать
    строка: Игра / Меню: exit
    exit [en]: Exit
    строка: Игра / Диалоги: hello
    hello [en]: Hello
)";

// Tests compare listings rather than file bytes, so an expected result can be written down as
// text. An unreadable file gives a marker, which then shows up in the comparison.
QString Listing(const QString& path)
{
    CDataStorage project;
    if (!project.OpenProject(path))
        return QStringLiteral("<unreadable>");
    return ListProject(project).join(QLatin1Char('\n'));
}

// Removes the indentation and blank lines of the raw literals, so they can be compared with the
// joined lines that Listing() returns.
QString Trimmed(const char* listing)
{
    QStringList lines;
    for (const QString& line : QString::fromUtf8(listing).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestGitMerge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void gitMerge_data();
    void gitMerge();
    void gitDiffShowsFields();
    void mergeCommand_data();
    void mergeCommand();
    void golden_data();
    void golden();

private:
    // Shared by all rows of mergeCommand, which therefore writes its files again for every row.
    QTemporaryDir tmp;
};

// When a check fails here, QTest runs none of the test functions, so a missing tool or git is
// reported once and not by every row.
void TestGitMerge::initTestCase()
{
    QVERIFY(tmp.isValid());
    QVERIFY2(QFile::exists(QStringLiteral(L10N_TOOL)), L10N_TOOL);
    QVERIFY2(Run(QStringLiteral("git"), L({"--version"})).exitCode == 0, "git is needed");
}

void TestGitMerge::gitMerge_data()
{
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    // True when git merge is to exit with 0. The expected listing is checked in both cases, since
    // a conflict must leave a readable project as well.
    QTest::addColumn<bool>("clean");
    QTest::addColumn<QString>("expected");

    // Our side changes the text of exit; theirs changes start and adds the group Титры with
    // credits. No string is changed by both, so the result holds all of it.
    QTest::newRow("different strings of one group, and a group added") << Trimmed(R"(
        языки: en, ru
        группа: Игра
        группа: Игра / Меню
        группа: Игра / Диалоги
        строка: Игра / Меню: start
        start [en]: Start
        start [ru]: Начать
        строка: Игра / Меню: exit
        exit [en]: Quit
        строка: Игра / Диалоги: hello
        hello [en]: Hello
    )") << Trimmed(R"(
        языки: en, ru
        группа: Игра
        группа: Игра / Меню
        группа: Игра / Диалоги
        группа: Игра / Титры
        строка: Игра / Меню: start
        start [en]: Start game
        start [ru]: Начать
        строка: Игра / Меню: exit
        exit [en]: Exit
        строка: Игра / Диалоги: hello
        hello [en]: Hello
        строка: Игра / Титры: credits
        credits [en]: Credits
    )") << true << Trimmed(R"(
        языки: en, ru
        группа: Игра
        группа: Игра / Меню
        группа: Игра / Диалоги
        группа: Игра / Титры
        строка: Игра / Меню: start
        start [en]: Start game
        start [ru]: Начать
        строка: Игра / Меню: exit
        exit [en]: Quit
        строка: Игра / Диалоги: hello
        hello [en]: Hello
        строка: Игра / Титры: credits
        credits [en]: Credits
    )");
    const QString base = Trimmed(kBase);
    // Replaces every occurrence, so renaming a group changes its own line and the lines of its
    // strings together.
    auto edit = [&](const char* from, const char* to) {
        QString edited = base;
        edited.replace(U(from), U(to));
        return edited;
    };
    // Both texts end up inside the one string, between markers. The doubled backslash puts a
    // backslash and an n into the listing, its notation for a line break within a text.
    QTest::newRow("one text changed differently")
        << edit("exit [en]: Exit", "exit [en]: Quit") << edit("exit [en]: Exit", "exit [en]: Leave") << false
        << edit("exit [en]: Exit", "exit [en]: <<<<<<< ours\\nQuit\\n=======\\nLeave\\n>>>>>>> theirs");
    // The two additions become one string bye with a conflict in its text, not two strings with
    // the same identifier.
    QTest::newRow("the same identifier added on both sides")
        << edit("hello [en]: Hello", "hello [en]: Hello\nстрока: Игра / Диалоги: bye\nbye [en]: Bye")
        << edit("hello [en]: Hello", "hello [en]: Hello\nстрока: Игра / Диалоги: bye\nbye [en]: Goodbye") << false
        << edit("hello [en]: Hello",
                "hello [en]: Hello\nстрока: Игра / Диалоги: bye\nbye [en]: <<<<<<< ours\\nBye\\n=======\\nGoodbye\\n>>>>>>> theirs");
    // The changed text survives the deletion, but the merge still counts as a conflict. No markers
    // are written.
    QTest::newRow("deleted on one side, changed on the other")
        << edit("строка: Игра / Диалоги: hello\nhello [en]: Hello", "") << edit("hello [en]: Hello", "hello [en]: Hi")
        << false << edit("hello [en]: Hello", "hello [en]: Hi");
    const char* const exit = "строка: Игра / Меню: exit\nexit [en]: Exit";
    // An identifier has no room for both names, so ours, quit, is kept and the conflict is only
    // reported.
    QTest::newRow("an identifier renamed differently on both sides")
        << edit(exit, "строка: Игра / Меню: quit\nquit [en]: Exit")
        << edit(exit, "строка: Игра / Меню: leave\nleave [en]: Exit") << false
        << edit(exit, "строка: Игра / Меню: quit\nquit [en]: Exit");
    // Ours renames Диалоги to Титры while theirs adds a Титры with credits. Expected is their
    // state: Диалоги keeps its name, and the two groups are not merged into one.
    QTest::newRow("a group renamed to the name of a group the other side added")
        << edit("Игра / Диалоги", "Игра / Титры")
        << edit("hello [en]: Hello", "hello [en]: Hello\nстрока: Игра / Титры: credits")
               .replace(U("группа: Игра / Диалоги"), U("группа: Игра / Диалоги\nгруппа: Игра / Титры"))
        << false
        << edit("hello [en]: Hello", "hello [en]: Hello\nстрока: Игра / Титры: credits")
               .replace(U("группа: Игра / Диалоги"), U("группа: Игра / Диалоги\nгруппа: Игра / Титры"));
    // The language stays in the project with the edited text «Пуск», so the other side's work is
    // not lost.
    QTest::newRow("a language removed on one side whose texts the other edited")
        << edit("языки: en, ru", "языки: en") << edit("start [ru]: Начать", "start [ru]: Пуск") << false
        << edit("start [ru]: Начать", "start [ru]: Пуск");
    // The group is followed through its rename: bye, added under Диалоги, ends up in Беседы, and
    // nothing conflicts.
    QTest::newRow("a group renamed on one side, a string added to it on the other")
        << edit("Игра / Диалоги", "Игра / Беседы")
        << edit("hello [en]: Hello", "hello [en]: Hello\nстрока: Игра / Диалоги: bye\nbye [en]: Bye") << true
        << edit("hello [en]: Hello", "hello [en]: Hello\nстрока: Игра / Диалоги: bye\nbye [en]: Bye")
               .replace(U("Игра / Диалоги"), U("Игра / Беседы"));
}

void TestGitMerge::gitMerge()
{
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(bool, clean);
    QFETCH(QString, expected);

    CRepository repository;
    QVERIFY(repository.Init());
    // The order of commits sets the roles: the base is on main, their version on a branch started
    // from it, ours on main again. Merging that branch then makes the current file ours.
    QVERIFY(repository.Commit(Trimmed(kBase), QStringLiteral("base")));
    QVERIFY(repository.Git(L({"checkout", "-q", "-b", "theirs"})));
    QVERIFY(repository.Commit(theirs, QStringLiteral("theirs")));
    QVERIFY(repository.Git(L({"checkout", "-q", "main"})));
    QVERIFY(repository.Commit(ours, QStringLiteral("ours")));

    SRun merge;
    // The result is passed because a conflict is expected in some rows; --no-edit keeps git from
    // opening an editor for the merge commit.
    repository.Git(L({"merge", "--no-edit", "theirs"}), &merge);
    QVERIFY2((merge.exitCode == 0) == clean, qPrintable(merge.Shown()));
    // "CONFLICT" comes from git itself on standard output, the line with «конфликт» from the
    // driver on standard error. Both must reach the user.
    if (!clean)
        QVERIFY2(merge.out.contains(QStringLiteral("CONFLICT")) && merge.err.contains(QStringLiteral("конфликт: ")),
                 qPrintable(merge.Shown()));
    // The merged file, markers and all, is a project the store opens.
    const QString got = Listing(repository.Project());
    QString why;
    QVERIFY2(SameBytes(got.toUtf8(), expected.toUtf8(), &why), qPrintable(why));

    const SRun check = Tool({QStringLiteral("check"), repository.Project()});
    // Unresolved markers are an error of check, so a CI run stops at them.
    const bool markers = expected.contains(QStringLiteral("<<<<<<< ours"));
    QVERIFY2(check.exitCode == (markers ? 1 : 0), qPrintable(check.Shown()));
}

void TestGitMerge::gitDiffShowsFields()
{
    CRepository repository;
    QVERIFY(repository.Init());
    const QString base = Trimmed(kBase);
    QVERIFY(repository.Commit(base, QStringLiteral("base")));
    QVERIFY(repository.Commit(QString(base).replace(U("exit [en]: Exit"), U("exit [en]: Quit")), QStringLiteral("edit")));
    SRun diff;
    QVERIFY(repository.Git(L({"diff", "HEAD~1", "HEAD"}), &diff));
    // The leading line break and the adjacent lines show a diff of the listing, one line per
    // field, which a diff of the stored file would not give.
    QVERIFY2(diff.out.contains(U("\n-exit [en]: Exit\n+exit [en]: Quit\n")), qPrintable(diff.Shown()));
}

void TestGitMerge::mergeCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expectedFile"); // what OUT (or stdout) holds afterwards, a fixture name
    // Left empty where nothing is expected: every text contains the empty string, so the check
    // then passes.
    QTest::addColumn<QString>("errHas");

    // The words starting with @ are replaced by paths in mergeCommand(). The three files stand in
    // the order base, ours, theirs, as in the configured driver.
    QTest::newRow("unchanged copies give the same bytes")
        << L({"@before", "@before", "@before", "--output", "@out"}) << 0 << U("before.zes") << QString();
    QTest::newRow("to standard output") << L({"@before", "@before", "@before"}) << 0 << U("before.zes") << QString();
    QTest::newRow("one side changed: that side, byte for byte")
        << L({"@before", "@before", "@after", "--output", "@out"}) << 0 << U("after.zes") << QString();
    QTest::newRow("the same change on both sides")
        << L({"@before", "@after", "@after", "--output", "@out"}) << 0 << U("after.zes") << QString();
    // Exit status 2 means that an input could not be read, unlike 1 for conflicts. "previous" is
    // no fixture but the text that the output file holds before the run.
    QTest::newRow("an unreadable side leaves the output alone")
        << L({"@before", "@before", "@missing", "--output", "@out"}) << 2 << U("previous") << U("missing.zes: файл не найден");
    QTest::newRow("a side that is no project leaves the output alone")
        << L({"@before", "@notproject", "@before", "--output", "@out"}) << 2 << U("previous") << U("not-xml.xml, строка 1, столбец 1");
    // No expected file here: this row checks the exit status and the message only.
    QTest::newRow("conflicts: exit 1 and a line each")
        << L({"@before", "@after", "@changed", "--output", "@out"}) << 1 << QString()
        << U("конфликт: Игра / Главное меню: menu_start [en]: текст изменён в обеих ветках по-разному");
}

void TestGitMerge::mergeCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expectedFile);
    QFETCH(QString, errHas);

    const QString out = tmp.filePath(QStringLiteral("out.zes"));
    // Written before each row, so a result left by an earlier row cannot pass for this one's.
    WriteFileBytes(out, "previous");
    const QString changed = tmp.filePath(QStringLiteral("changed.zes"));
    // A third version: after.zes with "Start game" turned into "Begin". Merged against after.zes,
    // it changes the same text in a different way.
    WriteFileBytes(changed, ReadFileBytes(TestData(QStringLiteral("merge/after.zes"))).replace("Start game", "Begin"));
    QStringList expanded{QStringLiteral("merge")};
    // Taken by value, since replace() changes the string in place and the row's own list is still
    // needed below.
    for (QString argument : arguments)
        expanded << argument.replace(QStringLiteral("@before"), TestData(QStringLiteral("merge/before.zes")))
                        .replace(QStringLiteral("@after"), TestData(QStringLiteral("merge/after.zes")))
                        .replace(QStringLiteral("@changed"), changed)
                        .replace(QStringLiteral("@missing"), tmp.filePath(QStringLiteral("missing.zes")))
                        .replace(QStringLiteral("@notproject"), TestData(QStringLiteral("tool/not-xml.xml")))
                        .replace(QStringLiteral("@out"), out);
    const SRun run = Tool(expanded);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.Shown()));
    QVERIFY2(run.err.contains(errHas), qPrintable(run.Shown()));
    if (expectedFile.isEmpty())
        return;
    // Without --output the merged project goes to standard output.
    const QByteArray got = arguments.contains(QStringLiteral("--output")) ? ReadFileBytes(out) : run.out.toUtf8();
    const QByteArray expected = expectedFile == QStringLiteral("previous")
        ? QByteArray("previous") : ReadFileBytes(TestData(QStringLiteral("merge/") + expectedFile));
    QString why;
    QVERIFY2(SameBytes(got, expected, &why), qPrintable(why));
}

void TestGitMerge::golden_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("golden");
    // The exit status tells whether the projects differ, 1 for yes and 0 for no, as with the usual
    // diff command; it is no sign of failure.
    QTest::newRow("diff") << L({"diff", "before.zes", "after.zes"}) << 1 << U("diff.txt");
    // Equal projects must print nothing at all, hence the empty golden name.
    QTest::newRow("diff of equal projects") << L({"diff", "after.zes", "after.zes"}) << 0 << QString();
    QTest::newRow("dump") << L({"dump", "after.zes"}) << 0 << U("dump.txt");
    QTest::newRow("diff of states") << L({"diff", "states-before.zes", "states-after.zes"}) << 1
                                    << U("states-diff.txt");
    QTest::newRow("dump of states") << L({"dump", "states-after.zes"}) << 0 << U("states-dump.txt");
}

void TestGitMerge::golden()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, golden);
    // Starts at 1 because the first argument is the command; the rest are fixture names.
    for (int i = 1; i < arguments.size(); ++i)
        arguments[i] = TestData(QStringLiteral("merge/") + arguments[i]);
    const SRun run = Tool(arguments);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.Shown()));
    const QByteArray expected = golden.isEmpty() ? QByteArray() : ReadFileBytes(TestData(QStringLiteral("merge/") + golden));
    QString why;
    QVERIFY2(SameBytes(run.out.toUtf8(), expected, &why), qPrintable(why));
}

// Files and child processes need no display, so a plain core application is enough.
QTEST_GUILESS_MAIN(TestGitMerge)
#include "tst_gitmerge.moc"
