// Platform::removeEmptyFile: the one way an empty file left under a file's
// name goes, checked empty at the very step that removes it.

#ifdef _WIN32
// The handle calls below came with Windows Vista; the program runs on
// Windows 7 and later.
#if !defined(_WIN32_WINNT) || _WIN32_WINNT < 0x0601
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#endif

#include "platform.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Platform {

#ifdef Q_OS_WIN

bool removeEmptyFile(const QString &path, const QString &)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    // Shared with nobody: until the handle closes no other program reads,
    // writes, moves or replaces the file (a file open in one, being written,
    // is not opened here at all). A link is looked at, not followed.
    const HANDLE file = CreateFileW(native.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool empty = GetFileInformationByHandle(file, &info) != 0
                       && (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0
                       && info.nFileSizeHigh == 0 && info.nFileSizeLow == 0;
    FILE_DISPOSITION_INFO disposition = {TRUE};
    const bool removed =
        empty && SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
    // The file goes with the handle.
    CloseHandle(file);
    return removed;
}

#else

bool removeEmptyFile(const QString &path, const QString &aside)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray away = QFile::encodeName(aside);
    struct stat seen;
    if (::lstat(target.constData(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_size != 0)
        return false;
    // Whatever holds the name by now goes aside in one step and is looked at
    // there: a file another writer put under the name since the look above
    // is no longer the one looked at.
    if (::rename(target.constData(), away.constData()) != 0)
        return false;
    struct stat moved;
    if (::lstat(away.constData(), &moved) == 0 && moved.st_dev == seen.st_dev && moved.st_ino == seen.st_ino
        && moved.st_size == 0) {
        // One that stays (the share failed) is a temporary the sweep takes.
        ::unlink(away.constData());
        return true;
    }
    // Another writer's file, or written into meanwhile: back under its name,
    // unless yet another took the name in this instant.
    renameNoReplace(aside, path);
    return false;
}

#endif

} // namespace Platform
