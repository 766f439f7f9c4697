#ifndef THUMBNAILTHREAD_H
#define THUMBNAILTHREAD_H

#include "image.h"
#include "sharewatch.h"
#include "sortingjobreceiver.h"
#include "windowrelay.h"

#include <QList>
#include <QRunnable>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class ThumbnailPreload;

// The pool job of a sorting run's Thumbnails step: writes the work-sheet
// thumbnails of the order in work (one `size`-pixel square per finished
// photo, with its mark) into the hidden folder "制作单缩略图" of the order's
// sorting destination, each whole or not at all, then reports its
// SortingStepResult to the owner's stepAnswered(): a thumbnail it could not
// write (also one whose photo cannot be read, or whose name Windows reads as
// a device) is named there with why. The report goes through the relay the
// owner holds (WindowRelay::of, taken when the job is made), queued to its
// thread.
class ThumbnailThread : public QRunnable
{
public:
    // The thumbnails of `images` into the work-sheet folder of the sorting
    // destination `destDir`, drawn on the pictures `preload` has read
    // already where it has them.
    ThumbnailThread(QList<Image> images, const QString &destDir, RelayTo<SortingJobReceiver> owner, int size,
                    std::shared_ptr<ThumbnailPreload> preload = nullptr);
    ~ThumbnailThread() override;

    // The run's serial of the order, given back with the result.
    void forOrder(int order) { m_order = order; }
    // The job holds `keep` (the order folder's claim) until its writes end,
    // before it answers; its work on the share is a call of `watch`, which
    // each thumbnail written moves on; once `stopAsked` is set, it writes no
    // further thumbnail.
    void holdWhileRunning(std::shared_ptr<void> keep, std::shared_ptr<ShareWatch> watch = nullptr,
                          std::shared_ptr<const std::atomic_bool> stopAsked = nullptr)
    {
        m_keep = std::move(keep);
        m_watch = std::move(watch);
        m_stopAsked = std::move(stopAsked);
    }

    void run() override;

private:
    bool ownerClosing() const;

    RelayTo<SortingJobReceiver> relay;  // the owner's
    int size = 0;
    QList<Image> images;
    QString separateDestDir;
    std::shared_ptr<ThumbnailPreload> preload;
    int m_order = 0;
    std::shared_ptr<void> m_keep;
    std::shared_ptr<ShareWatch> m_watch;
    std::shared_ptr<const std::atomic_bool> m_stopAsked;
};

#endif // THUMBNAILTHREAD_H
