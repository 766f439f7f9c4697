// Platform::FileId: what names a file on its volume for as long as it lives.

#include "platform.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace Platform {

QString FileId::text() const
{
    if (!isValid())
        return QString();
    return QString::number(volume, 16) + QLatin1Char(':') + QString::number(file, 16);
}

FileId FileId::fromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    FileId id;
    if (parts.size() != 2)
        return id;
    bool volumeOk = false;
    bool fileOk = false;
    const quint64 volume = parts.at(0).toULongLong(&volumeOk, 16);
    const quint64 file = parts.at(1).toULongLong(&fileOk, 16);
    if (volumeOk && fileOk) {
        id.volume = volume;
        id.file = file;
        id.known = true;
    }
    return id;
}

#ifdef Q_OS_WIN

namespace {

FileId idOfHandle(HANDLE handle)
{
    FileId id;
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info))
        return id;
    id.volume = info.dwVolumeSerialNumber;
    id.file = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    // A file system without file numbers (some shares) gives none.
    id.known = id.file != 0;
    return id;
}

} // namespace

FileId fileId(const QString &path)
{
    // Opened for its attributes only, shared with everybody: a file another
    // program writes is looked at all the same. A folder needs the backup
    // flag to be opened at all.
    const HANDLE handle = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return FileId();
    const FileId id = idOfHandle(handle);
    CloseHandle(handle);
    return id;
}

FileId fileId(const QFileDevice &file)
{
    if (file.handle() < 0)
        return FileId();
    return idOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
}

#else

namespace {

FileId idOfStat(const struct stat &info)
{
    FileId id;
    id.volume = quint64(info.st_dev);
    id.file = quint64(info.st_ino);
    id.known = true;
    return id;
}

} // namespace

FileId fileId(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return FileId();
    return idOfStat(info);
}

FileId fileId(const QFileDevice &file)
{
    struct stat info;
    if (file.handle() < 0 || ::fstat(file.handle(), &info) != 0)
        return FileId();
    return idOfStat(info);
}

#endif

} // namespace Platform
