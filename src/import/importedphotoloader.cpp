#include "importedphotoloader.h"

#include "platform.h"
#include "windowjobs.h"
#include "windowwork.h"

#include <QFileInfo>


namespace {
// One pool: a listing goes before the pictures still queued, the thumbnails
// written after them.
const int kListingPriority = 1;
const int kThumbnailPriority = -1;
} // namespace

ImportedPhotoLoader::ImportedPhotoLoader(WindowJobs *holder, QObject *parent, int iconSize)
    : QObject(parent)
    , m_iconSize(iconSize)
    , m_listings(holder->work(QStringLiteral("导片工具")))
    // Half the cores: the window's own thread keeps room to answer.
    , m_pictures(holder->work(QStringLiteral("导片工具"), qMax(1, Platform::usableCores() / 2)))
{
}

ImportedPhotoLoader::~ImportedPhotoLoader()
{
    cancel();
}

QThreadPool *ImportedPhotoLoader::pool()
{
    return m_pictures->pool();
}

void ImportedPhotoLoader::list(const QString &orderFolder, ImportKind importType)
{
    m_listings->supersede();
    m_listing = true;
    m_writing = false;
    m_folder = orderFolder;
    m_type = importType;
    m_listings->runOn(
        m_pictures->pool(), QStringLiteral("读取已导入的照片"), orderFolder,
        [orderFolder, importType] { return ImportedPhotos::list(orderFolder, importType); },
        [this](const ImportedPhotos::Listing &listing) { deliverListing(listing); }, kListingPriority);
}

void ImportedPhotoLoader::load(const QStringList &thumbnails)
{
    m_pictures->supersede();
    ++m_loads;
    m_pending = thumbnails.size();
    const int size = m_iconSize;
    for (int i = 0; i < thumbnails.size(); ++i) {
        const QString path = thumbnails.at(i);
        m_pictures->run(
            QStringLiteral("读取照片缩略图"), QFileInfo(path).path(),
            // Opaque in the screen's own format, the window takes it as it is.
            [path, size] { return ImportedPhotos::icon(path, size).convertToFormat(QImage::Format_RGB32); },
            [this, i](const QImage &icon) {
                --m_pending;
                emit iconReady(i, icon);
            });
    }
}

void ImportedPhotoLoader::cancel()
{
    for (WindowWork *work : {m_listings, m_pictures}) {
        work->supersede();
        work->dropQueued();
    }
    m_listing = false;
    m_writing = false;
    m_pending = 0;
}

void ImportedPhotoLoader::deliverListing(const ImportedPhotos::Listing &listing)
{
    m_listing = false;
    emit listed(listing);
    // The view shown (which cancels what it showed before) and its pictures
    // asked for, unless a newer listing was asked for meanwhile.
    if (!listing.withoutThumbnail.isEmpty() && !m_listing)
        writeMissingThumbnails();
}

// Queued behind the pictures the listing asked for, on their pool; whatever
// the loader is asked next (a listing, a cancel) stops it before its next
// photo.
void ImportedPhotoLoader::writeMissingThumbnails()
{
    m_writing = true;
    m_listings->runOn(
        m_pictures->pool(), QStringLiteral("写入缺少的缩略图"), m_folder,
        [asked = m_listings->asked(), folder = m_folder, type = m_type] {
            return ImportedPhotos::writeMissingThumbnails(folder, type, [asked] { return !asked.isStopped(); });
        },
        [this](const QStringList &failed) {
            m_writing = false;
            emit thumbnailsWritten(failed);
        },
        kThumbnailPriority);
}
