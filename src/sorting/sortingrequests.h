#ifndef SORTINGREQUESTS_H
#define SORTINGREQUESTS_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// The per-order requests of a sorting run, from the login values and the
// current-order values.
namespace SortingRequests {

// "ordergoods20230521": the goods of one order.
QByteArray goodsBody(const QString &orderPhotoId);
// "getbarcodegen": the GET address of the order's barcode image.
QString barcodeUrl();
// "getorderpic": the work sheet and the marked photos; the two paths and each
// photo name are percent-encoded, the names joined with "，".
QByteArray picInfoBody(const QString &barPath, const QString &imagePath, const QStringList &finishedPhotos,
                       const QStringList &designImages);
// "orderdetail": the order's details.
QByteArray orderDetailBody();

} // namespace SortingRequests

#endif // SORTINGREQUESTS_H
