#ifndef THUMBNAILTHREAD_H
#define THUMBNAILTHREAD_H

#include "image.h"
#include "jobwork.h"
#include "sortingstep.h"

#include <QList>
#include <QRunnable>
#include <QString>
#include <QStringList>

#include <memory>

class ThumbnailPreload;

// The pool job of a sorting run's Thumbnails step: writes the work-sheet
// thumbnails of the order in work (one `size`-pixel square per finished
// photo, with its mark) into the hidden folder "制作单缩略图" of the order's
// sorting destination, each whole or not at all, then reports its
// SortingStepResult to the owner's stepAnswered(): a thumbnail it could not
// write (also one whose photo cannot be read, or whose name Windows reads as
// a device) is named there with why. It is a piece of its run's work
// (JobAnswer): its work on the share is a call of the run's watch, which each
// thumbnail written moves on, and once the run is stopped it writes no
// further thumbnail and answers nothing.
class ThumbnailThread : public QRunnable
{
public:
    // The thumbnails of `images` into the work-sheet folder of the sorting
    // destination `destDir`, drawn on the pictures `preload` has read
    // already where it has them.
    ThumbnailThread(QList<Image> images, const QString &destDir, JobAnswer<SortingStepResult> answer, int size,
                    std::shared_ptr<ThumbnailPreload> preload = nullptr);
    ~ThumbnailThread() override;

    // The job holds `keep` (the order folder's claim) until its writes end,
    // before it answers.
    void holdWhileRunning(std::shared_ptr<void> keep) { m_keep = std::move(keep); }

    void run() override;

private:
    JobAnswer<SortingStepResult> answer;
    int size = 0;
    QList<Image> images;
    QString separateDestDir;
    std::shared_ptr<ThumbnailPreload> preload;
    std::shared_ptr<void> m_keep;
};

#endif // THUMBNAILTHREAD_H
