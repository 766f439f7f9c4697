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
#include <QFile>
#include <QPrinter>
#include <QTextDocument>
#include <QTextStream>

namespace {

// A page laid out as rich text and printed to a PDF file; nothing is reported.
void printPdf(const QString &html, const QString &fileName)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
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
    new BarcodeDownload(m_manager, url, barPath, this);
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
        image.save(targetDir + name, "JPG");
    }
}

void SortingRun::saveExpressPdf()
{
    printPdf(m_expressPage, SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::ExpressSheet));
}

void SortingRun::saveHTML()
{
    const QString path = SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::WorkSheet);
    qDebug() << "saveFilepath:" << m_order.destination;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        emit workSheetNotSaved();
    } else {
        QTextStream out(&file);
        out.setCodec("UTF-8");
        out << m_workSheetHtml;
        out.flush();
        file.close();
    }
    m_workSheetSaved = true;
    separateNextOrder();
}

void SortingRun::saveOwnPage()
{
    // The tool's own page is the work sheet; both sheets are PDF files, the
    // work sheet first.
    m_workSheetHtml = workSheetPage();
    printPdf(m_workSheetHtml, SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::WorkSheetPdf));
    saveExpressPdf();
    m_workSheetSaved = true;
    separateNextOrder();
}
