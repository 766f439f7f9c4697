#ifndef SORTINGREQUESTS_H
#define SORTINGREQUESTS_H

#include "session.h"
#include "shopcontext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The per-order requests of a sorting run, from the session of the signed-in
// user, the shop the run works for and the order the run has in work.
namespace SortingRequests {

// What the tools send with the picture-info request besides the order. The
// defaults are the design tool's.
struct PicInfoFields {
    // "companyid", "uid", "qrcodepath", "imgpath" and "cpimgs".
    bool paths = true;
    // "sjimgs": the design images.
    bool designImages = true;
    // "isyhfj=1": the order is at the after-sample stage.
    bool afterSampleMark = false;
};

// "ordergoods20230521": the goods of one order, `isQu` ending it with "is_qu=1".
QByteArray goodsBody(const Session &session, const ShopContext &shop, const QString &orderPhotoId, bool isQu = true);
// "getbarcodegen": the GET address of the order's barcode image.
QString barcodeUrl(const Session &session, const ShopContext &shop, const QString &orderPhotoId);
// "getorderpic": the work sheet and the marked photos; the two paths and each
// photo name are percent-encoded, the names joined with "，".
QByteArray picInfoBody(const Session &session, const ShopContext &shop, const QString &orderPhotoId,
                       const QString &barPath, const QString &imagePath, const QStringList &finishedPhotos,
                       const QStringList &designImages,
                       const PicInfoFields &fields = PicInfoFields());
// "orderdetail": the order's details.
QByteArray orderDetailBody(const Session &session, const ShopContext &shop, const QString &orderPhotoId);

} // namespace SortingRequests

#endif // SORTINGREQUESTS_H
