#include "samecontentindex.h"

#include "importfiles.h"
#include "pathutil.h"
#include "safepath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QVector>

namespace {

// The sizes of the files of each folder as indexes of this process read
// them, each with when. A folder's names are listed anew for every index,
// but a file still there under its name is not asked for its size again
// soon after it was read: on a share each size is a round trip, and a run
// lists the order's folder right after its pick did. Each size keeps the
// time it was read, so a folder listed every few minutes still reads every
// size anew once it is older than that. Never destroyed: an index may still
// go on a worker while the program ends.
constexpr qint64 kSizesKeptMs = 10 * 60 * 1000;

struct KnownSize
{
    qint64 size = -1;
    qint64 readAt = 0;  // nowMs() when read
};
using FolderSizes = QHash<QString, KnownSize>;  // file name -> size

QMutex sizesMutex;
QHash<QString, FolderSizes> &knownSizes()
{
    static auto *const folders = new QHash<QString, FolderSizes>;
    return *folders;
}

std::function<qint64()> &givenClock()  // under sizesMutex
{
    static auto *const set = new std::function<qint64()>;
    return *set;
}

qint64 nowMs()  // under sizesMutex
{
    static QElapsedTimer steady;
    if (givenClock())
        return givenClock()();
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

// The sizes of the folder read in the last minutes.
FolderSizes recentSizes(const QString &folder)
{
    QMutexLocker lock(&sizesMutex);
    FolderSizes recent = knownSizes().value(folder);
    const qint64 now = nowMs();
    for (auto it = recent.begin(); it != recent.end();)
        it = now - it->readAt > kSizesKeptMs ? recent.erase(it) : std::next(it);
    return recent;
}

// The folder's files as a listing found them: those gone are forgotten.
void keepSizes(const QString &folder, FolderSizes sizes)
{
    QMutexLocker lock(&sizesMutex);
    knownSizes()[folder] = std::move(sizes);
}

qint64 readNow()
{
    QMutexLocker lock(&sizesMutex);
    return nowMs();
}

// A file an index's owner placed: its size is known from now on.
void keepSize(const QString &file, qint64 size)
{
    const QFileInfo info(file);
    QMutexLocker lock(&sizesMutex);
    const auto it = knownSizes().find(QDir::cleanPath(info.absolutePath()));
    if (it != knownSizes().end())
        it->insert(info.fileName(), {size, nowMs()});
}

} // namespace

SameContentIndex::SameContentIndex(QString folder, std::function<bool(const QString &)> skip)
    : m_folder(std::move(folder)), m_skip(std::move(skip))
{
}

void SameContentIndex::listOnce()
{
    if (m_listed)
        return;
    m_listed = true;
    const QString found = PathUtil::findExisting(m_folder);
    const QDir dir(found.isEmpty() ? PathUtil::normalize(m_folder) : found);
    const QString key = QDir::cleanPath(dir.absolutePath());
    const FolderSizes known = recentSizes(key);
    FolderSizes sizes;
    // What the window lists of the folder: hidden files are not the order's.
    // A name Windows reads as a device ("CON.jpg") is no file there, and is
    // never opened to compare. The names are one listing; only a file whose
    // size was not read lately is asked for it.
    for (const QString &name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort)) {
        if ((m_skip && m_skip(name)) || !SafePath::isPlainName(name))
            continue;
        const QString path = dir.filePath(name);
        KnownSize size = known.value(name);
        if (size.size < 0) {
            size.readAt = readNow();  // before the read: the size is at least that new
            size.size = QFileInfo(path).size();
        }
        sizes.insert(name, size);
        // An empty file is what a placement cut short left under a name,
        // no file of the folder (EmptyLeftovers): never compared.
        if (size.size > 0)
            m_listedFiles.insert(size.size, {path, path});
    }
    keepSizes(key, std::move(sizes));
}

QString SameContentIndex::lookUp(const QString &file, bool addedOnly, const std::function<bool()> &keepGoing)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return QString();
    const qint64 size = info.size();
    if (size == 0)
        return QString();
    QVector<Entry> candidates;
    {
        QMutexLocker lock(&m_mutex);
        if (!addedOnly) {
            listOnce();
            for (auto it = m_listedFiles.constFind(size); it != m_listedFiles.cend() && it.key() == size; ++it)
                candidates << it.value();
        }
        for (auto it = m_added.constFind(size); it != m_added.cend() && it.key() == size; ++it)
            candidates << it.value();
    }
    for (const Entry &entry : qAsConst(candidates)) {
        if (ImportFiles::sameContent(file, entry.compareWith, keepGoing))
            return entry.stored;
    }
    return QString();
}

QString SameContentIndex::find(const QString &file, const std::function<bool()> &keepGoing)
{
    return lookUp(file, false, keepGoing);
}

QString SameContentIndex::findAdded(const QString &file)
{
    return lookUp(file, true);
}

void SameContentIndex::setClock(std::function<qint64()> msNow)
{
    QMutexLocker lock(&sizesMutex);
    givenClock() = std::move(msNow);
}

void SameContentIndex::add(const QString &placed, const QString &madeFrom)
{
    const qint64 placedSize = QFileInfo(placed).size();
    const qint64 sourceSize = QFileInfo(madeFrom).size();
    keepSize(placed, placedSize);
    QMutexLocker lock(&m_mutex);
    m_added.insert(placedSize, {placed, placed});
    if (madeFrom != placed)
        m_added.insert(sourceSize, {madeFrom, placed});
}

void SameContentIndex::addCopy(const QString &placed, const QString &copiedFrom)
{
    const qint64 size = QFileInfo(copiedFrom).size();
    keepSize(placed, size);
    QMutexLocker lock(&m_mutex);
    m_added.insert(size, {copiedFrom, placed});
}
