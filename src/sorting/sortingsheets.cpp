#include "sortingsheets.h"

#include "fileoperation.h"
#include "orderdetail.h"
#include "separateoutputtree.h"
#include "sortinglog.h"
#include "sortingnames.h"
#include "sortingorder.h"
#include "sortingvariant.h"
#include "wholefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>

namespace {

// A page laid out as rich text and printed to PDF, as a printer at screen
// resolution prints it into a file: the same pages and bytes, made in memory
// so that the file is written whole. Empty when nothing was printed. Runs on
// the writer pool: laying out a page and drawing its pictures takes tens of
// milliseconds.
QByteArray pdfOf(const QString &html)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(printer.resolution());
        pdf.setPageLayout(printer.pageLayout());
        pdf.setCreator(printer.creator());
        pdf.setTitle(printer.docName());
        QTextDocument document;
        document.setHtml(html);
        document.print(&pdf);
    }
    return bytes;
}

// What a write of the sheet `path` leaves to report: nothing, or the sheet
// with `failure`.
SeparateMessage sheetWritten(const QString &path, const QString &failure)
{
    SeparateMessage unwritten;
    if (!failure.isEmpty())
        unwritten.unsavedFiles << SeparateMessage::unsavedFile(path, failure);
    return unwritten;
}

// `html` printed to the PDF file `path`.
SeparateMessage pdfWritten(const QString &path, const QString &html)
{
    const QByteArray pdf = pdfOf(html);
    return sheetWritten(path, pdf.isEmpty() ? FileOperation::writeFailure(path) : WholeFile::write(path, pdf));
}

SortingSheets::Write expressPdf(const SortingOrder &order)
{
    const QString path = SeparateOutputTree::sheetFile(order.destination, SeparateOutputTree::ExpressSheet);
    return {path, [path, html = order.expressPage] { return pdfWritten(path, html); }};
}

// The marked photos the order detail names, copied beside the work-sheet
// thumbnails; none when it names none.
QList<SortingSheets::Write> markedPhotos(const SortingOrder &order, const OrderDetail &detail,
                                         const std::shared_ptr<ShareWatch> &watch)
{
    const QString marksPath = order.source(QStringLiteral("marks/"));
    const QString targetDir = order.workSheetThumbDir() + SeparateOutputTree::markedCopies;
    QStringList names;
    for (const QStringList &marks : qAsConst(detail.picsMarkArr)) {
        if (SortingNames::isSafePhotoName(marks.value(0)))
            names << marks.value(0);
    }
    if (names.isEmpty())
        return {};
    return {{targetDir, [marksPath, targetDir, names, watch] {
                 // Each copy reads on the server and writes into the save folder.
                 ShareWatch::Call call(watch, targetDir);
                 SeparateMessage unwritten;
                 bool targetMade = false;
                 for (const QString &name : names)
                     WorkSheetHtml::copyMarkedPhoto(marksPath, targetDir, name, &unwritten, &call, &targetMade);
                 return unwritten;
             }}};
}

} // namespace

QList<SortingSheets::Write> SortingSheets::of(const SortingOrder &order, const OrderDetail &detail,
                                              const SortingVariant &variant, const std::shared_ptr<ShareWatch> &watch)
{
    if (!variant.workSheetFromReply) {
        // The tool's own page is the work sheet; both sheets are PDF files.
        // The page is composed where it is printed: it reads the thumbnails
        // and copies the marked photos.
        const QString path = SeparateOutputTree::sheetFile(order.destination, SeparateOutputTree::WorkSheetPdf);
        const Write page{path, [path, in = pageInput(order, detail, variant), watch]() mutable {
                             // The page copies the marked photos from the server as it is built.
                             ShareWatch::Call call(watch, in.thumbDir);
                             in.call = &call;
                             SeparateMessage unwritten;
                             const QString html = WorkSheetHtml::build(in, nullptr, &unwritten);
                             call.waitsOn(QFileInfo(path).path());
                             SeparateMessage sheet = pdfWritten(path, html);
                             sheet.failedCopies << unwritten.failedCopies;
                             return sheet;
                         }};
        return {page, expressPdf(order)};
    }
    QList<Write> writes;
    if (variant.detailCopiesMarkedPhotos)
        writes << markedPhotos(order, detail, watch);
    writes << expressPdf(order);
    const QString path = SeparateOutputTree::sheetFile(order.destination, SeparateOutputTree::WorkSheet);
    qCDebug(lcSorting) << "saveFilepath:" << order.destination;
    // Written whole or not at all: a sheet that fails keeps the earlier one.
    writes << Write{path, [path, html = order.workSheetHtml] {
                        return sheetWritten(path, WholeFile::write(path, html.toUtf8()));
                    }};
    return writes;
}

WorkSheetHtml::Input SortingSheets::pageInput(const SortingOrder &order, const OrderDetail &detail,
                                              const SortingVariant &variant)
{
    WorkSheetHtml::Input in;
    in.detail = detail;
    in.barPath = order.barcodeFile;
    in.goods = order.goods;
    in.fineImages = order.fineImages;
    in.thumbDir = order.workSheetThumbDir();
    in.marksPath = order.source(QStringLiteral("marks/"));
    in.style = variant.page;
    return in;
}
