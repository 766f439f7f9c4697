#ifndef THUMBNAILTHREAD_H
#define THUMBNAILTHREAD_H

#include "image.h"
#include "sortingjobreceiver.h"
#include "windowrelay.h"

#include <QList>
#include <QRunnable>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QImage;
class ThumbnailPreload;

// Pool job of the sorting windows. Mode 2 writes the work-sheet thumbnails of
// the order in work (one `size`-pixel square per finished photo, with its mark)
// into the hidden folder "制作单缩略图" of the order's sorting destination and
// then calls the owner's onFinishSaveThumb(); a thumbnail it could not write
// (also one whose photo cannot be read, or whose name Windows reads as a
// device) is named first, to the functor given to reportUnsaved(). Each
// thumbnail is written whole or not at all. Mode 1 copies one file and calls
// onFinishSeparateImage(). Reports go to the owner (a SortingJobReceiver)
// through the relay it holds (WindowRelay::of, taken when the job is made),
// queued to its thread.
class ThumbnailThread : public QRunnable
{
public:
    ThumbnailThread(QString sourcePath, QString fileName, QString targetPath, RelayTo<SortingJobReceiver> owner);
    // Mode 2: the thumbnails of `images` into the work-sheet folder of the
    // sorting destination `destDir`, drawn on the pictures `preload` has
    // read already where it has them.
    ThumbnailThread(QList<Image> images, const QString &destDir, RelayTo<SortingJobReceiver> owner, int size,
                    std::shared_ptr<ThumbnailPreload> preload = nullptr);
    ~ThumbnailThread() override;

    // Mode 2: the report lines of the thumbnails that could not be written
    // (SeparateMessage::unsavedFile) go to `unsaved` on the owner's thread,
    // before onFinishSaveThumb().
    using Unsaved = std::function<void(const QStringList &lines)>;
    void reportUnsaved(Unsaved unsaved) { m_unsaved = std::move(unsaved); }
    // The job holds `keep` (the order folder's claim) until it is gone.
    void holdWhileRunning(std::shared_ptr<void> keep) { m_keep = std::move(keep); }

    void run() override;
    void copyImage();
    void saveThumbnails();

private:
    bool ownerClosing() const;
    // Writes `thumb` as `target`, in the format its suffix names, whole or
    // not at all: empty when written, else why not.
    static QString write(const QImage &thumb, const QString &target);

    QString fileName;
    QString sourcePath;
    QString targetPath;
    RelayTo<SortingJobReceiver> relay;  // the owner's
    int size = 0;
    int mode = 0;
    QList<Image> images;
    QString separateDestDir;
    std::shared_ptr<ThumbnailPreload> preload;
    Unsaved m_unsaved;
    std::shared_ptr<void> m_keep;
};

#endif // THUMBNAILTHREAD_H
