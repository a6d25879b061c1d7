/*
 * Turns an errno value into Russian text by a linear search of a small table. A number that is not
 * in it gets the C library's message, with the number kept in front.
 */
#include "SystemReason.h"

#include <cerrno>
#include <cstring>

namespace {

struct SReason
{
    int number;
    const char* text;
};

// The reasons a user meets when saving; anything else falls back to the
// system's own text with its number.
const SReason kReasons[] = {
    {EACCES, "нет прав на запись"},
    {EPERM, "операция запрещена"},
    {ENOENT, "нет такого файла или папки"},
    {ENOTDIR, "часть пути не является папкой"},
    {EISDIR, "это папка, а не файл"},
    {ENOSPC, "на диске нет места"},
    {EDQUOT, "превышена дисковая квота"},
    {EFBIG, "файл слишком велик"},
    {EROFS, "файловая система доступна только для чтения"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {ELOOP, "слишком много символических ссылок в пути"},
    {EIO, "ошибка ввода-вывода"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "в системе открыто слишком много файлов"},
    {EPIPE, "читающая сторона закрыла канал"},
    {ENXIO, "нет устройства или читателя"},
    {EBUSY, "файл или устройство заняты"},
    {ETXTBSY, "файл занят"},
    {EXDEV, "файлы на разных файловых системах"},
    {EINVAL, "недопустимая операция для этого файла"},
    {EBADF, "файл не открыт для записи"},
    {ENOMEM, "не хватает памяти"},
};

} // namespace

QString SystemReason(int errorNumber)
{
    // The table's text is UTF-8 from this source, whereas strerror below answers in the locale's
    // encoding; hence the two different conversions.
    for (const SReason& reason : kReasons)
        if (reason.number == errorNumber)
            return QString::fromUtf8(reason.text);
    // The number is filled in first: it can hold no place marker that the second arg would replace
    // by mistake.
    return QStringLiteral("системная ошибка %1: %2")
        .arg(errorNumber)
        .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
}
