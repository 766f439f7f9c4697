#include "thumbnailpreload.h"

#include "imageoperation.h"
#include "orderfoldertree.h"

namespace {
// The 1000-pixel thumbnails the import makes of the finished photos.
const QString kCachedThumbnails = OrderFolderTree::foldersOf(OrderFolderTree::Finished).thumb1000;
} // namespace

ThumbnailPreload::ThumbnailPreload(const QString &orderPath, const QStringList &names, int size)
    : m_orderPath(orderPath), m_names(names), m_size(size), m_entries(names.size())
{
    m_pool.setMaxThreadCount(QThread::idealThreadCount());
    for (int i = 0; i < m_names.size(); ++i)
        m_pool.start(QRunnable::create([this, i] { read(i); }));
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
    if (m_cancelled)
        return;
    const QString &name = m_names.at(index);
    // The thumbnail service's base: the order's cached 1000-pixel thumbnail,
    // else the photo, here read only as large as the thumbnail needs.
    Entry &entry = m_entries[index];
    entry.scaled = ImageOperation::webViewThumbBase(m_orderPath + OrderFolderTree::finished + name,
                                                    m_orderPath + kCachedThumbnails + name, m_size,
                                                    &entry.source);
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
