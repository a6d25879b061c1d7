// The copy of unsaved changes: written after a pause and on SIGTERM, offered
// at the next start with what differs, removed by a save or a clean close.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "Autosave.h"
#include "CDataStorage.h"
#include "EndSignals.h"
#include "MainWindow.h"
#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <csignal>
#include <cstdio>

namespace {

// Set only in the environment of the child process; main runs the editor instead of the tests when
// the project variable is there.
const char* childProject = "TST_AUTOSAVE_PROJECT";
const char* childIdle = "TST_AUTOSAVE_IDLE_MS";

QString CopyBeside(const QString& project)
{
    // The paths come in order of preference: the first lies beside the project, the second serves
    // when that one cannot be written.
    return CAutosave::RecoveryPathsOf(project).constFirst();
}

// Types a new English text of "start" into its cell and presses Enter, as the user does.
void TypeIntoStart(MainWindow& window)
{
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    window.activateWindow();
    // With "Меню" selected, row 0 is "start" and column 3 its English text.
    QWidget* cell = OpenCellEditor(window.stringsTable, 0, 3);
    // Selects the old text so that the typing replaces "Start" instead of adding to it.
    QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(cell, QStringLiteral("Let's go"));
    QTest::keyClick(cell, Qt::Key_Return);
}

// The editor of the child process: types, says so, and waits to be ended.
int RunChild(int argc, char** argv)
{
    QApplication application(argc, argv);
    CEndSignals endSignals;
    MainWindow window(qEnvironmentVariable(childProject));
    window.autosave->SetIdleInterval(qEnvironmentVariableIntValue(childIdle));
    window.WriteCopyOn(&endSignals);
    if (!QTest::qWaitForWindowActive(&window))
        window.activateWindow();
    TypeIntoStart(window);
    std::printf("typed %d\n", window.modified ? 1 : 0);
    // Output to a pipe is buffered in blocks, so without the flush the parent would wait for the
    // line until its timeout.
    std::fflush(stdout);
    return application.exec();
}

// Writes through the model, so unlike TypeIntoStart it needs neither focus nor an active window.
void EditStart(MainWindow& window, const QString& text)
{
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Меню")));
    QVERIFY(EditCell(window.stringsTable, 0, 3, text));
}

} // namespace

class TestAutosave : public QObject
{
    Q_OBJECT

private slots:
    void endedEditorIsRestored_data();
    void endedEditorIsRestored();
    void offer_data();
    void offer();
    void copyLeavesWithTheChanges_data();
    void copyLeavesWithTheChanges();
    void folderThatCannotTakeTheCopy();
};

// A real process: the editor types, is ended without a word (SIGKILL after
// the pause) or by a logout (SIGTERM at once), and the next start restores.
void TestAutosave::endedEditorIsRestored_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("idleMilliseconds");
    // 300 ms lets the idle timer write the copy soon; an hour in the other rows leaves the signal
    // as the only thing that can write it in time.
    QTest::newRow("SIGKILL after the pause") << int(SIGKILL) << 300;
    QTest::newRow("SIGTERM before it") << int(SIGTERM) << 3600 * 1000;
    QTest::newRow("SIGHUP before it") << int(SIGHUP) << 3600 * 1000;
}

// Runs this binary again as the editor, waits for its "typed" line, ends it, and then opens the
// project in this process to see what the copy brings back.
void TestAutosave::endedEditorIsRestored()
{
    QFETCH(int, signal);
    QFETCH(int, idleMilliseconds);
    CWorkDir work;
    work.WriteStartProject(SmallProject());
    const QString project = work.Path(QStringLiteral("data/strings.zes"));
    const QString copy = CopyBeside(project);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childProject), project);
    environment.insert(QString::fromLatin1(childIdle), QString::number(idleMilliseconds));
    child.setProcessEnvironment(environment);
    // Sends the child's errors to the test log and leaves standard output for the line read below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(child.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine(), 30000);
    QCOMPARE(child.readLine(), QByteArray("typed 1\n"));
    // SIGKILL cannot be handled, so the copy must be on disk first.
    if (signal == SIGKILL) {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy), 10000);
        child.kill();
    } else {
        // No copy yet: the one found later can only come from the signal.
        QVERIFY(!QFileInfo::exists(copy));
        ::kill(child.processId(), signal);
    }
    QVERIFY(child.waitForFinished(10000));
    // QProcess reports CrashExit when a signal ended the process, so a child that handled the
    // signal and then returned from main normally would fail here.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(ReadFileBytes(project), SmallProject());

    CScriptedPrompt prompt;
    // Queued before the window exists because its constructor asks the question.
    prompt.AnswerChoice(QStringLiteral("Восстановить"));
    MainWindow window(project);
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].title, QStringLiteral("Восстановление"));
    QVERIFY2(prompt.calls[0].text.startsWith("Восстановить несохранённые изменения от "), qPrintable(prompt.calls[0].text));
    QVERIFY2(prompt.calls[0].text.contains("~ start [en]: «Start» → «Let's go»"), qPrintable(prompt.calls[0].text));
    QCOMPARE(FindString(QStringLiteral("start"))->texts.value(QStringLiteral("en")), QStringLiteral("Let's go"));
    QVERIFY(window.modified);
    // The project is open under its own path, not the copy's, so Save writes the project.
    QCOMPARE(CDataStorage::GetInstance()->filePath, project);

    window.Save();
    QVERIFY(!window.modified);
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(ReadFileBytes(project).contains("en=\"Let's go\""));
}

void TestAutosave::offer_data()
{
    QTest::addColumn<QByteArray>("copyBytes");   // empty: no copy
    QTest::addColumn<QString>("answer");         // empty: no question
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<bool>("copyStays");
    QByteArray changed = SmallProject();
    changed.replace("en=\"Start\"", "en=\"Begin\"");
    QTest::newRow("no copy") << QByteArray() << "" << "Start" << false;
    QTest::newRow("copy as saved") << SmallProject() << "" << "Start" << false;
    QTest::newRow("restored") << changed << "Восстановить" << "Begin" << true;
    // The empty label is Escape here: closing the question without a choice keeps the changes.
    QTest::newRow("Escape restores") << changed << "" << "Begin" << true;
    QTest::newRow("refused") << changed << "Открыть сохранённый проект" << "Start" << false;
    // The broken copy is reported and kept, and the project opens as saved.
    QTest::newRow("unreadable") << QByteArray("<project><groups>") << "Ok" << "Start" << true;
}

void TestAutosave::offer()
{
    QFETCH(QByteArray, copyBytes);
    QFETCH(QString, answer);
    QFETCH(QString, expectedText);
    QFETCH(bool, copyStays);
    CWorkDir work;
    work.WriteStartProject(SmallProject());
    const QString project = work.Path(QStringLiteral("data/strings.zes"));
    const QString copy = CopyBeside(project);
    if (!copyBytes.isEmpty())
        WriteFileBytes(copy, copyBytes);
    CScriptedPrompt prompt;
    // Taken from the row name because an empty answer can mean both "no question" and Escape.
    const bool asked = QTest::currentDataTag() != QByteArray("no copy") && QTest::currentDataTag() != QByteArray("copy as saved");
    if (asked && answer != "Ok")
        prompt.AnswerChoice(answer);
    MainWindow window(project);
    QCOMPARE(prompt.calls.size(), asked ? 1 : 0);
    if (answer == "Ok") {
        QCOMPARE(prompt.calls[0].kind, QStringLiteral("critical"));
        QVERIFY2(prompt.calls[0].text.contains(QDir::toNativeSeparators(copy)) || prompt.calls[0].text.contains(copy),
                 qPrintable(prompt.calls[0].text));
    }
    QCOMPARE(FindString(QStringLiteral("start"))->texts.value(QStringLiteral("en")), expectedText);
    // Restored changes are not in the project file yet, so the window counts as modified and the
    // copy stays.
    QCOMPARE(window.modified, expectedText != "Start");
    QCOMPARE(QFileInfo::exists(copy), copyStays);
    QCOMPARE(ReadFileBytes(project), SmallProject());
}

void TestAutosave::copyLeavesWithTheChanges_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("save") << "save";
    QTest::newRow("undo to the saved state") << "undo";
    QTest::newRow("close without saving") << "close";
    QTest::newRow("open another project") << "open";
}

void TestAutosave::copyLeavesWithTheChanges()
{
    QFETCH(QString, end);
    CWorkDir work;
    work.WriteStartProject(SmallProject());
    WriteFileBytes(work.Path(QStringLiteral("other.zes")), SmallProject());
    const QString project = work.Path(QStringLiteral("data/strings.zes"));
    const QString copy = CopyBeside(project);
    CScriptedPrompt prompt;
    MainWindow window(project);
    EditStart(window, QStringLiteral("Begin"));
    // The edit alone writes nothing at once; WriteNow takes the place of the idle pause.
    QVERIFY(!QFileInfo::exists(copy));
    window.autosave->WriteNow();
    QVERIFY(QFileInfo::exists(copy));
    QCOMPARE(ReadFileBytes(project), SmallProject());
    QVERIFY(ReadFileBytes(copy).contains("en=\"Begin\""));

    if (end == "save") {
        window.Save();
    } else if (end == "undo") {
        window.Undo();
    } else if (end == "close") {
        prompt.AnswerButton(CPrompt::No);
        QVERIFY(window.close());
    } else {
        // Answers are used in order: first the question about unsaved changes, then the file to
        // open.
        prompt.AnswerButton(CPrompt::No);
        prompt.AnswerFile(work.Path(QStringLiteral("other.zes")));
        window.Open();
        QCOMPARE(CDataStorage::GetInstance()->filePath, work.Path(QStringLiteral("other.zes")));
    }
    QVERIFY(!QFileInfo::exists(copy));
    // Undo asks nothing; saving and closing make one call each, opening makes two.
    QCOMPARE(prompt.calls.size(), end == "undo" ? 0 : end == "open" ? 2 : 1);
}

// A folder where the copy cannot go (here a folder of the copy's own name)
// sends it to the user's data folder, where the next start finds it too.
void TestAutosave::folderThatCannotTakeTheCopy()
{
    CWorkDir work;
    work.WriteStartProject(SmallProject());
    const QString project = work.Path(QStringLiteral("data/strings.zes"));
    // A folder with this name makes the path impossible to open for writing.
    QVERIFY(QDir().mkpath(CopyBeside(project)));
    {
        // The window goes out of scope without being closed, so its copy remains; the prompt, made
        // before it, is destroyed after it.
        CScriptedPrompt prompt;
        MainWindow window(project);
        EditStart(window, QStringLiteral("Begin"));
        window.autosave->WriteNow();
        QCOMPARE(window.autosave->WrittenPath(), CAutosave::RecoveryPathsOf(project).at(1));
        QVERIFY(QFileInfo(window.autosave->WrittenPath()).isFile());
    }
    CScriptedPrompt prompt;
    prompt.AnswerChoice(QStringLiteral("Восстановить"));
    MainWindow window(project);
    // The folder beside the project is not mistaken for a copy: there is one question, about the
    // second path.
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(FindString(QStringLiteral("start"))->texts.value(QStringLiteral("en")), QStringLiteral("Begin"));
    window.Save();
    QVERIFY(!QFileInfo::exists(CAutosave::RecoveryPathsOf(project).at(1)));
}

int main(int argc, char** argv)
{
    // Comes before the QApplication below, since RunChild creates its own and a process can have
    // only one.
    if (qEnvironmentVariableIsSet(childProject))
        return RunChild(argc, argv);
    QApplication application(argc, argv);
    TestAutosave test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_autosave.moc"
