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

// The sizes of the files of each folder as an index of this process last
// listed them, with when. A folder's names are listed anew for every index,
// but a file still there under its name is not asked for its size again
// soon after: on a share each size is a round trip, and a run lists the
// order's folder right after its pick did. Never destroyed: an index may
// still go on a worker while the program ends.
constexpr qint64 kSizesKeptMs = 10 * 60 * 1000;

struct ListedSizes
{
    QElapsedTimer listed;
    QHash<QString, qint64> sizes;  // file name -> size
};

QMutex sizesMutex;
QHash<QString, ListedSizes> &listedSizes()
{
    static auto *const folders = new QHash<QString, ListedSizes>;
    return *folders;
}

QHash<QString, qint64> recentSizes(const QString &folder)
{
    QMutexLocker lock(&sizesMutex);
    const auto it = listedSizes().constFind(folder);
    if (it == listedSizes().cend() || !it->listed.isValid() || it->listed.hasExpired(kSizesKeptMs))
        return {};
    return it->sizes;
}

void keepSizes(const QString &folder, QHash<QString, qint64> sizes)
{
    QMutexLocker lock(&sizesMutex);
    ListedSizes &kept = listedSizes()[folder];
    kept.listed.start();
    kept.sizes = std::move(sizes);
}

// A file an index's owner placed: its size is known from now on.
void keepSize(const QString &file, qint64 size)
{
    const QFileInfo info(file);
    QMutexLocker lock(&sizesMutex);
    const auto it = listedSizes().find(QDir::cleanPath(info.absolutePath()));
    if (it != listedSizes().end())
        it->sizes.insert(info.fileName(), size);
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
    const QHash<QString, qint64> known = recentSizes(key);
    QHash<QString, qint64> sizes;
    // What the window lists of the folder: hidden files are not the order's.
    // A name Windows reads as a device ("CON.jpg") is no file there, and is
    // never opened to compare. The names are one listing; only a file not
    // listed lately is asked for its size.
    for (const QString &name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort)) {
        if ((m_skip && m_skip(name)) || !SafePath::isPlainName(name))
            continue;
        const QString path = dir.filePath(name);
        const qint64 size = known.contains(name) ? known.value(name) : QFileInfo(path).size();
        sizes.insert(name, size);
        m_listedFiles.insert(size, {path, path});
    }
    keepSizes(key, std::move(sizes));
}

QString SameContentIndex::lookUp(const QString &file, bool addedOnly, const std::function<bool()> &keepGoing)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return QString();
    const qint64 size = info.size();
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
