#include "SystemErrors.h"

#include "platform/core/Errors.h"
#include "platform/core/FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>

namespace quiztool {
namespace {

struct Reason
{
    int error;
    const char16_t *text;
};

constexpr Reason Reasons[] = {
    {ENOSPC, u"нет места на диске"},
#ifdef EDQUOT
    {EDQUOT, u"превышена квота на диске"},
#endif
    {EFBIG, u"файл слишком велик для этого диска"},
    {ENOENT, u"нет такого файла или папки"},
    {EACCES, u"нет прав доступа"},
    {EPERM, u"действие не разрешено"},
    {EROFS, u"диск только для чтения"},
    {EISDIR, u"это папка"},
    {ENOTDIR, u"часть пути — не папка"},
    {EEXIST, u"файл уже есть"},
    {ENAMETOOLONG, u"слишком длинное имя файла"},
    {ELOOP, u"слишком много символических ссылок в пути"},
    {EMFILE, u"открыто слишком много файлов"},
    {ENFILE, u"в системе открыто слишком много файлов"},
    {EIO, u"ошибка ввода-вывода (диск может быть неисправен)"},
    {EBUSY, u"файл или устройство заняты"},
    {ETXTBSY, u"файл занят"},
    {EPIPE, u"канал закрыт с другой стороны"},
    {ENXIO, u"нет такого устройства"},
    {ENODEV, u"нет такого устройства"},
    {EINVAL, u"недопустимый аргумент"},
    {ENOMEM, u"не хватает памяти"},
    {EAGAIN, u"ресурс временно недоступен"},
    {EINTR, u"прервано"},
#ifdef ESTALE
    {ESTALE, u"сетевой файл больше недоступен"},
#endif
    {ETIMEDOUT, u"истекло время ожидания"},
    {EXDEV, u"файл на другом диске"},
};

// Qt's own texts for some errors, in English and as its Russian translation gives them.
struct QtText
{
    const char *source;
    int error;
};
constexpr QtText QtTexts[] = {
    {"Permission denied", EACCES},
    {"Too many open files", EMFILE},
    {"No such file or directory", ENOENT},
    {"No space left on device", ENOSPC},
};

bool hasCyrillic(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x400 && c.unicode() < 0x530; });
}

// Whether the disk holding folder lacks room for bytes more (at least one): a full disk is the
// usual reason when the system gives none.
bool noRoomFor(const QString &folder, qint64 bytes)
{
    const QStorageInfo disk(folder);
    return disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < std::max<qint64>(bytes, 1);
}

} // namespace

QString reasonOfErrno(int error)
{
    for (const Reason &r : Reasons) {
        if (r.error == error)
            return QString::fromUtf16(r.text);
    }
    return QStringLiteral("системная ошибка номер %1").arg(error);
}

QString reasonInRussian(const QString &reason)
{
    const QString given = reason.trimmed();
    if (given.isEmpty())
        return QStringLiteral("причина не известна");
    for (const QtText &t : QtTexts) {
        if (given == QLatin1String(t.source) || given == QCoreApplication::translate("QIODevice", t.source))
            return reasonOfErrno(t.error);
    }
    const int error = platform::errnoOfSystemText(given);
    for (const Reason &r : Reasons) {
        if (error != 0 && r.error == error)
            return QString::fromUtf16(r.text);
    }
    if (hasCyrillic(given))
        return given;
    return QStringLiteral("причина не известна");
}

QString writeFailure(const QString &path, qint64 bytes, const QString &reason)
{
    const QFileInfo info(QFileInfo(path).absoluteFilePath());
    const QString folder = info.absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists())
        return QStringLiteral("нет папки «%1»").arg(QDir::toNativeSeparators(folder));
    if (!folderInfo.isDir())
        return QStringLiteral("«%1» — не папка").arg(QDir::toNativeSeparators(folder));
    const QString known = reasonInRussian(reason);
    // A reason that tells nothing of the disk is looked into: a full disk shows only so.
    if (known == u"причина не известна" || known == QCoreApplication::translate("QIODevice", "Unknown error") ||
        known == u"Неизвестная ошибка") {
        if (noRoomFor(folder, bytes))
            return reasonOfErrno(ENOSPC);
    }
    return known;
}

QString writeFailure(const platform::Error &error, const QString &path, qint64 bytes)
{
    // The windows' texts end in ". <reason>" after the quoted path.
    const QString &message = error.message();
    const qsizetype end = message.lastIndexOf(QStringLiteral("\". "));
    const QString given = end < 0 ? QString() : message.mid(end + 3);
    const QString reason = writeFailure(path, bytes, given);
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (dynamic_cast<const platform::FileCreateError *>(&error) ||
        dynamic_cast<const platform::FileOpenError *>(&error))
        return QStringLiteral("не удаётся создать файл «%1»: %2").arg(shown, reason);
    return QStringLiteral("не удаётся записать файл «%1»: %2").arg(shown, reason);
}

} // namespace quiztool
