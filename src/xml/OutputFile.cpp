#include "OutputFile.h"

#include "FileError.h"
#include "SystemReason.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTextCodec>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Writes straight to a file descriptor, keeping the system's reason of a
// failed write (QFile would keep only its English text).
class CDescriptorDevice : public QIODevice
{
public:
    // `writeBack`: a file that will be flushed to disk; its pages are sent
    // to the disk while later ones are still being written, so that the
    // final flush waits for little.
    CDescriptorDevice(int descriptor, bool writeBack)
        : descriptor(descriptor)
        , writeBack(writeBack)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    int Failure() const { return failure; }
    qint64 Written() const { return written; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        for (qint64 done = 0; done < size;) {
            const ssize_t n = ::write(descriptor, data + done, size_t(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failure = n < 0 ? errno : EIO;
                return -1;
            }
            done += n;
            written += n;
        }
        if (writeBack && written - sentToDisk >= kWriteBackStep) {
            ::sync_file_range(descriptor, sentToDisk, written - sentToDisk, SYNC_FILE_RANGE_WRITE);
            sentToDisk = written;
        }
        return size;
    }

private:
    static constexpr qint64 kWriteBackStep = 8 << 20;
    int descriptor;
    bool writeBack;
    qint64 sentToDisk = 0;
    int failure = 0;
    qint64 written = 0;
};

void CloseDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

bool OpenFailed(SFileError* error, const QString& path, const QString& why)
{
    qDebug() << "Невозможно открыть XML-конфиг";
    return Fail(error, path, QStringLiteral("не удалось открыть файл для записи (%1)").arg(why));
}

bool OpenFailed(SFileError* error, const QString& path, int errorNumber)
{
    return OpenFailed(error, path, SystemReason(errorNumber));
}

// The bytes of the name on disk. A name the encoding of file names cannot
// carry would silently become the name of another file.
bool EncodeName(const QString& path, QByteArray* name, SFileError* error)
{
    const QString codec = QString::fromLatin1(QTextCodec::codecForLocale()->name());
    if (path.contains(QChar(QChar::ReplacementCharacter)))
        return OpenFailed(error, path,
                          QStringLiteral("в имени символ U+FFFD: так выглядят байты имени, недопустимые в "
                                         "кодировке системы (%1), и был бы записан другой файл")
                              .arg(codec));
    *name = QFile::encodeName(path);
    if (QFile::decodeName(*name) != path)
        return OpenFailed(error, path,
                          QStringLiteral("имя нельзя записать в кодировке системы (%1)").arg(codec));
    return true;
}

// /dev/stdout and its kin name a descriptor this process already holds: it is
// written as it is, so that "cmd /dev/stdout >> log" appends to the log.
int InheritedDescriptor(const QByteArray& name)
{
    if (name == "/dev/stdout")
        return 1;
    if (name == "/dev/stderr")
        return 2;
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!name.startsWith(prefix))
            continue;
        bool ok = false;
        const int descriptor = name.mid(int(std::strlen(prefix))).toInt(&ok);
        return ok && descriptor >= 0 ? descriptor : -1;
    }
    return -1;
}

mode_t CurrentUmask()
{
    static const mode_t mask = [] {
        const mode_t current = ::umask(0);
        ::umask(current);
        return current;
    }();
    return mask;
}

// "<folder>/.<name>.XXXXXX", the name shortened so that the temporary name
// stays within the system's limit whenever the target's does.
QByteArray TemporaryTemplate(const QByteArray& target)
{
    constexpr int kNameLimit = 200;
    const int slash = target.lastIndexOf('/');
    QByteArray base = target.mid(slash + 1);
    if (base.size() > kNameLimit) {
        int cut = kNameLimit;
        while (cut > 0 && (uchar(base.at(cut)) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 character
        base.truncate(cut);
    }
    return target.left(slash + 1) + '.' + base + ".XXXXXX";
}

// Room for `size` bytes, reserved before a byte of the file changes.
int Reserve(int descriptor, off_t size)
{
    const int result = ::posix_fallocate(descriptor, 0, size);
    return result == EOPNOTSUPP || result == EINVAL ? 0 : result;
}

// Copies the first `size` bytes of `from` over `to`; 0 or the system's reason.
int CopyContent(int from, int to, off_t size, bool flush)
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (off_t offset = 0; offset < size;) {
        const ssize_t got = ::pread(from, buffer.data(), size_t(buffer.size()), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : EIO;
        for (ssize_t put = 0; put < got;) {
            const ssize_t n = ::pwrite(to, buffer.constData() + put, size_t(got - put), offset + put);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? errno : EIO;
            put += n;
        }
        offset += got;
    }
    return ::ftruncate(to, size) == 0 && (!flush || ::fsync(to) == 0) ? 0 : errno;
}

const char kAccessList[] = "system.posix_acl_access";

// The group bits an access list grants its file's owning group: its
// ACL_GROUP_OBJ entry within its ACL_MASK (the mode's group bits show the
// mask, which also covers the named users and groups). -1 when the value is
// not the system's access list format (version 2, entries of tag, permissions
// and id, little-endian).
int OwningGroupBits(const QByteArray& list)
{
    const auto word = [&](int at) { return int(uchar(list[at])) | int(uchar(list[at + 1])) << 8; };
    if (list.size() < 4 || (list.size() - 4) % 8 != 0 || word(0) != 2)
        return -1;
    int group = -1;
    int mask = 7;
    for (int at = 4; at < list.size(); at += 8) {
        if (word(at) == 0x04) // ACL_GROUP_OBJ
            group = word(at + 2) & 7;
        else if (word(at) == 0x10) // ACL_MASK
            mask = word(at + 2) & 7;
    }
    return group < 0 ? -1 : group & mask;
}

// What a listxattr or getxattr call gives, sized by a first call (retried
// when the value grows in between); false with errno set when it fails.
template <typename Call>
bool FetchAttributeBytes(Call call, QByteArray* bytes)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = call(nullptr, size_t(0));
        if (size < 0)
            return false;
        bytes->resize(int(size));
        const ssize_t got = size > 0 ? call(bytes->data(), size_t(size)) : 0;
        if (got >= 0) {
            bytes->resize(int(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

// Copies the extended attributes of `from` (its POSIX access list among them)
// onto the new file `to`, so that a save keeps who may read and write the
// file. An attribute the file system or the user's rights refuse (a security
// label, a namespace another file system lacks) does not fail the save.
// Returns `mode` narrowed so that no one gains a right when the access list
// may not have been copied: the owning group keeps only what the list granted it.
mode_t CopyAttributes(const char* from, int to, mode_t mode)
{
    const mode_t noGroup = mode & ~mode_t(070);
    // The folder's default list may have given the new file one the old lacked.
    if (::fremovexattr(to, kAccessList) != 0 && errno != ENODATA && errno != EOPNOTSUPP)
        mode = noGroup;
    QByteArray names;
    if (!FetchAttributeBytes([&](char* into, size_t size) { return ::listxattr(from, into, size); }, &names))
        return errno == EOPNOTSUPP ? mode : noGroup;
    QByteArray value;
    for (int at = 0; at < names.size(); at += int(std::strlen(names.constData() + at)) + 1) {
        const char* name = names.constData() + at;
        const bool read = FetchAttributeBytes(
            [&](char* into, size_t size) { return ::getxattr(from, name, into, size); }, &value);
        if (read && ::fsetxattr(to, name, value.constData(), size_t(value.size()), 0) == 0)
            continue;
        if (std::strcmp(name, kAccessList) == 0) {
            const int group = read ? OwningGroupBits(value) : -1;
            mode = group < 0 ? noGroup : noGroup | (mode & mode_t(group << 3));
        }
    }
    return mode;
}

// The rename itself reaches the disk only with the folder; a folder that
// cannot be flushed leaves the new file in place all the same.
void FlushFolderOf(const QByteArray& file)
{
    const int slash = file.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : file.left(slash);
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace

struct COutputFile::SState
{
    enum class EMode { Replace, InPlace, Stream };

    QString path;
    EMode mode = EMode::Replace;
    bool flush = true;
    QByteArray target;    // the file that receives the content, links resolved
    QByteArray temporary; // Replace: the file beside it that is renamed over it
    int descriptor = -1;  // what the device writes to
    int targetDescriptor = -1; // InPlace: the file the content is copied into
    std::unique_ptr<CDescriptorDevice> device;
    bool open = false;

    bool OpenStream(int descriptor, SFileError* error);
    bool OpenFile(const struct stat* existing, SFileError* error);
    bool OpenInPlace(SFileError* error);
    void Start(int writeTo, bool writeBack = false);
    bool WriteFailed(int errorNumber, SFileError* error, bool touched);
    void Close();
};

void COutputFile::SState::Start(int writeTo, bool writeBack)
{
    descriptor = writeTo;
    device = std::make_unique<CDescriptorDevice>(writeTo, writeBack);
    open = true;
}

bool COutputFile::SState::OpenStream(int writeTo, SFileError* error)
{
    if (writeTo < 0)
        return OpenFailed(error, path, errno);
    mode = EMode::Stream;
    Start(writeTo);
    return true;
}

// A regular file, or none yet: a temporary file beside it.
bool COutputFile::SState::OpenFile(const struct stat* existing, SFileError* error)
{
    if (existing && ::access(target.constData(), W_OK) != 0)
        return OpenFailed(error, path, errno);
    QByteArray name = TemporaryTemplate(target);
    const int made = ::mkostemp(name.data(), O_CLOEXEC);
    if (made < 0) {
        if (existing && (errno == EACCES || errno == EPERM))
            return OpenInPlace(error);
        return OpenFailed(error, path, errno);
    }
    temporary = name;
    if (existing) {
        if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid())
            (void)::fchown(made, existing->st_uid, existing->st_gid); // allowed to root only
        // Set last: with an access list, the group bits are its mask.
        ::fchmod(made, CopyAttributes(target.constData(), made, existing->st_mode & 07777));
    } else {
        ::fchmod(made, 0666 & ~CurrentUmask());
    }
    Start(made, flush);
    return true;
}

// The folder takes no new file, but the file itself may be written.
bool COutputFile::SState::OpenInPlace(SFileError* error)
{
    targetDescriptor = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
    if (targetDescriptor < 0)
        return OpenFailed(error, path, errno);
    QByteArray name = QFile::encodeName(QDir::tempPath()) + "/l10n-write-XXXXXX";
    const int scratch = ::mkostemp(name.data(), O_CLOEXEC);
    if (scratch < 0) {
        const int why = errno;
        CloseDescriptor(targetDescriptor);
        return OpenFailed(error, path,
                          QStringLiteral("в папке нельзя создать временный файл, а в %1 — %2")
                              .arg(QDir::tempPath(), SystemReason(why)));
    }
    ::unlink(name.constData());
    mode = EMode::InPlace;
    Start(scratch);
    return true;
}

bool COutputFile::SState::WriteFailed(int errorNumber, SFileError* error, bool touched)
{
    Close();
    QString reason = QStringLiteral("не удалось записать файл (%1)").arg(SystemReason(errorNumber));
    if (mode != EMode::Stream)
        reason += touched ? QStringLiteral("; файл записан не полностью")
                          : QStringLiteral("; прежний файл не изменён");
    return Fail(error, path, reason);
}

void COutputFile::SState::Close()
{
    device.reset();
    CloseDescriptor(descriptor);
    CloseDescriptor(targetDescriptor);
    if (!temporary.isEmpty())
        ::unlink(temporary.constData());
    temporary.clear();
    open = false;
}

COutputFile::COutputFile()
    : state(std::make_unique<SState>())
{
}

COutputFile::~COutputFile()
{
    Cancel();
}

bool COutputFile::Open(const QString& path, SFileError* error, EFlush flush)
{
    Cancel();
    SState& s = *state;
    s = SState();
    s.path = path;
    s.flush = flush == EFlush::ToDisk;
    if (!EncodeName(path, &s.target, error))
        return false;
    const int inherited = InheritedDescriptor(s.target);
    if (inherited >= 0) {
        const int flags = ::fcntl(inherited, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
            return OpenFailed(error, path, EBADF);
        return s.OpenStream(::fcntl(inherited, F_DUPFD_CLOEXEC, 3), error);
    }
    struct stat existing;
    if (::stat(s.target.constData(), &existing) != 0) {
        struct stat link;
        if (errno != ENOENT)
            return OpenFailed(error, path, errno);
        if (::lstat(s.target.constData(), &link) == 0)
            return OpenFailed(error, path, QStringLiteral("символическая ссылка ведёт к несуществующему файлу"));
        return s.OpenFile(nullptr, error);
    }
    if (S_ISDIR(existing.st_mode))
        return OpenFailed(error, path, EISDIR);
    if (!S_ISREG(existing.st_mode))
        return s.OpenStream(::open(s.target.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY), error);
    // A link stays a link: the file it names is replaced.
    if (char* real = ::realpath(s.target.constData(), nullptr)) {
        s.target = real;
        std::free(real);
    }
    return s.OpenFile(&existing, error);
}

QIODevice* COutputFile::Device() const
{
    return state->device.get();
}

bool COutputFile::IsStream() const
{
    return state->mode == SState::EMode::Stream;
}

bool COutputFile::Commit(SFileError* error)
{
    SState& s = *state;
    if (!s.open)
        return Fail(error, s.path, QStringLiteral("файл не открыт для записи"));
    if (s.device->Failure())
        return s.WriteFailed(s.device->Failure(), error, false);
    switch (s.mode) {
    case SState::EMode::Stream:
        break;
    case SState::EMode::Replace:
        if ((s.flush && ::fsync(s.descriptor) != 0) || ::close(std::exchange(s.descriptor, -1)) != 0
            || ::rename(s.temporary.constData(), s.target.constData()) != 0)
            return s.WriteFailed(errno, error, false);
        s.temporary.clear();
        if (s.flush)
            FlushFolderOf(s.target);
        break;
    case SState::EMode::InPlace: {
        const off_t size = off_t(s.device->Written());
        if (const int why = Reserve(s.targetDescriptor, size))
            return s.WriteFailed(why, error, false);
        if (const int why = CopyContent(s.descriptor, s.targetDescriptor, size, s.flush))
            return s.WriteFailed(why, error, true);
        break;
    }
    }
    s.Close();
    return true;
}

void COutputFile::Cancel()
{
    if (state->open)
        state->Close();
}
