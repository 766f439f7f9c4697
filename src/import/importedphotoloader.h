#ifndef IMPORTEDPHOTOLOADER_H
#define IMPORTEDPHOTOLOADER_H

#include "importedphotos.h"
#include "importkind.h"

#include <QImage>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>

class WindowWork;

// The imported-photo view's files and pictures, read off the window's
// thread. A worker gets a copy of what it needs (the order folder and type
// to list, or one thumbnail's path and the icon size) and its answer comes
// back queued to the thread the loader lives on: the listing in one piece,
// the pictures one by one as QImages ready for the screen. A listing with
// photos that lack their thumbnails has them written, after the pictures
// (ImportedPhotos::writeMissingThumbnails).
//
// Only the latest listing answers, and a new load supersedes the pictures
// of the one before: its workers that have not started skip their picture,
// and pictures of it still on their way are dropped. The files are on a
// share that may stop answering: the loader's work is a job of the program
// (WindowWork), which the loader lets go when it goes, never waiting for
// its running workers; their answers come through a relay cut then, so none
// ever reaches a loader (or a window) that is gone, and the ending window
// names the work still going (a thumbnail being written) until it returns.
class ImportedPhotoLoader : public QObject
{
    Q_OBJECT
public:
    explicit ImportedPhotoLoader(QObject *parent = nullptr, int iconSize = ImportedPhotos::kIconSize);
    ~ImportedPhotoLoader() override;

    // Lists the thumbnails of an order folder and type (ImportedPhotos::list).
    void list(const QString &orderFolder, ImportKind importType);
    // Reads the icons of `thumbnails`, in their order.
    void load(const QStringList &thumbnails);
    // Nothing more of the listings and loads asked so far arrives.
    void cancel();

    // A listing or pictures are still to come, or missing thumbnails are
    // being written.
    bool isBusy() const { return m_listing || m_pending > 0 || m_writing; }
    // Loads started so far.
    int loads() const { return m_loads; }
    QThreadPool *pool();

signals:
    void listed(const ImportedPhotos::Listing &listing);
    // Picture `index` of the latest load; null for a file that is no
    // readable picture.
    void iconReady(int index, const QImage &icon);
    // The thumbnails the latest listing's photos lacked are written, but
    // for `failed`.
    void thumbnailsWritten(const QStringList &failed);

private:
    void deliverListing(int generation, const ImportedPhotos::Listing &listing);
    void deliverIcon(int generation, int index, const QImage &icon);
    void writeMissingThumbnails(int generation);
    void deliverThumbnailsWritten(int generation, const QStringList &failed);

    const int m_iconSize;
    WindowWork *const m_work;
    // The listing and the load whose answers are wanted; workers read them
    // before they start.
    std::shared_ptr<std::atomic<int>> m_wantedListing = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> m_wantedLoad = std::make_shared<std::atomic<int>>(0);
    bool m_listing = false;
    // The order folder and type of the latest listing.
    QString m_folder;
    ImportKind m_type = ImportKind::Photos;
    bool m_writing = false;
    int m_pending = 0;
    int m_loads = 0;
};

#endif // IMPORTEDPHOTOLOADER_H
