#ifndef SORTINGORDERPLAN_H
#define SORTINGORDERPLAN_H

#include "orderfolderhold.h"
#include "productfolderplan.h"
#include "productphotoinfo.h"
#include "sharewatch.h"
#include "thumbnailpreload.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

// Everything a sorting run must learn from the shares before it copies an
// order's photos, found in one job on the run's pool: the order folder's
// claim, the output folders made, the source folders listed once each (the
// copies, the work sheet and the product photos' checks read these lists
// instead of asking the share again for every photo), and the product
// folders made. The window's thread never waits on a share for any of it.
struct SortingOrderPlan
{
    // What the job reads: folders end with "/"; an empty one is not made or
    // not listed.
    struct Input {
        QString orderFolder;            // claimed first
        // The run's watch: each step is named by the folder it waits on (the
        // server's while it lists the order, the save folder's while it makes
        // the folders), should the share not answer.
        std::shared_ptr<ShareWatch> watch;
        quint64 holder = 0;             // the run that claims it
        OrderFolderHold::EndRunner holdEnd;   // where the hold's end runs (see OrderFolderHold)
        QStringList outputFolders;      // made in this order, each with its parent there already
        QString finished;               // the order's "成品/"
        QString rejected;
        QString design;                 // its design images are listed, not the folder's other files
        QString marks;
        QString raw;                    // the RAW files beside the finished photos
        QString cachedThumbnails;       // the finished photos' 1000-pixel thumbnails
        bool listsDotEntries = false;   // the copy lists hold "." and ".."
        // An order without a finished photo has no output at all.
        bool needsFinishedPhotos = false;
        QString earlierBarcode;         // hidden before the new one is fetched
        // What an earlier sort of the order into this folder left: its
        // sheets, and its finished-photo copies' folder.
        QStringList earlierSheets;
        QString finishedOutput;
        // The product folders, below the order folder.
        QList<ProductPhotoInfo> products;
        bool factoryLevel = true;
    };

    // Held while the run or any of its jobs writes into the order folder;
    // null when another run holds the folder (nothing else was done then).
    // It knows the product folders made here, which go again, when still
    // empty, if the order stops before its end.
    std::shared_ptr<OrderFolderHold> claim;
    quint64 heldBy = 0;              // without the claim: the run that holds the folder
    bool noFinishedPhotos = false;   // with needsFinishedPhotos: nothing was made
    QString unmadeFolder;            // the first output folder that could not be made
    QStringList finishedEntries;     // the copy lists, sorted by name ignoring case
    QStringList rejectedEntries;
    QStringList designImages;
    QStringList markEntries;
    QStringList fineNames;           // the finished JPEGs as the work sheet names them
    std::shared_ptr<const QSet<QString>> rawNames;   // the RAW folder's files; null when not listed
    QStringList productFolders;      // per product record; empty for a record without a folder
    // The order was sorted into this save folder before the same day: its
    // folder held that sort's sheets or finished photos, or its product
    // folders; and those product folders, each with where this sort put the
    // product's photos.
    bool sortedBefore = false;
    QList<ProductFolders::Earlier> earlierProductFolders;
    ThumbnailPreload::CacheListing cachedThumbnails;   // the finished photos' 1000-pixel thumbnails

    // Whether the finished-photo folder holds the photo `name` (a plain name,
    // letter case ignored as the shares do).
    bool hasFinishedPhoto(const QString &name) const;

    // Runs on the pool.
    static SortingOrderPlan make(const Input &in);

private:
    QSet<QString> m_finishedFiles;   // case-folded
};

#endif // SORTINGORDERPLAN_H
