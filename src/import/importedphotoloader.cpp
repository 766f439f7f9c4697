#include "importedphotoloader.h"

#include "platform.h"
#include "windowwork.h"

#include <QFileInfo>

#include <optional>

namespace {
// A listing goes before the pictures still queued, the thumbnails written
// after them.
const int kListingPriority = 1;
const int kThumbnailPriority = -1;
} // namespace

ImportedPhotoLoader::ImportedPhotoLoader(QObject *parent, int iconSize)
    : QObject(parent)
    , m_iconSize(iconSize)
    // Half the cores: the window's own thread keeps room to answer.
    , m_work(new WindowWork(QStringLiteral("导片工具"), this, qMax(1, Platform::usableCores() / 2)))
{
}

ImportedPhotoLoader::~ImportedPhotoLoader()
{
    cancel();
    m_work->letGo();
}

QThreadPool *ImportedPhotoLoader::pool()
{
    return m_work->pool();
}

void ImportedPhotoLoader::list(const QString &orderFolder, ImportKind importType)
{
    const int generation = ++*m_wantedListing;
    m_listing = true;
    m_writing = false;
    m_folder = orderFolder;
    m_type = importType;
    std::shared_ptr<const std::atomic<int>> wanted = m_wantedListing;
    m_work->run(
        QStringLiteral("读取已导入的照片"), orderFolder,
        [wanted, generation, orderFolder, importType]() -> std::optional<ImportedPhotos::Listing> {
            if (*wanted != generation)
                return std::nullopt;
            return ImportedPhotos::list(orderFolder, importType);
        },
        [this, generation](const std::optional<ImportedPhotos::Listing> &listing) {
            if (listing)
                deliverListing(generation, *listing);
        },
        kListingPriority);
}

void ImportedPhotoLoader::load(const QStringList &thumbnails)
{
    const int generation = ++*m_wantedLoad;
    ++m_loads;
    m_pending = thumbnails.size();
    const int size = m_iconSize;
    std::shared_ptr<const std::atomic<int>> wanted = m_wantedLoad;
    for (int i = 0; i < thumbnails.size(); ++i) {
        const QString path = thumbnails.at(i);
        m_work->run(
            QStringLiteral("读取照片缩略图"), QFileInfo(path).path(),
            [wanted, generation, path, size]() -> std::optional<QImage> {
                if (*wanted != generation)
                    return std::nullopt;
                // Opaque in the screen's own format, the window takes it as it is.
                return ImportedPhotos::icon(path, size).convertToFormat(QImage::Format_RGB32);
            },
            [this, generation, i](const std::optional<QImage> &icon) {
                if (icon)
                    deliverIcon(generation, i, *icon);
            });
    }
}

void ImportedPhotoLoader::cancel()
{
    ++*m_wantedListing;
    ++*m_wantedLoad;
    m_work->dropQueued();
    m_listing = false;
    m_writing = false;
    m_pending = 0;
}

void ImportedPhotoLoader::deliverListing(int generation, const ImportedPhotos::Listing &listing)
{
    if (generation != *m_wantedListing)
        return;
    m_listing = false;
    emit listed(listing);
    // The view shown (which cancels what it showed before) and its pictures
    // asked for, unless a newer listing was asked for meanwhile.
    if (!listing.withoutThumbnail.isEmpty() && !m_listing)
        writeMissingThumbnails(*m_wantedListing);
}

// Queued behind the pictures the listing asked for; whatever the loader is
// asked next (a listing, a cancel) stops it before its next photo.
void ImportedPhotoLoader::writeMissingThumbnails(int generation)
{
    m_writing = true;
    std::shared_ptr<const std::atomic<int>> wanted = m_wantedListing;
    m_work->run(
        QStringLiteral("写入缺少的缩略图"), m_folder,
        [wanted, generation, folder = m_folder, type = m_type]() -> std::optional<QStringList> {
            if (*wanted != generation)
                return std::nullopt;
            return ImportedPhotos::writeMissingThumbnails(folder, type, [&] { return *wanted == generation; });
        },
        [this, generation](const std::optional<QStringList> &failed) {
            if (failed)
                deliverThumbnailsWritten(generation, *failed);
        },
        kThumbnailPriority);
}

void ImportedPhotoLoader::deliverThumbnailsWritten(int generation, const QStringList &failed)
{
    if (generation != *m_wantedListing)
        return;
    m_writing = false;
    emit thumbnailsWritten(failed);
}

void ImportedPhotoLoader::deliverIcon(int generation, int index, const QImage &icon)
{
    if (generation != *m_wantedLoad)
        return;
    --m_pending;
    emit iconReady(index, icon);
}
