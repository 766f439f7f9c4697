#include "filefixture.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace FileFixture {

bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeAged(const QString &path, const QByteArray &bytes, qint64 ageSecs)
{
    if (!write(path, bytes))
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSecs), QFileDevice::FileModificationTime);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList tree(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

namespace {
// Sets or clears one inode flag (FS_*_FL); only root may.
bool setInodeFlag(const QString &path, int flag, bool on)
{
#ifdef Q_OS_LINUX
    if (::geteuid() != 0)
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | flag) : (flags & ~flag);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
#else
    Q_UNUSED(path)
    Q_UNUSED(flag)
    Q_UNUSED(on)
    return false;
#endif
}
} // namespace

bool setUndeletable(const QString &file, bool on)
{
#ifdef Q_OS_LINUX
    return setInodeFlag(file, FS_APPEND_FL, on);
#else
    return setInodeFlag(file, 0, on);
#endif
}

bool setFolderReadOnly(const QString &folder, bool on)
{
#ifdef Q_OS_LINUX
    if (::geteuid() == 0)
        return setInodeFlag(folder, FS_IMMUTABLE_FL, on);
#endif
    return QFile::setPermissions(folder, on ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace FileFixture
