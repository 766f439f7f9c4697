// The last stretch of an order in a sorting run: barcode, picture info,
// work-sheet thumbnails, order details and the sheet files.

#include "sortingrun.h"

#include "backendreply.h"
#include "barcodedownload.h"
#include "fileoperation.h"
#include "imagedata.h"
#include "imageoperation.h"
#include "offthread.h"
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

void SortingRun::prepareWorkSheet()
{
    m_detail.resetForWorkSheet(m_variant.detail);
    barPath = SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::Barcode);
    startDownloadBar();
    getPicInfo();
}

void SortingRun::startDownloadBar()
{
    const QString url = SortingRequests::barcodeUrl(m_session, m_shop, m_order.row.orderPhotoId);
    // The order waits for its barcode: whether it was saved goes into the
    // report. An earlier one was hidden with the order's folders.
    auto *download = new BarcodeDownload(m_manager, url, barPath, this, m_writes);
    download->holdWhileWriting(keep());
    m_barcode = download;
    m_barcodePending = true;
    connect(download, &BarcodeDownload::finished, this, [this, download](bool ok, const QString &failure) {
        if (m_barcode == download)
            barcodeFinished(ok, failure);
    });
}

void SortingRun::barcodeFinished(bool ok, const QString &failure)
{
    m_barcode = nullptr;
    m_barcodePending = false;
    if (!isWindowShow())
        return;
    if (!ok)
        noteUnsaved(barPath, failure);
    finishOrderWhenComplete();
}

void SortingRun::finishOrderWhenComplete()
{
    if (m_workSheetSaved && !m_barcodePending && m_pendingWrites == 0)
        separateNextOrder();
}

void SortingRun::writeOutput(std::function<SeparateMessage()> write)
{
    ++m_pendingWrites;
    const int order = m_orderSerial;
    // The write holds the order folder until it is done, also when the run
    // stops or its window closes meanwhile.
    OffThread::run(m_writes, this, [write = std::move(write), keep = keep()] { return write(); },
                   [this, order](const SeparateMessage &unwritten) {
        if (order != m_orderSerial || !isWindowShow())
            return;
        --m_pendingWrites;
        m_orderFailures.failedCopies << unwritten.failedCopies;
        for (const QString &line : unwritten.unsavedFiles) {
            qCDebug(lcSorting) << "not written:" << line;
            m_orderFailures.unsavedFiles << line;
        }
        finishOrderWhenComplete();
    });
}

void SortingRun::dropOrderAnswers()
{
    ++m_orderSerial;
    m_pendingWrites = 0;
}

QStringList SortingRun::deliveredFinishedPhotos() const
{
    QStringList names;
    for (const QString &name : m_plan.fineNames) {
        if (!m_undelivered.contains(name.toCaseFolded()))
            names << name;
    }
    return names;
}

QStringList SortingRun::deliveredDesignImages() const
{
    QStringList names = shejiPhotoList;
    for (const QString &name : m_undeliveredDesigns)
        names.removeAll(name);
    return names;
}

void SortingRun::noteUnsaved(const QString &file, const QString &reason)
{
    qCDebug(lcSorting) << "not written:" << file << reason;
    m_orderFailures.unsavedFiles << SeparateMessage::unsavedFile(file, reason);
}

void SortingRun::getPicInfo()
{
    QStringList names;
    if (m_variant.picInfoListsFinished) {
        // Listed with the order's folders (the run copies from that folder
        // and never into it): the photos delivered, not one whose copy failed.
        names = deliveredFinishedPhotos();
        qCDebug(lcSorting) << "成品照片数量是：" << names.size();
    }
    const QByteArray body = SortingRequests::picInfoBody(m_session, m_shop, m_order.row.orderPhotoId, barPath,
                                                         m_order.destination, names, deliveredDesignImages(),
                                                         m_variant.picInfo);
    post("getPicInfo", m_session.actions.getorderpic, body, &SortingRun::queryPicInfoCallBack);
}

void SortingRun::queryPicInfoCallBack(QNetworkReply *reply)
{
    const BackendReply r = BackendReply::take(reply);
    if (!acceptedOrStopped(r, QStringLiteral("查询裁剪信息")))
        return;
    onFinishSeparateImage();
    if (m_variant.workSheetFromReply)
        m_workSheetHtml = jsonString(r.object, QStringLiteral("html"));
    // The job lists the order's finished photos with their marks and sends
    // them back with its report.
    m_fineImages.clear();
    startJob(job(new SeparateThread(r.object.value(QLatin1String("orderpicdescr")).toArray(), 6, this)), 0);
}

void SortingRun::fenjian_analysisPhotoInfo(QList<Image> fineImages)
{
    if (!isWindowShow())
        return;
    m_fineImages = fineImages;
    onFinishSeparateImage();
    const int order = m_orderSerial;
    auto *thumbnails = new ThumbnailThread(m_fineImages, m_order.destination, this, kThumbSize, m_thumbnails);
    thumbnails->holdWhileRunning(keep());
    thumbnails->reportUnsaved([this, order](const QStringList &lines) { thumbnailsUnsaved(order, lines); });
    startJob(thumbnails, 0);
}

void SortingRun::thumbnailsUnsaved(int order, const QStringList &lines)
{
    if (order != m_orderSerial || !isWindowShow())
        return;
    for (const QString &line : lines) {
        qCDebug(lcSorting) << "not written:" << line;
        m_orderFailures.unsavedFiles << line;
    }
}

void SortingRun::onFinishSaveThumb()
{
    if (!isWindowShow())
        return;
    postQueryOrderInfo();
}

void SortingRun::postQueryOrderInfo()
{
    post("postOrder", m_session.actions.orderdetail,
         SortingRequests::orderDetailBody(m_session, m_shop, m_order.row.orderPhotoId),
         &SortingRun::queryOrderInfoCallBack);
}

void SortingRun::queryOrderInfoCallBack(QNetworkReply *reply)
{
    const BackendReply r = BackendReply::take(reply);
    if (!acceptedOrStopped(r, QStringLiteral("查询订单信息")))
        return;
    const OrderInfo &row = m_order.row;
    m_detail.apply(r.object, row.orderPayForKey, row.serviceTimes, m_orderList, row.orderPhotoId, m_variant.detail);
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
    in.barPath = barPath;
    in.goods = m_order.goods;
    in.fineImages = m_fineImages;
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
    writeOutput([marksPath, targetDir, names] {
        SeparateMessage unwritten;
        for (const QString &name : names) {
            const QImage image = ImageOperation::loadImageFile(marksPath + name);
            if (!FileOperation::isDirExist(targetDir))
                FileOperation::makeDir(targetDir);
            // A mark without its photo in "marks/" has nothing to copy.
            if (!image.save(targetDir + name, "JPG") && !image.isNull())
                unwritten.failedCopies << SeparateMessage::failedCopy(marksPath + name, targetDir + name,
                                                                      FileOperation::writeFailure(targetDir + name));
        }
        return unwritten;
    });
}

void SortingRun::saveExpressPdf()
{
    const QString path = SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::ExpressSheet);
    writeOutput([path, html = m_expressPage] { return pdfWritten(path, html); });
}

void SortingRun::saveHTML()
{
    const QString path = SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::WorkSheet);
    qCDebug(lcSorting) << "saveFilepath:" << m_order.destination;
    // Written whole or not at all: a sheet that fails keeps the earlier one.
    writeOutput([path, html = m_workSheetHtml] { return sheetWritten(path, WholeFile::write(path, html.toUtf8())); });
    m_workSheetSaved = true;
    finishOrderWhenComplete();
}

void SortingRun::saveOwnPage()
{
    // The tool's own page is the work sheet; both sheets are PDF files. The
    // page is composed where it is printed: it reads the thumbnails and
    // copies the marked photos.
    const QString path = SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::WorkSheetPdf);
    writeOutput([path, in = pageInput()] { return pdfWritten(path, WorkSheetHtml::build(in)); });
    saveExpressPdf();
    m_workSheetSaved = true;
    finishOrderWhenComplete();
}
