// Platform::lookAtFolder and Platform::listFolder: a folder that cannot be
// listed, at its start or partway, is told from one that is not there and
// from one that holds nothing, which a listing through QDir reads alike (it
// takes an error in the middle for the listing's end).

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

namespace {

bool isDotOrDotDot(const QString &name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}

} // namespace

QStringList FolderListing::names() const
{
    QStringList names;
    names.reserve(entries.size());
    for (const FolderEntry &entry : entries)
        names << entry.name;
    return names;
}

#ifdef Q_OS_WIN

namespace {

// What a first look at a folder that found nothing to list says.
FolderLook lookOfError(DWORD error)
{
    switch (error) {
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

// A photo folder holds thousands of entries: on a share they come in fewer
// round trips in large pieces (Windows 7 on).
#ifdef FIND_FIRST_EX_LARGE_FETCH
constexpr DWORD kFindFlags = FIND_FIRST_EX_LARGE_FETCH;
#else
constexpr DWORD kFindFlags = 0;
#endif

HANDLE findFirst(const QString &path, WIN32_FIND_DATAW *found)
{
    const QString pattern = QDir::toNativeSeparators(QDir::cleanPath(path)) + QStringLiteral("\\*");
    return FindFirstFileExW(reinterpret_cast<const wchar_t *>(pattern.utf16()), FindExInfoBasic, found,
                            FindExSearchNameMatch, nullptr, kFindFlags);
}

} // namespace

FolderLook lookAtFolder(const QString &path)
{
    WIN32_FIND_DATAW found;
    const HANDLE find = findFirst(path, &found);
    if (find != INVALID_HANDLE_VALUE) {
        FindClose(find);
        return FolderLook::Listable;
    }
    return lookOfError(GetLastError());
}

FolderListing listFolder(const QString &path)
{
    FolderListing listing;
    WIN32_FIND_DATAW found;
    const HANDLE find = findFirst(path, &found);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        listing.look = lookOfError(error);
        if (listing.look != FolderLook::Listable)
            listing.error = int(error);
        return listing;
    }
    do {
        FolderEntry entry;
        entry.name = QString::fromWCharArray(found.cFileName);
        if (isDotOrDotDot(entry.name))
            continue;
        const DWORD attributes = found.dwFileAttributes;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            entry.type = FolderEntry::Type::Unknown;  // a link: what it leads to says
        else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            entry.type = FolderEntry::Type::Folder;
        else if (attributes & FILE_ATTRIBUTE_DEVICE)
            entry.type = FolderEntry::Type::Other;
        else
            entry.type = FolderEntry::Type::File;
        entry.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        listing.entries << entry;
    } while (FindNextFileW(find, &found));
    // Only "no more files" ends a listing whole; any other error (a share
    // that stopped answering, a connection reset) cuts it short.
    const DWORD error = GetLastError();
    FindClose(find);
    if (error != ERROR_NO_MORE_FILES) {
        listing.entries.clear();
        listing.look = FolderLook::Unreadable;
        listing.error = int(error);
        return listing;
    }
    listing.look = FolderLook::Listable;
    return listing;
}

#else

namespace {

FolderLook lookOfError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FolderLook::Missing;
    default:  // a share not answering (EHOSTDOWN, EIO, ...), access refused
        return FolderLook::Unreadable;
    }
}

} // namespace

FolderLook lookAtFolder(const QString &path)
{
    DIR *dir = ::opendir(QFile::encodeName(QDir::cleanPath(path)).constData());
    if (dir) {
        ::closedir(dir);
        return FolderLook::Listable;
    }
    return lookOfError(errno);
}

FolderListing listFolder(const QString &path)
{
    FolderListing listing;
    DIR *dir = ::opendir(QFile::encodeName(QDir::cleanPath(path)).constData());
    if (!dir) {
        listing.error = errno;
        listing.look = lookOfError(listing.error);
        return listing;
    }
    for (;;) {
        // readdir() says nothing of its end but a null entry: errno tells
        // an error (a share that stopped answering) from the listing's end.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            listing.error = errno;
            break;
        }
        FolderEntry listed;
        listed.name = QFile::decodeName(entry->d_name);
        if (isDotOrDotDot(listed.name))
            continue;
        switch (entry->d_type) {
        case DT_REG:
            listed.type = FolderEntry::Type::File;
            break;
        case DT_DIR:
            listed.type = FolderEntry::Type::Folder;
            break;
        case DT_LNK:      // what it leads to says
        case DT_UNKNOWN:  // a file system that keeps no types in its folders
            listed.type = FolderEntry::Type::Unknown;
            break;
        default:
            listed.type = FolderEntry::Type::Other;
            break;
        }
        listed.hidden = listed.name.startsWith(QLatin1Char('.'));
        listing.entries << listed;
    }
    ::closedir(dir);
    if (listing.error != 0) {
        listing.entries.clear();
        listing.look = FolderLook::Unreadable;
        return listing;
    }
    listing.look = FolderLook::Listable;
    return listing;
}

#endif

} // namespace Platform
