#ifndef SORTINGVARIANT_H
#define SORTINGVARIANT_H

#include "goodsreply.h"
#include "orderdetail.h"
#include "orderinfo.h"
#include "sortingrequests.h"
#include "sortingstep.h"
#include "worksheethtml.h"

#include <QList>
#include <QString>

// Everything that tells the sorting tools' runs apart. The design window,
// the after-sample window and the N8 export window share one SortingRun and
// one window base; each tool is one of these values, made by its factory.
// The table of differences, with the factories' values, is in
// sortingvariant.cpp.
struct SortingVariant
{
    QString tool;                                  // in log lines

    // Search result rows.
    OrderInfo::Source rows = OrderInfo::Source::Sorting;

    // Requests.
    bool goodsIsQu = true;                         // goods request ends with "is_qu=1"
    SortingRequests::PicInfoFields picInfo;        // picture-info fields besides the order

    // Goods reply.
    GoodsReply::Rules goods;

    // The steps of an order, in run order: every tool's, with the copy steps
    // of its own between Plan and PictureInfo; Sheets last. The one place a
    // step's turn is set: the run walks this list.
    QList<SortingStep> steps;
    // Folder listings of the copy steps include "." and "..". Such entries
    // count like photos; copying them fails and changes nothing.
    bool listsDotEntries = false;
    // A product without photo names of type id "40" is not reported empty.
    bool skipsEmptyType40 = true;
    // The tool sorts the finished photos alone: an order whose finished-photo
    // folder is missing or holds no photo is named and not sorted.
    bool needsFinishedPhotos = false;

    // Output tree below the order folder.
    bool otherLevel = true;      // the destination is "其它/" unless the shop sorts the special way
    bool sideFolders = true;     // "汰片" (not in the special way) and the marks folder made up front

    // Work sheet.
    bool picInfoListsFinished = true;   // the finished photos go with the picture-info request
    // The work sheet is the picture-info reply's "html", saved as
    // "明细制作单.html"; otherwise the tool's own page, printed to
    // "明细制作单.pdf".
    bool workSheetFromReply = true;
    bool detailCopiesMarkedPhotos = true;   // the order-detail step copies the marked photos
    OrderDetail::Rules detail;
    WorkSheetHtml::Style page;

    // Window.
    QString closeLogLine;       // written when the window closes; empty: none
    // A row whose order a run of the window has sorted offers the
    // single-order import for that order in its context menu.
    bool offersSingleImport = false;

    bool runs(SortingStep step) const { return steps.contains(step); }

    static SortingVariant design();
    static SortingVariant afterSample();
    static SortingVariant n8Export();
};

#endif // SORTINGVARIANT_H
