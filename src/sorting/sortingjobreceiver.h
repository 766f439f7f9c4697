#ifndef SORTINGJOBRECEIVER_H
#define SORTINGJOBRECEIVER_H

#include "image.h"

#include <QList>
#include <QString>

// What the jobs of a sorting run (SeparateThread, ThumbnailThread) report to
// the one that started them: the run of a sorting window (design, after-sample
// or N8 export, which differ by their variant only), or a test's stand-in. A job calls these
// through the receiver's relay (RelayTo), so they run on the receiver's thread.
// The names are those the sorting windows have always answered to.
class SortingJobReceiver
{
public:
    virtual ~SortingJobReceiver() = default;

    // Task type 2: the photo exists (1) or not (0).
    virtual void fenjian_photoIsFileSlot_1(int num) = 0;
    // Task type 1: a finished photo (and its RAW files) copied.
    virtual void fenjian_finalPhotoSlot_2() = 0;
    // Task type 3: a rejected photo copied.
    virtual void fenjian_delPhotoSlot_3() = 0;
    // Task type 4: a photo of the marked album copied.
    virtual void fenjian_markPhoto_3_1() = 0;
    // Task type 7: a design image copied.
    virtual void fenjian_shejiPhotoSlot_3_2() = 0;
    // Task type 5: "" when the product photo was copied, else "product:photo".
    virtual void fenjian_productPhotoSlot_4(QString fullPicName) = 0;
    // Task type 6: the order's finished photos, each with its mark.
    virtual void fenjian_analysisPhotoInfo(QList<Image> fineImages) = 0;
    // A copy job could not copy `source` to `target`; its step's report follows.
    virtual void copyFailed(QString source, QString target, QString reason) = 0;
    // ThumbnailThread: the work-sheet thumbnails are written.
    virtual void onFinishSaveThumb() = 0;
    // ThumbnailThread: one file copied.
    virtual void onFinishSeparateImage() = 0;
};

#endif // SORTINGJOBRECEIVER_H
