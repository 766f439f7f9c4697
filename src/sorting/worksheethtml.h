#ifndef WORKSHEETHTML_H
#define WORKSHEETHTML_H

#include "image.h"
#include "orderdetail.h"
#include "ordergoodsinfo.h"
#include "separatemessage.h"
#include "sharewatch.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

// Composes an order's work sheet ("明细制作单") locally: shop and barcode, the
// order's data, its written requirements, the marked photos with their notes,
// the urgent and ordinary products of each service time with their photo
// thumbnails, the album of finished photos and the signature line. It copies
// the marked photos as JPEG into the work-sheet thumbnail folder's "marks/"
// (copyMarkedPhoto).
// Every text of the input shows as text: it is HTML-escaped on the page (the
// order's written requirements come as HTML from OrderDetail), so a "<" or
// "&" in a back-end text neither breaks the page nor adds markup.
class WorkSheetHtml
{
public:
    // Where the sorting tools' pages differ. The defaults are the design
    // page's; each tool's variant says what its page looks like.
    struct Style {
        // Widths of the "制作要求" and "备注" header cells.
        QString urgentRequirementWidth = QStringLiteral("15%");
        QString urgentRemarkWidth = QStringLiteral("15%");
        QString ordinaryRequirementWidth = QStringLiteral("20%");
        QString ordinaryRemarkWidth = QStringLiteral("10%");
        // The element that holds a marked photo's notes.
        QString markListTag = QStringLiteral("ui");
        // The end of the cell that spans a product's child rows.
        QString spanCellEnd = QStringLiteral("\"  /td>");
        // The start of a finished photo's image in the album.
        QString albumImage = QStringLiteral("<img src=\"file:///");
        // The recipient's name, phone and address in three cells of their own.
        bool recipientCells = false;
    };

    struct Input {
        OrderDetail detail;
        QString barPath;
        QList<OrderGoodsInfo> goods;
        QList<Image> fineImages;
        QString thumbDir;        // the work-sheet thumbnail folder, ending with "/"
        QString marksPath;       // the order's "marks/" folder
        QString workSheetStyle;  // "1" puts the baby's data into the first row
        Style style;
        QDateTime now = QDateTime::currentDateTime();
        // The watched call the page is built in (null: none): moved on to
        // the folder each marked photo's copy waits on.
        ShareWatch::Call *call = nullptr;
    };

    // `photoCount`, when given, receives the photo total of the last product
    // table built; `unwritten`, the marked photos whose copies were not written.
    static QString build(const Input &input, int *photoCount = nullptr, SeparateMessage *unwritten = nullptr);

    // Copies the marked photo `name` of the order's "marks/" folder
    // `marksPath` as a JPEG into `copyDir` (made when missing), written whole
    // (WholeFile): a copy the share refused in part leaves no part of it,
    // and an earlier copy stays as it was. Returns the photo read, null when
    // there is none to copy; a copy that was not written goes into
    // `unwritten` with why. Runs where the sheets are written, on a worker;
    // `call`, when given, names the folder it waits on (the photo's on the
    // server while it reads, the copy's while it writes). `copyDirMade`,
    // when given, is shared by the copies into one `copyDir`: once one of
    // them has made it, the others do not look for it again on the share.
    static QImage copyMarkedPhoto(const QString &marksPath, const QString &copyDir, const QString &name,
                                  SeparateMessage *unwritten, ShareWatch::Call *call = nullptr,
                                  bool *copyDirMade = nullptr);

    // The list item of one mark text "a-b-n-c-note": "n. note".
    static QString markItem(const QString &markText);
};

#endif // WORKSHEETHTML_H
