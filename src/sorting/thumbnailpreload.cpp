#include "thumbnailpreload.h"

#include "imageoperation.h"
#include "orderfoldertree.h"
#include "platform.h"
#include "safepath.h"

namespace {
// The 1000-pixel thumbnails the import makes of the finished photos.
const QString kCachedThumbnails = OrderFolderTree::foldersOf(ImportKind::Finished).thumb1000;

// Writes the 1000-pixel thumbnails that the reads found missing, for every
// preload of the program. Nothing waits for them: not the thumbnail job, not
// a preload that goes, not the program when it quits (a write on a share
// that stopped answering would keep it for ever; each thumbnail takes its
// name only when whole, so one cut off leaves none).
QThreadPool &cacheWriters()
{
    static QThreadPool *pool = [] {
        auto *writers = new QThreadPool;
        writers->setMaxThreadCount(2);
        return writers;
    }();
    return *pool;
}
} // namespace

ThumbnailPreload::ThumbnailPreload(const QString &orderPath, const QStringList &names, int size,
                                   CacheListing cached)
    : m_orderPath(orderPath), m_names(names), m_size(size), m_cached(std::move(cached)), m_entries(names.size())
{
    cacheWriters();
    m_pool.setMaxThreadCount(QThread::idealThreadCount());
    for (int i = 0; i < m_names.size(); ++i)
        m_pool.start(QRunnable::create([this, i] { read(i); }));
}

ThumbnailPreload::ThumbnailPreload(const QString &orderPath, const QStringList &names, int size)
    : ThumbnailPreload(orderPath, names, size, CacheListing())
{
}

ThumbnailPreload::~ThumbnailPreload()
{
    cancel();
    m_pool.waitForDone();
}

void ThumbnailPreload::cancel()
{
    m_cancelled = true;
    m_pool.clear();
}

void ThumbnailPreload::read(int index)
{
    // The reads take every core while the run copies; the window's thread
    // must still get one at once.
    Platform::lowerThreadPriority();
    const QString &name = m_names.at(index);
    // A name Windows reads as a device ("CON.jpg") is never opened, nor
    // given a cached thumbnail: the thumbnail job names it.
    if (m_cancelled || !SafePath::isPlainName(name))
        return;
    // The thumbnail service's base: the order's cached 1000-pixel thumbnail,
    // else the photo, read only as large as the thumbnail needs, or, when
    // the order keeps such thumbnails and this one is missing, as large as
    // the missing one, which is then stored beside the others.
    Entry &entry = m_entries[index];
    const QString photo = m_orderPath + OrderFolderTree::finished + name;
    const QString cached = m_orderPath + kCachedThumbnails + name;
    QImage missing;
    if (m_cached.listed && !m_cached.folderExists) {
        // No cache to read or to fill: the photo alone.
        entry.scaled = ImageOperation::webViewThumbBase(photo, QString(), m_size, &entry.source, nullptr);
    } else if (m_cached.listed && m_cached.files.contains(name)) {
        entry.scaled = ImageOperation::webViewThumbBase(photo, cached, m_size, &entry.source, nullptr);
    } else {
        entry.scaled = ImageOperation::webViewThumbBase(photo, cached, m_size, &entry.source, &missing);
    }
    if (!missing.isNull())
        cacheWriters().start(QRunnable::create([missing, cached] {
            Platform::lowerThreadPriority();
            ImageOperation::saveWebViewCache(missing, cached);
        }));
}

void ThumbnailPreload::waitForCacheWrites()
{
    cacheWriters().waitForDone();
}

bool ThumbnailPreload::take(const QString &name, QImage *scaled, QSize *sourceSize)
{
    m_pool.waitForDone();
    const int index = m_names.indexOf(name);
    if (index < 0 || m_entries.at(index).scaled.isNull())
        return false;
    *scaled = m_entries.at(index).scaled;
    *sourceSize = m_entries.at(index).source;
    return true;
}
