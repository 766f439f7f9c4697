#ifndef SORTINGFIXTURE_H
#define SORTINGFIXTURE_H

#include "backendfixture.h"
#include "orderinfo.h"
#include "session.h"
#include "shopcontext.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

// Order folders and stand-in back-end replies for the sorting tools' tests.
namespace SortingFixture {

// A small JPEG (or PNG when the name ends with .png) at `path`, folders made.
bool writePhoto(const QString &path, const QSize &size = QSize(64, 48));

// The test shop (TestContext::shop()) with the settings a sorting run reads:
// finished-photo and marked-album folder names, the rejected-photo, RAW and
// sub-product switches; the ordinary way of sorting (no special mode).
ShopContext shop(const QString &fineFolder, const QString &marksFolder, const QString &xztp, const QString &sjfjxz,
                 const QString &isShowSubproduct);

// The shop of most sorting tests: "精修" and "标注相册", every switch on,
// shop "S3" (super "SU1", staff "E7"); the user is TestContext::session()'s "U9".
ShopContext ordinaryShop();

// A fresh output folder below `root` named after the running test function
// and data row, made.
QString outFolder(const QString &root);

// For a data table over the three sorting tools: the int column "tool" and
// one row each, 0 "design", 1 "after-sample", 2 "N8 export".
void addToolRows();

// An order row as the search would give it.
OrderInfo order(const QString &orderPhotoId, const QString &orderPayForKey, const QString &orderPath,
                const QString &customerName = QStringLiteral("张三"));

// A sorting window's result list, for a run to be started with and its
// marks (SortingMarks).
std::shared_ptr<QList<OrderInfo>> rows(const QList<OrderInfo> &orders = {});

// The orders most sorting tests sort, written below `ordersRoot`, with
// their goods replies by order id. "A/" (order "PA", number "KA"): three
// finished photos (one named ".JPG"), a rejected photo, a design image with
// its thumbnail, a marked photo and two RAW files; its goods an album that
// names two of them, a missing and a hostile photo, a frame, an empty
// product, a free gift (type "40") and a set without a record of its own.
// "B/" ("PB", "KB"): one finished photo and one product. Empty on a
// failure to write.
QMap<QString, QJsonObject> writeSampleOrders(const QString &ordersRoot);

// Registers replies for the per-order actions of a sorting run: the goods of
// each order (by "order_photo_id"), then one picture info, order detail and
// barcode image (barcodeBytes()) for every order. Values are JSON strings as
// the back end sends them. The order-detail requests of the orders in
// `silentDetails` are taken and never answered (see ShortTimeLimit).
void serveSortingActions(BackendServer &server, const QMap<QString, QJsonObject> &goodsByOrder,
                         const QSet<QString> &silentDetails = {});

// The barcode image the stand-in serves.
QByteArray barcodeBytes(const QSize &size = QSize(40, 10));

// For the deletion mode: `root` as the shop's only photo root, a phone for
// the session's user, the stand-in accepting the phone code and the deletion
// logs, and an order folder with one photo below the root, returned.
QString deletableFolder(BackendServer &server, const QString &root, ShopContext *shop, Session *session);
// Types a code into the open phone verification dialog and confirms it;
// false when no such dialog is open.
bool confirmByPhone();

} // namespace SortingFixture

#endif // SORTINGFIXTURE_H
