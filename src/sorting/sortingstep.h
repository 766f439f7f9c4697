#ifndef SORTINGSTEP_H
#define SORTINGSTEP_H

#include "image.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct SortingOrderPlan;

// The steps of one order in a sorting run. Which of them a tool runs, and in
// what order, is its SortingVariant's list; what each does is declared once,
// in the run's table of steps (SortingRun::orderStep).
enum class SortingStep {
    Goods,            // the back end's goods of the order: its products, the express page
    SaveFolder,       // the folder it goes into: the field's, or asked for
    Plan,             // its output and product folders made, its photo folders listed
    FinishedPhotos,   // "成品/" -> finished-photo folder (with RAW files)
    RejectedPhotos,   // "汰片/" -> "汰片/"
    DesignImages,     // "设计缩略图100/" (names from "设计/") -> "设计/"
    MarkedAlbum,      // "marks/" -> marks folder
    ProductPhotos,    // the goods' photos -> the product folders
    PictureInfo,      // the barcode's download starts; the picture-info request
    PhotoMarks,       // the finished photos listed with their marks
    Thumbnails,       // the work-sheet thumbnails written
    OrderDetail,      // the order-detail request
    Sheets            // the sheet files written; the order's writes and barcode answered
};

// What one pool job of a step reports when it is done: one value with the
// step, what it did, and what failed and why.
struct SortingStepResult
{
    struct FailedCopy {
        QString source;   // as the report names it (a product photo: its name)
        QString target;
        QString reason;
    };

    SortingStep step = SortingStep::Goods;
    int done = 0;                    // files copied
    QList<FailedCopy> failedCopies;  // copies that failed, with why
    QString missing;                 // ProductPhotos: "product:photo" not among the finished photos
    QList<Image> fineImages;         // PhotoMarks: the order's finished photos with their marks
    QStringList unsaved;             // Thumbnails: report lines of the thumbnails not written
    // Plan: the order's folders as made and its photo folders as listed.
    std::shared_ptr<const SortingOrderPlan> plan;
};

#endif // SORTINGSTEP_H
