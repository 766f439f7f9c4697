// Platform::lookAtFolder: a folder that cannot be listed is told from one
// that is not there, which a listing (QDir) reads alike, as empty.

#include "platform.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#endif

namespace Platform {

#ifdef Q_OS_WIN

FolderLook lookAtFolder(const QString &path)
{
    const QString pattern = QDir::toNativeSeparators(QDir::cleanPath(path)) + QStringLiteral("\\*");
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileExW(reinterpret_cast<const wchar_t *>(pattern.utf16()), FindExInfoBasic,
                                         &found, FindExSearchNameMatch, nullptr, 0);
    if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
        return FolderLook::Listable;
    }
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:  // a folder without even "." (a drive's root)
    case ERROR_NO_MORE_FILES:
        return FolderLook::Listable;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:       // a file stands under the name
    case ERROR_INVALID_NAME:
        return FolderLook::Missing;
    default:                    // a share not reached (ERROR_BAD_NETPATH, ...), access refused
        return FolderLook::Unreadable;
    }
}

#else

FolderLook lookAtFolder(const QString &path)
{
    DIR *dir = ::opendir(QFile::encodeName(QDir::cleanPath(path)).constData());
    if (dir) {
        ::closedir(dir);
        return FolderLook::Listable;
    }
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
        return FolderLook::Missing;
    default:  // a share not answering (EHOSTDOWN, EIO, ...), access refused
        return FolderLook::Unreadable;
    }
}

#endif

} // namespace Platform
