#include "pathutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <dirent.h>
#endif
#ifdef Q_OS_LINUX
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

#ifndef Q_OS_WIN
namespace {

// The smallest of `names` equal to `name` ignoring case, so the answer never
// depends on the order of a listing; empty when none is.
QString smallestMatch(const QString &name, const QStringList &names)
{
    QString match;
    for (const QString &candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) != 0
            || candidate == QLatin1String(".") || candidate == QLatin1String(".."))
            continue;
        if (match.isEmpty() || candidate < match)
            match = candidate;
    }
    return match;
}

// Reads the folder's names directly: a photo folder holds thousands of
// entries, and no entry needs more than its name here.
bool readNames(const QString &dir, QStringList *names)
{
    DIR *handle = ::opendir(QFile::encodeName(dir).constData());
    if (!handle)
        return false;
    while (const dirent *entry = ::readdir(handle))
        names->append(QFile::decodeName(entry->d_name));
    ::closedir(handle);
    return true;
}

#ifdef Q_OS_LINUX
// Names of recently searched folders, grouped by their case-folded form and
// kept current by the kernel's change notifications, so that looking up a
// name that does not exist yet costs a hash lookup instead of reading the
// whole folder (an import looks up every name before creating it: reading
// the folder each time made an import quadratic in the photos per folder).
//
// Only local file systems are indexed: their notifications report every
// change by every process of this machine before the changing call returns.
// Network shares (changed by other machines without notice) are always read.
// A queue overflow drops the whole index; a folder that is removed, moved or
// replaced by another one at the same path is read afresh.
class FolderIndex
{
public:
    static FolderIndex &instance()
    {
        static FolderIndex index;
        return index;
    }

    // True when the index answers for `dir`; `match` is then the smallest
    // entry equal to `name` ignoring case, or empty.
    bool lookup(const QString &dir, const QString &name, QString *match)
    {
        QMutexLocker lock(&mutex);
        if (fd < 0)
            return false;
        applyEvents();
        struct stat info;
        if (::stat(QFile::encodeName(dir).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
        Folder *folder = find(dir, info);
        if (!folder)
            folder = add(dir, info);
        if (!folder)
            return false;
        folder->lastUse = ++useCounter;
        *match = smallestMatch(name, folder->byFolded.value(name.toCaseFolded()));
        return true;
    }

private:
    struct Folder
    {
        dev_t dev = 0;
        ino_t ino = 0;
        quint64 lastUse = 0;
        QHash<QString, QStringList> byFolded;
    };

    FolderIndex() { fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }
    ~FolderIndex()
    {
        if (fd >= 0)
            ::close(fd);
    }

    static bool isLocalFileSystem(const QString &dir)
    {
        struct statfs fs;
        if (::statfs(QFile::encodeName(dir).constData(), &fs) != 0)
            return false;
        switch (static_cast<unsigned long>(fs.f_type)) {
        case 0xEF53UL:      // ext2/3/4
        case 0x58465342UL:  // xfs
        case 0x9123683EUL:  // btrfs
        case 0x01021994UL:  // tmpfs
        case 0xF2F52010UL:  // f2fs
            return true;
        default:
            return false;
        }
    }

    Folder *find(const QString &dir, const struct stat &info)
    {
        const auto path = watchOfPath.constFind(dir);
        if (path == watchOfPath.constEnd())
            return nullptr;
        const auto folder = folders.find(path.value());
        // The path now leads to another folder (its own or a parent's rename).
        if (folder == folders.end() || folder->dev != info.st_dev || folder->ino != info.st_ino) {
            watchOfPath.remove(dir);
            return nullptr;
        }
        return &folder.value();
    }

    Folder *add(const QString &dir, const struct stat &info)
    {
        if (!isLocalFileSystem(dir))
            return nullptr;
        if (folders.size() >= kMaxFolders)
            dropLeastUsed();
        const int wd = ::inotify_add_watch(fd, QFile::encodeName(dir).constData(),
                                           IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF
                                               | IN_MOVE_SELF | IN_ONLYDIR);
        if (wd < 0)
            return nullptr;
        struct stat watched;
        if (::stat(QFile::encodeName(dir).constData(), &watched) != 0 || watched.st_dev != info.st_dev
            || watched.st_ino != info.st_ino) {
            // Replaced while the watch was set: not worth a second try.
            if (!folders.contains(wd))
                ::inotify_rm_watch(fd, wd);
            return nullptr;
        }
        watchOfPath.insert(dir, wd);
        const auto existing = folders.find(wd);
        if (existing != folders.end())
            return &existing.value();  // the same folder under another spelling of its path
        // The watch is set before the folder is read: a change made while it
        // is read is applied on top of the listing afterwards, in order.
        QStringList names;
        if (!readNames(dir, &names)) {
            ::inotify_rm_watch(fd, wd);
            watchOfPath.remove(dir);
            return nullptr;
        }
        Folder &folder = folders[wd];
        folder.dev = info.st_dev;
        folder.ino = info.st_ino;
        for (const QString &n : qAsConst(names))
            insertName(folder, n);
        applyEvents();
        const auto it = folders.find(wd);
        return it == folders.end() ? nullptr : &it.value();
    }

    static void insertName(Folder &folder, const QString &name)
    {
        QStringList &names = folder.byFolded[name.toCaseFolded()];
        if (!names.contains(name))
            names.append(name);
    }

    static void removeName(Folder &folder, const QString &name)
    {
        const auto it = folder.byFolded.find(name.toCaseFolded());
        if (it == folder.byFolded.end())
            return;
        it->removeAll(name);
        if (it->isEmpty())
            folder.byFolded.erase(it);
    }

    void drop(int wd)
    {
        ::inotify_rm_watch(fd, wd);
        folders.remove(wd);
        for (auto it = watchOfPath.begin(); it != watchOfPath.end();)
            it = it.value() == wd ? watchOfPath.erase(it) : std::next(it);
    }

    void dropAll()
    {
        const QList<int> watches = folders.keys();
        for (int wd : watches)
            drop(wd);
        watchOfPath.clear();
    }

    void dropLeastUsed()
    {
        auto oldest = folders.begin();
        for (auto it = folders.begin(); it != folders.end(); ++it) {
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        }
        if (oldest != folders.end())
            drop(oldest.key());
    }

    // Applies every queued change notice to the folders' names.
    void applyEvents()
    {
        alignas(struct inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t length = ::read(fd, buffer, sizeof buffer);
            if (length <= 0)
                return;  // EAGAIN: nothing (more) queued
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
                at += ssize_t(sizeof(struct inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    dropAll();
                    continue;
                }
                const auto folder = folders.find(event->wd);
                if (folder == folders.end())
                    continue;
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                    drop(event->wd);
                    continue;
                }
                if (event->len == 0)
                    continue;
                const QString name = QFile::decodeName(event->name);
                if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    insertName(folder.value(), name);
                else if (event->mask & (IN_DELETE | IN_MOVED_FROM))
                    removeName(folder.value(), name);
            }
        }
    }

    static constexpr int kMaxFolders = 64;
    QMutex mutex;
    int fd = -1;
    quint64 useCounter = 0;
    QHash<int, Folder> folders;       // by watch
    QHash<QString, int> watchOfPath;  // the paths they were looked up by
};
#endif

// The entry of `dir` whose name equals `name` ignoring case; the smallest such
// name when there are several.
QString matchIgnoringCase(const QString &dir, const QString &name)
{
    QString match;
#ifdef Q_OS_LINUX
    if (FolderIndex::instance().lookup(dir, name, &match))
        return match;
#endif
    QStringList names;
    readNames(dir, &names);
    return smallestMatch(name, names);
}

} // namespace
#endif

namespace PathUtil {

QString normalize(const QString &path)
{
    QString p = path;
#ifndef Q_OS_WIN
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QChar sep = QLatin1Char('/');
#else
    const bool back = p.contains(QLatin1Char('\\')) && !p.contains(QLatin1Char('/'));
    const QChar sep = back ? QLatin1Char('\\') : QLatin1Char('/');
    if (!back)
        p.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    // A leading pair of separators names a network share and stays.
    const bool share = p.size() >= 2 && p.at(0) == sep && p.at(1) == sep;
    QString out;
    out.reserve(p.size());
    for (const QChar c : qAsConst(p)) {
        if (c == sep && out.endsWith(sep) && !(share && out.size() == 1))
            continue;
        out.append(c);
    }
    return out;
}

QString join(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return normalize(b);
    if (b.isEmpty())
        return normalize(a);
    return normalize(a + QLatin1Char('/') + b);
}

QString findExisting(const QString &path)
{
    const QString p = normalize(path);
    if (p.isEmpty())
        return QString();
    if (QFileInfo::exists(p))
        return p;
#ifdef Q_OS_WIN
    return QString();
#else
    const bool absolute = p.startsWith(QLatin1Char('/'));
    const bool trailing = p.endsWith(QLatin1Char('/'));
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        const QString exact = current.isEmpty() ? part
                              : (current.endsWith(QLatin1Char('/')) ? current + part : current + QLatin1Char('/') + part);
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QString match = matchIgnoringCase(current.isEmpty() ? QStringLiteral(".") : current, part);
        if (match.isEmpty())
            return QString();
        current = current.isEmpty() ? match
                  : (current.endsWith(QLatin1Char('/')) ? current + match : current + QLatin1Char('/') + match);
    }
    if (trailing) {
        // A trailing separator names a folder only.
        if (!QFileInfo(current).isDir())
            return QString();
        if (!current.endsWith(QLatin1Char('/')))
            current += QLatin1Char('/');
    }
    return current;
#endif
}

bool isSameEntry(const QString &a, const QString &b)
{
    const QString ea = findExisting(a);
    const QString eb = findExisting(b);
    if (ea.isEmpty() || eb.isEmpty())
        return false;
    const QString ca = QFileInfo(ea).canonicalFilePath();
    const QString cb = QFileInfo(eb).canonicalFilePath();
#ifdef Q_OS_WIN
    return !ca.isEmpty() && ca.compare(cb, Qt::CaseInsensitive) == 0;
#else
    return !ca.isEmpty() && ca == cb;
#endif
}

bool isDeletableFolderPath(const QString &path)
{
    const QString p = normalize(path).trimmed();
    if (p.isEmpty())
        return false;
    if (QDir::isRelativePath(p))
        return false;
    const QString clean = QDir::cleanPath(p);
    if (QDir(clean).isRoot() || clean == QLatin1String("/"))
        return false;
    // A network path needs at least a server, a share and a folder below it.
    // (cleanPath folds the leading pair into one off Windows, so test the
    // normalized text.)
    if (p.startsWith(QLatin1String("//")) || p.startsWith(QLatin1String("\\\\"))) {
        const QString below = QDir::cleanPath(QDir::fromNativeSeparators(p.mid(2)));
        const QStringList parts = below.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.size() < 3 || parts.first() == QLatin1String(".."))
            return false;
    }
    // Windows drive roots such as "D:" or "D:/".
    if (clean.size() <= 3 && clean.size() >= 2 && clean.at(1) == QLatin1Char(':'))
        return false;
    if (clean.contains(QLatin1String("/../")) || clean.endsWith(QLatin1String("/..")))
        return false;
    return true;
}

} // namespace PathUtil
