#ifndef IMPORTEDPHOTOLOADER_H
#define IMPORTEDPHOTOLOADER_H

#include "importedphotos.h"
#include "importkind.h"

#include <QImage>
#include <QObject>
#include <QThreadPool>

class WindowJobs;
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
// of the one before (WindowWork::supersede): their answers still on their
// way go unread, and a cancel drops what has not started. The files are on
// a share that may stop answering: the loader's work is the window's
// (WindowWork, held by its WindowJobs), which goes on without the window as
// it closes, never waited for; nothing of it reaches a closed window, and
// the ending window names the work still going (a thumbnail being written)
// until it returns.
class ImportedPhotoLoader : public QObject
{
    Q_OBJECT
public:
    // Works as the work of the window `holder` belongs to.
    ImportedPhotoLoader(WindowJobs *holder, QObject *parent, int iconSize = ImportedPhotos::kIconSize);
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
    void deliverListing(const ImportedPhotos::Listing &listing);
    void writeMissingThumbnails();

    const int m_iconSize;
    // The listings with the thumbnails they write, and the pictures: each
    // superseded on its own.
    WindowWork *const m_listings;
    WindowWork *const m_pictures;
    bool m_listing = false;
    // The order folder and type of the latest listing.
    QString m_folder;
    ImportKind m_type = ImportKind::Photos;
    bool m_writing = false;
    int m_pending = 0;
    int m_loads = 0;
};

#endif // IMPORTEDPHOTOLOADER_H
