// The last stretch of an order in a sorting run: barcode, picture info,
// work-sheet thumbnails, order details and the sheet files.

#include "sortingrun.h"

#include "backendreply.h"
#include "barcodedownload.h"
#include "fileoperation.h"
#include "imagedata.h"
#include "imageoperation.h"
#include "orderfoldertree.h"
#include "separateoutputtree.h"
#include "separatethread.h"
#include "sortingnames.h"
#include "sortingrequests.h"
#include "thumbnailpreload.h"
#include "thumbnailthread.h"
#include "worksheethtml.h"

#include <QDebug>
#include <QFileInfo>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextStream>

namespace {

// A page laid out as rich text and printed to a PDF file: empty when the
// file was written, else why not.
QString printPdf(const QString &html, const QString &fileName)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
    const QFileInfo written(fileName);
    if (printer.printerState() == QPrinter::Error || !written.isFile() || written.size() == 0)
        return FileOperation::writeFailure(fileName);
    return QString();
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
    FileOperation::hideFile(barPath);
    qDebug() << "srcsrc===" << url;
    // The order waits for its barcode: whether it was saved goes into the report.
    auto *download = new BarcodeDownload(m_manager, url, barPath, this);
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
    if (m_workSheetSaved && !m_barcodePending)
        separateNextOrder();
}

void SortingRun::noteUnsaved(const QString &file, const QString &reason)
{
    qDebug() << "not written:" << file << reason;
    m_orderFailures.unsavedFiles << SeparateMessage::unsavedFile(file, reason);
}

void SortingRun::getPicInfo()
{
    QStringList names;
    if (m_variant.picInfoListsFinished) {
        // Listed when the order was taken: the run copies from that folder
        // and never into it.
        names = m_thumbnails ? m_thumbnails->names()
                             : ImageData::fineNamesIn(m_order.source(OrderFolderTree::finished));
        qDebug() << "成品照片数量是：" << names.size();
    }
    const QByteArray body = SortingRequests::picInfoBody(m_session, m_shop, m_order.row.orderPhotoId, barPath,
                                                         m_order.destination, names, shejiPhotoList, m_variant.picInfo);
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
    qDebug() << "开始保存成品缩略图";
    startJob(new ThumbnailThread(m_fineImages, m_order.destination, this, kThumbSize, m_thumbnails), 0);
}

void SortingRun::onFinishSaveThumb()
{
    if (!isWindowShow())
        return;
    qDebug() << "search order thumbnail finished!";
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

QString SortingRun::workSheetPage() const
{
    WorkSheetHtml::Input in;
    in.detail = m_detail;
    in.barPath = barPath;
    in.goods = m_order.goods;
    in.fineImages = m_fineImages;
    in.thumbDir = m_order.workSheetThumbDir();
    in.marksPath = m_order.source(QStringLiteral("marks/"));
    in.style = m_variant.page;
    return WorkSheetHtml::build(in);
}

void SortingRun::copyMarkedPhotos()
{
    const QString marksPath = m_order.source(QStringLiteral("marks/"));
    const QString targetDir = m_order.workSheetThumbDir() + SeparateOutputTree::markedCopies;
    for (const QStringList &marks : qAsConst(m_detail.picsMarkArr)) {
        const QString name = marks.value(0);
        if (!SortingNames::isSafePhotoName(name))
            continue;
        const QImage image = ImageOperation::loadImageFile(marksPath + name);
        if (!FileOperation::isDirExist(targetDir))
            FileOperation::makeDir(targetDir);
        // A mark without its photo in "marks/" has nothing to copy.
        if (!image.save(targetDir + name, "JPG") && !image.isNull())
            copyFailed(marksPath + name, targetDir + name, FileOperation::writeFailure(targetDir + name));
    }
}

void SortingRun::saveExpressPdf()
{
    const QString path = SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::ExpressSheet);
    const QString failure = printPdf(m_expressPage, path);
    if (!failure.isEmpty())
        noteUnsaved(path, failure);
}

void SortingRun::saveHTML()
{
    const QString path = SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::WorkSheet);
    qDebug() << "saveFilepath:" << m_order.destination;
    // Written whole or not at all: a sheet that fails keeps the earlier one.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QTextStream out(&file);
        out.setCodec("UTF-8");
        out << m_workSheetHtml;
        out.flush();
        written = out.status() == QTextStream::Ok && file.commit();
    }
    if (!written)
        noteUnsaved(path, FileOperation::writeFailure(path));
    m_workSheetSaved = true;
    finishOrderWhenComplete();
}

void SortingRun::saveOwnPage()
{
    // The tool's own page is the work sheet; both sheets are PDF files, the
    // work sheet first.
    m_workSheetHtml = workSheetPage();
    const QString path = SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::WorkSheetPdf);
    const QString failure = printPdf(m_workSheetHtml, path);
    if (!failure.isEmpty())
        noteUnsaved(path, failure);
    saveExpressPdf();
    m_workSheetSaved = true;
    finishOrderWhenComplete();
}
