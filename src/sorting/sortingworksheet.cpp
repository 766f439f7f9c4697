// The work sheet's side of an order in a sorting run (its steps are declared
// in sortingsteps.cpp): the barcode's download, the order's writes, whose
// answers the order waits for, and the picture-info and order-detail requests
// with their replies.

#include "sortingrun.h"

#include "backendreply.h"
#include "barcodedownload.h"
#include "separateoutputtree.h"
#include "sortinglog.h"
#include "sortingrequests.h"
#include "sortingsheets.h"

void SortingRun::startPictureInfo()
{
    m_detail.resetForWorkSheet(m_variant.detail);
    m_order.barcodeFile = SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::Barcode);
    const QString url = SortingRequests::barcodeUrl(m_session, m_shop, m_order.row.orderPhotoId);
    // The order waits for its barcode (a member of its output): whether it
    // was saved goes into the report. An earlier one was hidden with the
    // order's folders.
    const JobPiece held = m_steps.output.piece();
    auto *download = new BarcodeDownload(m_manager, url, m_order.barcodeFile, this, m_writes);
    download->asPieceOf(held, m_order.claim);
    m_steps.barcode = download;
    listen(held, download, &BarcodeDownload::finished,
           [this](bool ok, const QString &failure) { barcodeFinished(ok, failure); });

    // The picture-info request.
    QStringList names;
    if (m_variant.picInfoListsFinished) {
        // Listed with the order's folders (the run copies from that folder
        // and never into it): the photos delivered, not one whose copy failed.
        names = m_order.deliveredFinishedPhotos();
        qCDebug(lcSorting) << "成品照片数量是：" << names.size();
    }
    const QByteArray body = SortingRequests::picInfoBody(m_session, m_shop, m_order.row.orderPhotoId,
                                                         m_order.barcodeFile, m_order.destination, names,
                                                         m_order.deliveredDesignImages(), m_variant.picInfo);
    post("getPicInfo", m_session.actions.getorderpic, body, &SortingRun::queryPicInfoCallBack);
}

void SortingRun::barcodeFinished(bool ok, const QString &failure)
{
    m_steps.barcode = nullptr;
    if (!ok) {
        qCDebug(lcSorting) << "not written:" << m_order.barcodeFile << failure;
        m_report.order().unsavedFiles << SeparateMessage::unsavedFile(m_order.barcodeFile, failure);
    }
}

void SortingRun::writeOutput(const QString &file, std::function<SeparateMessage()> write)
{
    // The write holds the order folder until it is done, also when the run
    // stops or its window closes meanwhile.
    onPoolAs(m_steps.output.piece(), m_writes, file, [write = std::move(write), keep = m_order.claim] { return write(); },
             [this](const SeparateMessage &unwritten) {
                 m_report.order().failedCopies << unwritten.failedCopies;
                 for (const QString &line : unwritten.unsavedFiles) {
                     qCDebug(lcSorting) << "not written:" << line;
                     m_report.order().unsavedFiles << line;
                 }
             });
}

void SortingRun::queryPicInfoCallBack(const BackendReply &r)
{
    if (!acceptedOrFailed(r, QStringLiteral("查询裁剪信息")))
        return;
    advance();
    if (m_variant.workSheetFromReply)
        m_order.workSheetHtml = jsonString(r.object, QStringLiteral("html"));
    m_steps.pictureMarks = r.object.value(QLatin1String("orderpicdescr")).toArray();
    stepDone(SortingStep::PictureInfo);
}

void SortingRun::queryOrderInfoCallBack(const BackendReply &r)
{
    if (!acceptedOrFailed(r, QStringLiteral("查询订单信息")))
        return;
    const OrderInfo &row = m_order.row;
    m_detail.apply(r.object, row.orderPayForKey, row.serviceTimes, {row}, row.orderPhotoId, m_variant.detail);
    stepDone(SortingStep::OrderDetail);
}

QString SortingRun::workSheetPage() const
{
    return WorkSheetHtml::build(SortingSheets::pageInput(m_order, m_detail, m_variant));
}
