// The work sheet's steps of an order in a sorting run, in the order they run:
// the picture info (with the barcode's download), the photo marks, the
// work-sheet thumbnails, the order details and the sheet files, whose writes
// the order waits for.

#include "sortingrun.h"

#include "backendreply.h"
#include "barcodedownload.h"
#include "fileoperation.h"
#include "imagedata.h"
#include "orderfoldertree.h"
#include "separateoutputtree.h"
#include "separatethread.h"
#include "sortinglog.h"
#include "sortingnames.h"
#include "sortingrequests.h"
#include "thumbnailpreload.h"
#include "thumbnailthread.h"
#include "wholefile.h"
#include "worksheethtml.h"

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

} // namespace

void SortingRun::startDownloadBar()
{
    const QString url = SortingRequests::barcodeUrl(m_session, m_shop, m_order.row.orderPhotoId);
    // The order waits for its barcode: whether it was saved goes into the
    // report. An earlier one was hidden with the order's folders.
    const JobPiece held = piece();
    auto *download = new BarcodeDownload(m_manager, url, m_order.barcodeFile, this, m_writes);
    download->asPieceOf(held, keep());
    m_barcode = download;
    ++m_steps.pendingWrites;
    listen(held, download, &BarcodeDownload::finished,
           [this](bool ok, const QString &failure) { barcodeFinished(ok, failure); });
}

void SortingRun::barcodeFinished(bool ok, const QString &failure)
{
    m_barcode = nullptr;
    --m_steps.pendingWrites;
    if (!ok)
        noteUnsaved(m_order.barcodeFile, failure);
    outputAnswered();
}

void SortingRun::outputAnswered()
{
    if (m_steps.step == SortingStep::Sheets && m_steps.pendingWrites == 0)
        stepDone(SortingStep::Sheets);
}

void SortingRun::writeOutput(const QString &file, std::function<SeparateMessage()> write)
{
    ++m_steps.pendingWrites;
    // The write holds the order folder until it is done, also when the run
    // stops or its window closes meanwhile.
    onPool(m_writes, file, [write = std::move(write), keep = keep()] { return write(); },
           [this](const SeparateMessage &unwritten) {
        --m_steps.pendingWrites;
        m_report.order().failedCopies << unwritten.failedCopies;
        for (const QString &line : unwritten.unsavedFiles) {
            qCDebug(lcSorting) << "not written:" << line;
            m_report.order().unsavedFiles << line;
        }
        outputAnswered();
    });
}

QStringList SortingRun::deliveredFinishedPhotos() const
{
    QStringList names;
    for (const QString &name : m_order.plan.fineNames) {
        if (!m_order.undelivered.contains(name.toCaseFolded()))
            names << name;
    }
    return names;
}

QStringList SortingRun::deliveredDesignImages() const
{
    QStringList names = m_order.plan.designImages;
    for (const QString &name : m_order.undeliveredDesigns)
        names.removeAll(name);
    return names;
}

void SortingRun::noteUnsaved(const QString &file, const QString &reason)
{
    qCDebug(lcSorting) << "not written:" << file << reason;
    m_report.order().unsavedFiles << SeparateMessage::unsavedFile(file, reason);
}

void SortingRun::postPicInfo()
{
    QStringList names;
    if (m_variant.picInfoListsFinished) {
        // Listed with the order's folders (the run copies from that folder
        // and never into it): the photos delivered, not one whose copy failed.
        names = deliveredFinishedPhotos();
        qCDebug(lcSorting) << "成品照片数量是：" << names.size();
    }
    const QByteArray body = SortingRequests::picInfoBody(m_session, m_shop, m_order.row.orderPhotoId,
                                                         m_order.barcodeFile,
                                                         m_order.destination, names, deliveredDesignImages(),
                                                         m_variant.picInfo);
    post("getPicInfo", m_session.actions.getorderpic, body, &SortingRun::queryPicInfoCallBack);
}

void SortingRun::queryPicInfoCallBack(const BackendReply &r)
{
    if (!acceptedOrStopped(r, QStringLiteral("查询裁剪信息")))
        return;
    advance();
    if (m_variant.workSheetFromReply)
        m_order.workSheetHtml = jsonString(r.object, QStringLiteral("html"));
    m_steps.pictureMarks = r.object.value(QLatin1String("orderpicdescr")).toArray();
    stepDone(SortingStep::PictureInfo);
}

void SortingRun::startPhotoMarks()
{
    // The job lists the order's finished photos with their marks and sends
    // them back with its result.
    m_pool->start(job(new SeparateThread(m_steps.pictureMarks, stepAnswer())));
}

void SortingRun::startThumbnails()
{
    auto *thumbnails = new ThumbnailThread(m_order.fineImages, m_order.destination, stepAnswer(), kThumbSize,
                                           m_thumbnails);
    thumbnails->holdWhileRunning(keep());
    m_pool->start(thumbnails);
}

void SortingRun::thumbnailsWritten(const SortingStepResult &result)
{
    for (const QString &line : result.unsaved) {
        qCDebug(lcSorting) << "not written:" << line;
        m_report.order().unsavedFiles << line;
    }
    stepDone(SortingStep::Thumbnails);
}

void SortingRun::postQueryOrderInfo()
{
    post("postOrder", m_session.actions.orderdetail,
         SortingRequests::orderDetailBody(m_session, m_shop, m_order.row.orderPhotoId),
         &SortingRun::queryOrderInfoCallBack);
}

void SortingRun::queryOrderInfoCallBack(const BackendReply &r)
{
    if (!acceptedOrStopped(r, QStringLiteral("查询订单信息")))
        return;
    const OrderInfo &row = m_order.row;
    m_detail.apply(r.object, row.orderPayForKey, row.serviceTimes, {row}, row.orderPhotoId, m_variant.detail);
    stepDone(SortingStep::OrderDetail);
}

void SortingRun::writeSheets()
{
    if (!m_variant.workSheetFromReply) {
        saveOwnPage();
        return;
    }
    if (m_variant.detailCopiesMarkedPhotos)
        copyMarkedPhotos();
    saveExpressPdf();
    saveHTML();
}

WorkSheetHtml::Input SortingRun::pageInput() const
{
    WorkSheetHtml::Input in;
    in.detail = m_detail;
    in.barPath = m_order.barcodeFile;
    in.goods = m_order.goods;
    in.fineImages = m_order.fineImages;
    in.thumbDir = m_order.workSheetThumbDir();
    in.marksPath = m_order.source(QStringLiteral("marks/"));
    in.style = m_variant.page;
    return in;
}

QString SortingRun::workSheetPage() const
{
    return WorkSheetHtml::build(pageInput());
}

void SortingRun::copyMarkedPhotos()
{
    const QString marksPath = m_order.source(QStringLiteral("marks/"));
    const QString targetDir = m_order.workSheetThumbDir() + SeparateOutputTree::markedCopies;
    QStringList names;
    for (const QStringList &marks : qAsConst(m_detail.picsMarkArr)) {
        if (SortingNames::isSafePhotoName(marks.value(0)))
            names << marks.value(0);
    }
    if (names.isEmpty())
        return;
    writeOutput(targetDir, [marksPath, targetDir, names, watch = watch()] {
        // Each copy reads on the server and writes into the save folder.
        ShareWatch::Call call(watch, targetDir);
        SeparateMessage unwritten;
        for (const QString &name : names)
            WorkSheetHtml::copyMarkedPhoto(marksPath, targetDir, name, &unwritten, &call);
        return unwritten;
    });
}

void SortingRun::saveExpressPdf()
{
    const QString path = SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::ExpressSheet);
    writeOutput(path, [path, html = m_order.expressPage] { return pdfWritten(path, html); });
}

void SortingRun::saveHTML()
{
    const QString path = SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::WorkSheet);
    qCDebug(lcSorting) << "saveFilepath:" << m_order.destination;
    // Written whole or not at all: a sheet that fails keeps the earlier one.
    writeOutput(path, [path, html = m_order.workSheetHtml] { return sheetWritten(path, WholeFile::write(path, html.toUtf8())); });
}

void SortingRun::saveOwnPage()
{
    // The tool's own page is the work sheet; both sheets are PDF files. The
    // page is composed where it is printed: it reads the thumbnails and
    // copies the marked photos.
    const QString path = SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::WorkSheetPdf);
    writeOutput(path, [path, in = pageInput(), watch = watch()]() mutable {
        // The page copies the marked photos from the server as it is built.
        ShareWatch::Call call(watch, in.thumbDir);
        in.call = &call;
        SeparateMessage unwritten;
        const QString page = WorkSheetHtml::build(in, nullptr, &unwritten);
        call.waitsOn(QFileInfo(path).path());
        SeparateMessage sheet = pdfWritten(path, page);
        sheet.failedCopies << unwritten.failedCopies;
        return sheet;
    });
    saveExpressPdf();
}
