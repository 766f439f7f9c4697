#include "filelock.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// A holder that removed the file lets go of the lock right after; one
// that took it in between tries the file made anew. A few turns settle it.
constexpr int kTries = 8;
} // namespace

#ifdef Q_OS_WIN

struct FileLock::Handle
{
    HANDLE file = INVALID_HANDLE_VALUE;
    ~Handle()
    {
        // Closing the file lets go of its lock.
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
};

std::unique_ptr<FileLock> FileLock::tryLock(const QString &path, bool *busy)
{
    if (busy)
        *busy = false;
    const QString native = QDir::toNativeSeparators(path);
    for (int i = 0; i < kTries; ++i) {
        auto handle = std::make_unique<Handle>();
        // Shared for deletion, so that a holder can remove the file while
        // others have it open; a file being removed cannot be opened.
        handle->file = CreateFileW(reinterpret_cast<const wchar_t *>(native.utf16()), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle->file == INVALID_HANDLE_VALUE) {
            // Being removed by its holder: held as good as.
            if (busy)
                *busy = GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_SHARING_VIOLATION;
            return nullptr;
        }
        OVERLAPPED at = {};
        if (!LockFileEx(handle->file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            if (busy)
                *busy = GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING;
            return nullptr;
        }
        FILE_STANDARD_INFO info = {};
        if (GetFileInformationByHandleEx(handle->file, FileStandardInfo, &info, sizeof info) && info.DeletePending)
            continue;  // its holder removed it: the next file of the name is the lock
        return std::unique_ptr<FileLock>(new FileLock(path, std::move(handle)));
    }
    if (busy)
        *busy = true;
    return nullptr;
}

bool FileLock::remove()
{
    if (!m_handle)
        return false;
    FILE_DISPOSITION_INFO gone = {};
    gone.DeleteFile = TRUE;
    const bool removed = SetFileInformationByHandle(m_handle->file, FileDispositionInfo, &gone, sizeof gone);
    m_handle.reset();
    return removed;
}

#else

struct FileLock::Handle
{
    int fd = -1;
    ~Handle()
    {
        // Closing the file lets go of its lock.
        if (fd >= 0)
            ::close(fd);
    }
};

std::unique_ptr<FileLock> FileLock::tryLock(const QString &path, bool *busy)
{
    if (busy)
        *busy = false;
    const QByteArray native = QFile::encodeName(path);
    for (int i = 0; i < kTries; ++i) {
        auto handle = std::make_unique<Handle>();
        handle->fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (handle->fd < 0)
            return nullptr;
        if (::flock(handle->fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (busy)
                *busy = errno == EWOULDBLOCK;
            return nullptr;
        }
        // Locked, but the file may have been removed (and made anew) since
        // it was opened: a lock on a file nobody finds excludes nobody.
        struct stat held = {};
        struct stat named = {};
        if (::fstat(handle->fd, &held) == 0 && ::stat(native.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino)
            return std::unique_ptr<FileLock>(new FileLock(path, std::move(handle)));
    }
    // Removed and made again under it each time: its holders are busy.
    if (busy)
        *busy = true;
    return nullptr;
}

bool FileLock::remove()
{
    if (!m_handle)
        return false;
    const bool removed = ::unlink(QFile::encodeName(m_path).constData()) == 0;
    m_handle.reset();
    return removed;
}

#endif

FileLock::FileLock(QString path, std::unique_ptr<Handle> handle) : m_path(std::move(path)), m_handle(std::move(handle))
{
}

FileLock::~FileLock() = default;
