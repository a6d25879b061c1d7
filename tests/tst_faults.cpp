// Every way writing a file can fail: whatever happens to the target, its
// directory or the disk, the file that was there stays as it was, the project in
// memory is untouched, the caller gets the reason, and a failure never reads as
// success. The same cases run for the project file, the game XML and the workbook.

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "ProjectDump.h"
#include "RecordedProgress.h"
#include "TestFiles.h"
#include "XmlWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The first three run in the cases that use AddWriterRows or list them by hand. Xlsx and Csv take
// part only in attributesKept and progressAndStop, so a new writer has to be added to the row
// lists as well as here.
enum class EWriter { Project, Game, Excel, Xlsx, Csv };

// One entry point for all writers, so that a case can be written once and take the writer from its
// data row. The result and the error are passed on as the writer gave them. The pointers from
// FindFileFormat are used unchecked, so both format names must stay registered.
bool Write(CDataStorage& store, EWriter writer, const QString& path, SFileError* error)
{
    switch (writer) {
    case EWriter::Project: return store.SaveProject(path, error);
    case EWriter::Game: return store.WriteGameXML(path, error);
    case EWriter::Excel: return store.WriteExcelXML(path, error);
    case EWriter::Xlsx: return FindFileFormat(QStringLiteral("xlsx"))->write(store, path, QString(), error);
    case EWriter::Csv: return FindFileFormat(QStringLiteral("csv"))->write(store, path, QString(), error);
    }
    // Reached only by a value outside the enumeration. The switch has no default, which lets a
    // compiler warn when a new writer is not handled. The error stays untouched here.
    return false;
}

// Adds one value per row, so the calling _data function must have added exactly one column, an
// EWriter, beforehand. The place only goes into the row name and is read as Latin-1.
void AddWriterRows(const char* place)
{
    QTest::newRow(qPrintable(QStringLiteral("project, %1").arg(QLatin1String(place)))) << EWriter::Project;
    QTest::newRow(qPrintable(QStringLiteral("game xml, %1").arg(QLatin1String(place)))) << EWriter::Game;
    QTest::newRow(qPrintable(QStringLiteral("workbook, %1").arg(QLatin1String(place)))) << EWriter::Excel;
}

// A project whose every file is far larger than the 64 KiB disk of the
// disk-full case. Every third string has no text in "ru" yet, so that a writer
// that fills in texts before it knows the file was written shows up.
void BuildProject(CDataStorage& store, int strings)
{
    // Assigns a fresh root without looking at the old one, which is why Prepare clears the store
    // before calling this.
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Игра");
    SGroup* menu = AddGroup(store.rootGroup, QStringLiteral("Меню"));
    for (int i = 0; i < strings; ++i) {
        // Odd numbers go into the menu and even ones into the root, so both levels of the tree
        // have strings. The English text holds <, &, " and >, which makes the XML writers escape
        // in every string.
        SElement* element = AddString(
            store, i % 2 ? menu : store.rootGroup, QStringLiteral("key_%1").arg(i),
            QStringLiteral("комментарий"),
            {{QStringLiteral("en"), QStringLiteral("Text number %1 <&\"> ").arg(i).repeated(8)}});
        // Numbers 0, 3, 6 and so on stay without a Russian text; 1, 2, 4 and 5 get one. The line
        // break inside it has to survive writing too.
        if (i % 3)
            element->texts.insert(QStringLiteral("ru"), QStringLiteral("Строка\nномер %1").arg(i).repeated(8));
    }
}

// Stands for the previous content of a target. Cases compare against it byte for byte, so even a
// truncated or partly overwritten file is noticed.
const QByteArray kOldBytes = QByteArrayLiteral("<project>the file that was there</project>\n");

// What the user's data consists of: the project, and which file it belongs to.
QString StoreState(const CDataStorage& store)
{
    // The path is part of the state because a failed save must not make the project belong to the
    // file it could not write.
    return DescribeProject(store) + QStringLiteral("file: ") + store.filePath;
}

// Mounts a tmpfs for the test and unmounts it when the test ends. Only root
// may mount; anyone else gets a reason to skip.
class CTmpfs
{
public:
    // Returns false with a reason in why, which callers turn into a skip. The directory must exist
    // already, and anything in it is hidden while the mount lasts.
    bool Mount(const QString& dir, const QString& options, QString* why)
    {
        if (geteuid() != 0) {
            *why = QStringLiteral("needs root to mount a tmpfs");
            return false;
        }
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                     QStringLiteral("tmpfs"), dir});
        // waitForFinished is also false when the mount program could not be started or took too
        // long, so the exit code is looked at only after a finished run.
        if (!mount.waitForFinished() || mount.exitCode() != 0) {
            *why = QStringLiteral("mount failed: ") + QString::fromLocal8Bit(mount.readAllStandardError());
            return false;
        }
        // Set only after a successful mount. An empty value tells the destructor that there is
        // nothing to unmount.
        mounted = dir;
        return true;
    }
    // Needs a successful Mount first, since it works on the directory remembered there. Passing
    // "ro" gives the option "remount,ro", which keeps the files already written.
    bool Remount(const QString& options)
    {
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-o"), QStringLiteral("remount,") + options, mounted}) == 0;
    }
    // Runs on every way out of a test function, including the early returns of QVERIFY and QSKIP.
    // The object must be declared after the QTemporaryDir that holds the mount point: it is then
    // destroyed first, and the directory is unmounted before its tree is removed.
    ~CTmpfs()
    {
        if (!mounted.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {mounted});
    }

private:
    QString mounted;
};

// Hidden is needed to see temporary files whose names start with a dot. System is needed for
// FIFOs, devices and dangling links, which QDir otherwise leaves out on Unix.
QStringList Entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Runs `write` as a user whom permissions bind: as itself, or, for root, in a
// child process that has become "nobody". The reason of a failure comes back.
bool AsUnprivilegedUser(const std::function<bool(QString*)>& write, QString* why)
{
    if (geteuid() != 0)
        return write(why);
    // The child works on its own copy of memory, so nothing it stores in the project or in a
    // string reaches the parent. The reason travels through this pipe and the verdict through the
    // exit code.
    int channel[2];
    if (pipe(channel) != 0)
        return *why = QStringLiteral("pipe failed"), false;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        QString reason;
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. The && chain also makes sure that the write is not attempted with root's rights
        // when one of these steps fails.
        const bool ok = setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0 && write(&reason);
        // Sent as UTF-8 and decoded the same way by the parent. The system call below needs its
        // leading :: because the parameter named write hides it.
        const QByteArray bytes = reason.toUtf8();
        (void)!::write(channel[1], bytes.constData(), size_t(bytes.size()));
        // Ends the child at once. A normal return would carry on with the test run in a second
        // process, and exit() would run cleanup handlers and flush buffers inherited from the
        // parent.
        _exit(ok ? 0 : 1);
    }
    // The parent must drop its own writing end, or the read loop would never see the end of the
    // data.
    close(channel[1]);
    QByteArray reason;
    char buffer[512];
    // Reads until the child's end is closed, in pieces of up to 512 bytes. This comes before
    // waitpid because a child with more to say than the pipe holds would block, and each process
    // would wait for the other.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        reason.append(buffer, int(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    *why = QString::fromUtf8(reason);
    // A child killed by a signal has not exited normally, so a crash in the writer counts as a
    // failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Has to stand at global scope, outside the unnamed namespace, and before the first addColumn or
// QFETCH that uses the type.
Q_DECLARE_METATYPE(EWriter)

class TestFaults : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and only supplies the path of the opened project. The
    // targets of the cases lie in a temporary directory of their own.
    QTemporaryDir dir;
    CDataStorage store;
    // The state that VerifyRefused expects to find again. A case that changes the store after
    // Prepare must take it anew, as changedBeforeSave and refusedBuildLeavesNothing do.
    QString before;

    // Gives each case a known project regardless of what the previous one did to the shared store.
    // The file path is set to a name that is not a target of any case, so a failed write that took
    // over the target's path shows up in the comparison. The snapshot comes last, when everything
    // is in place.
    void Prepare(int strings = 40)
    {
        store.Clear();
        BuildProject(store, strings);
        store.filePath = dir.filePath(QStringLiteral("opened.zes"));
        before = StoreState(store);
    }

    // The common verdict of every failing case.
    void VerifyRefused(bool ok, const SFileError& error, const QString& path)
    {
        // A failing check in this helper returns only from the helper. The test is marked as
        // failed, but the calling function runs on, so callers must not rely on these checks
        // having passed.
        QVERIFY2(!ok, "a write that cannot have happened was reported as success");
        QVERIFY2(!error.reason.isEmpty(), "the failure carries no reason");
        // The path must come back as the caller gave it: saveThroughSymlink expects the link here,
        // not the file behind it.
        QCOMPARE(error.file, path);
        QVERIFY(error.ToText().contains(QDir::toNativeSeparators(path)));
        QCOMPARE(StoreState(store), before);
    }

private slots:
    // Qt Test calls this before every data row, so no case runs when the temporary directory could
    // not be made.
    void init() { QVERIFY(dir.isValid()); }

    void unwritableTarget_data()
    {
        QTest::addColumn<EWriter>("writer");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("reason"); // a pattern of the system's reason, in Russian
        // The second value of a pair is a regular expression, hence the escaped plus sign. The
        // read-only case allows two reasons because it is set up in two ways: as a read-only mount
        // for root and through permissions for other users.
        const QVector<QPair<const char*, const char*>> places = {
            {"missing directory", "нет такого файла или папки"},
            {"file as directory", "часть пути не является папкой"},
            {"target is a directory", "это папка, а не файл"},
            {"read-only directory and file", "только для чтения|нет прав на запись"},
            {"name longer than the system allows", "слишком длинное имя файла"},
            {"name the system's encoding cannot carry", "U\\+FFFD.*кодировке системы"},
        };
        // Six places times three writers give 18 rows. Names are plain ASCII, while the patterns
        // hold Russian text and must be decoded as UTF-8.
        for (const auto& place : places) {
            const QString name = QString::fromLatin1(place.first);
            const QString reason = QString::fromUtf8(place.second);
            QTest::newRow(qPrintable(QStringLiteral("project, %1").arg(name))) << EWriter::Project << name << reason;
            QTest::newRow(qPrintable(QStringLiteral("game xml, %1").arg(name))) << EWriter::Game << name << reason;
            QTest::newRow(qPrintable(QStringLiteral("workbook, %1").arg(name))) << EWriter::Excel << name << reason;
        }
    }
    void unwritableTarget()
    {
        QFETCH(EWriter, writer);
        QFETCH(QString, place);
        QFETCH(QString, reason);
        QTemporaryDir local;
        QString path;
        QString keep; // a file whose bytes must survive
        // Stays unmounted in all cases but the read-only one under root. It is declared after
        // local so that it is unmounted before local is removed.
        CTmpfs tmpfs;
        if (place == QLatin1String("missing directory")) {
            path = local.filePath(QStringLiteral("no/such/dir/out.xml"));
        } else if (place == QLatin1String("file as directory")) {
            keep = local.filePath(QStringLiteral("plain-file"));
            WriteFileBytes(keep, kOldBytes);
            // Uses the plain file as if it were a folder. That file is also the one whose bytes
            // are checked afterwards.
            path = keep + QStringLiteral("/out.xml");
        } else if (place == QLatin1String("target is a directory")) {
            path = local.filePath(QStringLiteral("out.xml"));
            QVERIFY(QDir().mkpath(path));
            // A file inside keeps the directory from being empty, so it cannot simply be removed
            // or replaced, and its bytes show that the content was left alone.
            keep = path + QStringLiteral("/inside");
            WriteFileBytes(keep, kOldBytes);
        } else if (place == QLatin1String("name longer than the system allows")) {
            // Linux file systems commonly allow 255 bytes in one name; 256 ASCII letters are one
            // byte too many.
            path = local.filePath(QString(256, QLatin1Char('n')));
        } else if (place == QLatin1String("name the system's encoding cannot carry")) {
            // What a file dialog or the command line makes of a name byte that is not UTF-8.
            path = local.filePath(QStringLiteral("out\uFFFD.xml"));
        } else {
            const QString target = local.filePath(QStringLiteral("ro"));
            QVERIFY(QDir().mkpath(target));
            path = target + QStringLiteral("/out.xml");
            keep = path;
            if (geteuid() == 0) {
                // Permissions do not bind root; a read-only mount does.
                QString why;
                if (!tmpfs.Mount(target, QStringLiteral("size=64k"), &why))
                    QSKIP(qPrintable(why));
                // The file has to be written between the two mounts: before the first it would be
                // hidden, after the second it could no longer be made.
                WriteFileBytes(keep, kOldBytes);
                QVERIFY(tmpfs.Remount(QStringLiteral("ro")));
            } else {
                // Here too the file comes first. Then it loses its write permission, and the
                // folder loses the right to take new entries.
                WriteFileBytes(keep, kOldBytes);
                QVERIFY(QFile::setPermissions(keep, QFile::ReadOwner));
                QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ExeOwner));
            }
        }
        Prepare();
        SFileError error;
        const bool ok = Write(store, writer, path, &error);
        VerifyRefused(ok, error, path);
        QVERIFY2(error.reason.contains(QRegularExpression(reason)), qPrintable(error.reason));
        if (!keep.isEmpty())
            QCOMPARE(ReadFileBytes(keep), kOldBytes);
        QVERIFY2(Entries(local.path()).size() <= 2, qPrintable(Entries(local.path()).join(QLatin1Char(' '))));
        // Gives the folder its write permission back, as QTemporaryDir could not delete the file
        // in it otherwise.
        if (place.startsWith(QLatin1String("read-only")) && geteuid() != 0)
            QFile::setPermissions(QFileInfo(path).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void diskFull_data()
    {
        QTest::addColumn<EWriter>("writer");
        AddWriterRows("64 KiB disk");
    }
    void diskFull()
    {
        QFETCH(EWriter, writer);
        QTemporaryDir local;
        const QString disk = local.filePath(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(disk));
        // A file system of its own confines the lack of space to this directory; the real disk is
        // not filled.
        CTmpfs tmpfs;
        QString why;
        if (!tmpfs.Mount(disk, QStringLiteral("size=64k"), &why))
            QSKIP(qPrintable(why));
        const QString path = disk + QStringLiteral("/out.xml");
        WriteFileBytes(path, kOldBytes);
        // The English texts alone outgrow the disk: 10 strings of 8×19 characters, 90 of 8×20 and
        // 300 of 8×21 make 66,320, against 65,536 bytes. Lowering the count could let a write
        // succeed.
        Prepare(400);
        SFileError error;
        const bool ok = Write(store, writer, path, &error);
        VerifyRefused(ok, error, path);
        QVERIFY2(error.reason.contains(QStringLiteral("на диске нет места")), qPrintable(error.reason));
        QCOMPARE(ReadFileBytes(path), kOldBytes);
        // A partly written temporary file left behind would show here, and would go on taking up
        // the space.
        QCOMPARE(Entries(disk), QStringList{QStringLiteral("out.xml")});
    }

    // The file the project was opened from changes behind the editor's back;
    // the next plain save either writes the whole project or fails cleanly.
    void changedBeforeSave_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("saved");
        QTest::newRow("deleted") << QStringLiteral("deleted") << true;
        QTest::newRow("replaced by another file") << QStringLiteral("file") << true;
        QTest::newRow("replaced by a directory") << QStringLiteral("directory") << false;
        QTest::newRow("directory removed") << QStringLiteral("parent") << false;
    }
    void changedBeforeSave()
    {
        QFETCH(QString, change);
        QFETCH(bool, saved);
        QTemporaryDir local;
        const QString folder = local.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/strings.zes");
        Prepare();
        // Saving and opening again ties the store to a real file. The snapshot is taken after
        // that, since the state now holds this path and not the one Prepare set.
        QVERIFY(store.SaveProject(path));
        SFileError error;
        QVERIFY(store.OpenProject(path, &error));
        before = StoreState(store);
        QByteArray expected;
        // Taken before the file is touched, so the later comparison is with the project as it was
        // opened.
        QVERIFY(store.SerializeProject(&expected, &error));

        if (change == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(path));
        } else if (change == QLatin1String("file")) {
            QVERIFY(QFile::remove(path));
            WriteFileBytes(path, kOldBytes);
        } else if (change == QLatin1String("directory")) {
            QVERIFY(QFile::remove(path));
            // The subfolder makes the new directory non-empty, so that a rename cannot replace it.
            QVERIFY(QDir().mkpath(path + QStringLiteral("/sub")));
        } else {
            QVERIFY(QDir(folder).removeRecursively());
        }
        // No path is given, so the target is the project's own file; the checks below look for it
        // at path.
        const bool ok = store.SaveProject(QString(), &error);
        if (saved) {
            QVERIFY2(ok, qPrintable(error.ToText()));
            // The reason is reused here as the place for SameBytes to describe a difference, not
            // as a message of the save.
            QVERIFY2(SameBytes(ReadFileBytes(path), expected, &error.reason), qPrintable(error.reason));
        } else {
            VerifyRefused(ok, error, path);
            // The directory must still stand where the file was, and after removal of the whole
            // folder no directory may have appeared under that name.
            QCOMPARE(QFileInfo(path).isDir(), change == QLatin1String("directory"));
        }
    }

    // The same changes while the bytes are being written: the shared writer
    // must still either commit the whole document or report the failure.
    void changedDuringWrite_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("saved");
        QTest::newRow("target deleted") << QStringLiteral("deleted") << true;
        QTest::newRow("target replaced by a file") << QStringLiteral("file") << true;
        QTest::newRow("target replaced by a directory") << QStringLiteral("directory") << false;
        QTest::newRow("directory removed") << QStringLiteral("parent") << false;
    }
    void changedDuringWrite()
    {
        QFETCH(QString, change);
        QFETCH(bool, saved);
        QTemporaryDir local;
        const QString folder = local.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/out.xml");
        WriteFileBytes(path, kOldBytes);
        const QString text = QStringLiteral("x").repeated(3 << 20); // more than one chunk
        // Changes the disk from inside the build callback. The large element comes first, so that
        // output is under way by then, and a small one follows, so that writing has to continue
        // after the change.
        auto build = [&](CXmlWriter& out, SFileError*) {
            out.StartElement(QLatin1String("a"));
            out.Attribute(QLatin1String("v"), text);
            out.EndElement();
            if (change == QLatin1String("deleted")) {
                QFile::remove(path);
            } else if (change == QLatin1String("file")) {
                QFile::remove(path);
                WriteFileBytes(path, QByteArrayLiteral("someone else"));
            } else if (change == QLatin1String("directory")) {
                QFile::remove(path);
                QDir().mkpath(path + QStringLiteral("/sub"));
            } else {
                QDir(folder).removeRecursively();
            }
            // The ending <b/> checked below comes from here, which proves that output after the
            // change also arrived.
            out.StartElement(QLatin1String("b"));
            out.EndElement();
            return true;
        };
        SFileError error;
        const bool ok = WriteXmlFile(path, build, &error);
        if (saved) {
            QVERIFY2(ok, qPrintable(error.ToText()));
            const QByteArray written = ReadFileBytes(path);
            QVERIFY(written.startsWith("<a v=\"xxx"));
            QVERIFY(written.endsWith("<b/>\n"));
            // Beside the text there are 6 characters in <a v=", 3 in "/>, a line break, and 5 in
            // <b/> with its line break: 15 in all. An exact size rules out lost or doubled chunks
            // in the middle, which the checks of the two ends would miss.
            QCOMPARE(written.size(), text.size() + 15);
        } else {
            QVERIFY2(!ok, "a file that was never committed was reported as written");
            QVERIFY(!error.reason.isEmpty());
            QCOMPARE(error.file, path);
            QCOMPARE(QFileInfo(path).isDir(), change == QLatin1String("directory"));
        }
    }

    // A project kept behind a symbolic link (a shared folder, a checkout) stays
    // behind it: the save writes the file the link names and keeps the link.
    void saveThroughSymlink_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to a file") << false;
        QTest::newRow("dangling link") << true;
    }
    void saveThroughSymlink()
    {
        QFETCH(bool, dangling);
        QTemporaryDir local;
        // The folder "gone" is never made, so in the dangling case there is no place to create the
        // file and the save has to fail.
        const QString real = local.filePath(dangling ? QStringLiteral("gone/real.zes") : QStringLiteral("real.zes"));
        const QString link = local.filePath(QStringLiteral("link.zes"));
        if (!dangling)
            WriteFileBytes(real, kOldBytes);
        QVERIFY(QFile::link(real, link));
        Prepare();
        SFileError error;
        const bool ok = store.SaveProject(link, &error);
        // Checked ahead of the branch because it holds for both outcomes. A save that renamed a
        // new file over the link would have turned it into a regular file.
        QCOMPARE(QFileInfo(link).symLinkTarget(), real);
        if (dangling) {
            VerifyRefused(ok, error, link);
            return;
        }
        QVERIFY2(ok, qPrintable(error.ToText()));
        QByteArray expected;
        QVERIFY(store.SerializeProject(&expected, &error));
        QVERIFY2(SameBytes(ReadFileBytes(real), expected, &error.reason), qPrintable(error.reason));
    }

    // A writable file in a folder that takes no new file (the temporary file of
    // the atomic replace cannot be made there) is still written, in place.
    void writtenInPlace_data()
    {
        QTest::addColumn<EWriter>("writer");
        AddWriterRows("folder not writable");
    }
    void writtenInPlace()
    {
        QFETCH(EWriter, writer);
        QTemporaryDir local;
        // QTemporaryDir makes its directory accessible to the owner only. Without this the child
        // running as "nobody" could not even reach the file inside.
        QVERIFY(chmod(QFile::encodeName(local.path()).constData(), 0755) == 0);
        Prepare();
        SFileError error;
        // The same writer produces the reference in an ordinary folder, so the case needs no
        // knowledge of the format.
        QVERIFY(Write(store, writer, local.filePath(QStringLiteral("expected.xml")), &error));
        const QString folder = local.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/out.xml");
        // 43 bytes times 1000 are 43,000. If writing in place did not cut the file to its new
        // length, the rest of these bytes would remain and the comparison would fail.
        WriteFileBytes(path, kOldBytes.repeated(1000)); // longer than the new content
        QVERIFY(chmod(QFile::encodeName(path).constData(), 0666) == 0);
        // Without write permission on the folder no file can be created or renamed in it, while
        // the file itself stays writable for everyone through 0666.
        QVERIFY(chmod(QFile::encodeName(folder).constData(), 0555) == 0);
        struct stat old;
        QVERIFY(stat(QFile::encodeName(path).constData(), &old) == 0);
        // Starts the second write from the same project as the first, whatever the first one
        // changed in the store.
        Prepare();
        QString why;
        const bool ok = AsUnprivilegedUser(
            [&](QString* reason) {
                // The error object lives in the child, so its text is handed over as the string
                // that goes through the pipe.
                SFileError failure;
                const bool written = Write(store, writer, path, &failure);
                *reason = failure.ToText();
                return written;
            },
            &why);
        // Comes before the checks, as any of them may return early and leave a folder that
        // QTemporaryDir cannot empty.
        chmod(QFile::encodeName(folder).constData(), 0755);
        QVERIFY2(ok, qPrintable(why));
        QVERIFY2(SameBytes(ReadFileBytes(path), ReadFileBytes(local.filePath(QStringLiteral("expected.xml"))), &why),
                 qPrintable(why));
        struct stat now;
        QVERIFY(stat(QFile::encodeName(path).constData(), &now) == 0);
        // The same inode means that the existing file was written, not replaced by a new one of
        // the same name.
        QCOMPARE(now.st_ino, old.st_ino);
        QCOMPARE(now.st_mode, old.st_mode);
        QCOMPARE(Entries(folder), QStringList{QStringLiteral("out.xml")});
    }

    // What the target is stays what it is: a file keeps its mode, a FIFO or a
    // device is written as a stream and never replaced by a regular file.
    void targetKeptAsItIs_data()
    {
        QTest::addColumn<EWriter>("writer");
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"mode 0640", "mode 0444", "FIFO", "character device"}) {
            const QString name = QString::fromLatin1(kind);
            QTest::newRow(qPrintable(QStringLiteral("project, %1").arg(name))) << EWriter::Project << name;
            QTest::newRow(qPrintable(QStringLiteral("game xml, %1").arg(name))) << EWriter::Game << name;
            QTest::newRow(qPrintable(QStringLiteral("workbook, %1").arg(name))) << EWriter::Excel << name;
        }
    }
    void targetKeptAsItIs()
    {
        QFETCH(EWriter, writer);
        QFETCH(QString, kind);
        QTemporaryDir local;
        const QByteArray path = QFile::encodeName(local.filePath(QStringLiteral("out.xml")));
        Prepare();
        SFileError error;
        QVERIFY(Write(store, writer, local.filePath(QStringLiteral("expected.xml")), &error));
        const QByteArray expected = ReadFileBytes(local.filePath(QStringLiteral("expected.xml")));
        mode_t type = S_IFREG;
        mode_t mode = 0;
        if (kind.startsWith(QLatin1String("mode"))) {
            // Skips the five characters of "mode " and reads the rest as octal: "mode 0640" gives
            // 0640, which is 416 in decimal.
            mode = mode_t(kind.mid(5).toInt(nullptr, 8));
            // 0200 is the owner's write bit. It is missing from 0444, so that row runs only for
            // root, whom permissions do not bind.
            if (!(mode & 0200) && geteuid() != 0)
                QSKIP("only root may write a read-only file");
            WriteFileBytes(QFile::decodeName(path), kOldBytes);
            QVERIFY(chmod(path.constData(), mode) == 0);
        } else if (kind == QLatin1String("FIFO")) {
            type = S_IFIFO;
            QVERIFY(mkfifo(path.constData(), 0600) == 0);
        } else {
            // A private twin of /dev/null: a writer that replaced it must not break the machine.
            if (geteuid() != 0)
                QSKIP("only root may make a device node");
            type = S_IFCHR;
            // On Linux, major 1 and minor 3 are the null device. What is written to it cannot be
            // read back, so this kind is checked for its type and for the reported success only.
            QVERIFY(mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
        }
        QProcess reader; // a FIFO is written only while someone reads it
        // Must be running before the write: opening a FIFO for writing normally waits until
        // someone opens it for reading. cat ends by itself when the writer closes its end.
        if (type == S_IFIFO)
            reader.start(QStringLiteral("cat"), {QFile::decodeName(path)});
        Prepare();
        const bool ok = Write(store, writer, QFile::decodeName(path), &error);
        // Waits at most 10 seconds, so a FIFO that was never written or closed ends in a failed
        // check and not in a hanging test.
        if (type == S_IFIFO && !reader.waitForFinished(10000))
            reader.kill();
        QVERIFY2(ok, qPrintable(error.ToText()));
        struct stat now;
        QVERIFY(stat(path.constData(), &now) == 0);
        QCOMPARE(now.st_mode & S_IFMT, type);
        QString why;
        if (type == S_IFREG) {
            QCOMPARE(now.st_mode & 07777, mode);
            QVERIFY2(SameBytes(ReadFileBytes(QFile::decodeName(path)), expected, &why), qPrintable(why));
        } else if (type == S_IFIFO) {
            QVERIFY2(SameBytes(reader.readAllStandardOutput(), expected, &why), qPrintable(why));
        }
        // Exactly expected.xml and out.xml; a third entry would be a leftover temporary file.
        QCOMPARE(Entries(local.path()).size(), 2);
    }

    // Who may read the file stays who may: a save keeps the file's access list
    // and its other extended attributes, and no permission bit grows (the mode's
    // group bits are the list's mask, not the owning group's own right). A
    // folder's default list, which a new file takes, is not added to a file
    // that had none.
    void attributesKept_data()
    {
        QTest::addColumn<EWriter>("writer");
        QTest::addColumn<QString>("fileList");   // for setfacl -m, or none
        QTest::addColumn<QString>("folderList"); // the folder's default list, or none
        // Gives "nobody" and the mask rw- but the owning group only r--. On a file of mode 0640
        // the group bits then show the mask, so stat reports 0660. A save that carried over just
        // these bits would let the owning group write.
        const QString list = QStringLiteral("u:nobody:rw-,g::r--,m::rw-");
        QTest::newRow("project, access list and user attribute") << EWriter::Project << list << QString();
        QTest::newRow("game xml, access list and user attribute") << EWriter::Game << list << QString();
        QTest::newRow("workbook, access list and user attribute") << EWriter::Excel << list << QString();
        QTest::newRow(".xlsx, access list and user attribute") << EWriter::Xlsx << list << QString();
        QTest::newRow("CSV, access list and user attribute") << EWriter::Csv << list << QString();
        QTest::newRow("project, no list in a folder with a default list")
            << EWriter::Project << QString() << QStringLiteral("d:u:nobody:rwx");
    }
    void attributesKept()
    {
        QFETCH(EWriter, writer);
        QFETCH(QString, fileList);
        QFETCH(QString, folderList);
        QTemporaryDir local;
        const QString path = local.filePath(QStringLiteral("out.xml"));
        const QByteArray name = QFile::encodeName(path);
        const auto setfacl = [](const QString& spec, const QString& file) {
            return QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"), spec, file}) == 0;
        };
        if (!folderList.isEmpty() && !setfacl(folderList, local.path()))
            QSKIP("this file system takes no access lists (or setfacl of the acl package is missing)");
        WriteFileBytes(path, kOldBytes);
        // Done before the list is set, because on a file with a list chmod changes the mask
        // through the group bits.
        QVERIFY(chmod(name.constData(), 0640) == 0);
        const bool listSet = !fileList.isEmpty() && setfacl(fileList, path);
        const QByteArray value("проверено");
        // Either property may be unsupported by the file system. Each is checked later only if it
        // could be set here, and the case is skipped when there is nothing to check.
        const bool attributeSet = setxattr(name.constData(), "user.l10n.reviewed", value.constData(),
                                           size_t(value.size()), 0) == 0;
        if (!listSet && !attributeSet && folderList.isEmpty())
            QSKIP("this file system takes neither access lists (setfacl of the acl package) nor user attributes");
        // Reads the file that has this name at the time of the call, so the same lambda serves for
        // the old file and for the one that took its place.
        const auto accessList = [&] {
            QProcess getfacl;
            getfacl.start(QStringLiteral("getfacl"), {QStringLiteral("--omit-header"), path});
            getfacl.waitForFinished();
            return QString::fromUtf8(getfacl.readAllStandardOutput());
        };
        const QString listBefore = accessList();
        struct stat old;
        QVERIFY(stat(name.constData(), &old) == 0);

        Prepare();
        SFileError error;
        QVERIFY2(Write(store, writer, path, &error), qPrintable(error.ToText()));
        struct stat now;
        QVERIFY(stat(name.constData(), &now) == 0);
        QVERIFY(now.st_ino != old.st_ino); // a new file replaced the old one
        QCOMPARE(now.st_mode, old.st_mode);
        // Makes sure that the list really was there before, so the comparison below cannot pass on
        // two empty outputs.
        if (listSet)
            QVERIFY2(listBefore.contains(QStringLiteral("user:nobody:rw-")), qPrintable(listBefore));
        if (listSet || !folderList.isEmpty())
            QCOMPARE(accessList(), listBefore);
        if (attributeSet) {
            // The value is 9 Cyrillic letters, 18 bytes in UTF-8, so 64 are enough. A failed
            // getxattr returns -1, which becomes an empty array and fails the comparison.
            char kept[64] = {};
            const ssize_t size = getxattr(name.constData(), "user.l10n.reviewed", kept, sizeof kept);
            QCOMPARE(QByteArray(kept, int(qMax<ssize_t>(size, 0))), value);
        }
        QVERIFY(ReadFileBytes(path) != kOldBytes);
    }

    // Every writer reports its strings as it goes, up to all of them; told to
    // stop, it stops, the file that was there stays, and nothing reads as a
    // failure to show (an empty reason).
    void progressAndStop_data()
    {
        QTest::addColumn<EWriter>("writer");
        QTest::addColumn<bool>("stop");
        // Five writers, each run to the end and stopped, make 10 rows.
        for (bool stop : {false, true}) {
            const char* when = stop ? "stopped" : "to the end";
            QTest::addRow("project, %s", when) << EWriter::Project << stop;
            QTest::addRow("game xml, %s", when) << EWriter::Game << stop;
            QTest::addRow("workbook, %s", when) << EWriter::Excel << stop;
            QTest::addRow(".xlsx, %s", when) << EWriter::Xlsx << stop;
            QTest::addRow("CSV, %s", when) << EWriter::Csv << stop;
        }
    }
    void progressAndStop()
    {
        QFETCH(EWriter, writer);
        QFETCH(bool, stop);
        QTemporaryDir local;
        const QString path = local.filePath(QStringLiteral("out.xml"));
        WriteFileBytes(path, kOldBytes);
        Prepare(5000);
        CRecordedProgress progress(stop);
        SFileError error;
        bool ok = false;
        {
            // The scope covers the write alone; its block ends before the checks start.
            CProgressScope scope(&progress);
            ok = Write(store, writer, path, &error);
        }
        QVERIFY(!progress.reports.isEmpty());
        if (stop) {
            QVERIFY(!ok);
            // VerifyRefused cannot be used in this branch, since it demands a reason, and a stop
            // asked for by the user must carry none.
            QVERIFY2(error.reason.isEmpty(), qPrintable(error.reason));
            // A second report would mean that the writer went on after being told to stop.
            QCOMPARE(progress.reports.size(), 1);
            QCOMPARE(ReadFileBytes(path), kOldBytes);
            QCOMPARE(Entries(local.path()), QStringList{QStringLiteral("out.xml")});
            QCOMPARE(StoreState(store), before);
            return;
        }
        QVERIFY2(ok, qPrintable(error.ToText()));
        // Each report must be strictly ahead of the one before, so neither a repeated nor a
        // falling count passes.
        for (int i = 1; i < progress.reports.size(); ++i)
            QVERIFY(progress.reports[i].first > progress.reports[i - 1].first);
        // The second number is the total, which may exceed the 5000 strings. The last report must
        // have reached it.
        QVERIFY(progress.reports.last().second >= 5000);
        QCOMPARE(progress.reports.last().first, progress.reports.last().second);
    }

    // A build that refuses part-way (a character XML cannot carry) must not
    // leave a truncated file or a stray temporary file behind.
    void refusedBuildLeavesNothing_data()
    {
        QTest::addColumn<EWriter>("writer");
        AddWriterRows("U+0001 in a text");
    }
    void refusedBuildLeavesNothing()
    {
        QFETCH(EWriter, writer);
        QTemporaryDir local;
        const QString path = local.filePath(QStringLiteral("out.xml"));
        WriteFileBytes(path, kOldBytes);
        Prepare(3000);
        // The bad character sits in the last of 3000 strings, so that the build has gone through
        // many others before it has to refuse.
        store.allElements.last()->texts[QStringLiteral("en")] = QStringLiteral("bad \x01 text");
        // The text was changed after Prepare took its snapshot, so without a new one VerifyRefused
        // would report a difference that the writer did not cause.
        before = StoreState(store);
        SFileError error;
        const bool ok = Write(store, writer, path, &error);
        VerifyRefused(ok, error, path);
        QVERIFY2(error.reason.contains(QLatin1String("U+0001")), qPrintable(error.reason));
        QCOMPARE(ReadFileBytes(path), kOldBytes);
        QCOMPARE(Entries(local.path()), QStringList{QStringLiteral("out.xml")});
    }
};

// Runs the slots with a QCoreApplication, so no display is needed. The include after it is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestFaults)
#include "tst_faults.moc"
