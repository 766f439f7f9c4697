/*
 * Builds the form bodies of the single-order import's requests, without sending them or keeping
 * any state. Each function chains its fields onto a new FormBody, which becomes the returned
 * bytes. Text values are handed on as given, so callers must pass them in the form the back end
 * expects.
 */
#include "singleimportrequests.h"

#include "formbody.h"

namespace SingleImportRequests {

// The order id goes under "order_photo_id" here and in picPathBody(), but under "orderid" in
// photoDateBody() and picPath2Body(), so the field lists cannot be swapped.
QByteArray orderPathBody(const Session &session, const ShopContext &shop, const QString &orderPhotoId)
{
    return FormBody()
        .add(QStringLiteral("token"), session.token)
        .add(QStringLiteral("order_photo_id"), orderPhotoId)
        .add(QStringLiteral("shopid"), shop.shopId)
        .add(QStringLiteral("superid"), shop.superId);
}

QByteArray photoDateBody(const Session &session, const ShopContext &shop, const QString &orderPhotoId,
                         const QString &photoDate)
{
    return FormBody()
        .add(QStringLiteral("token"), session.token)
        .add(QStringLiteral("orderid"), orderPhotoId)
        .add(QStringLiteral("shopid"), shop.shopId)
        .add(QStringLiteral("photodate"), photoDate)
        .add(QStringLiteral("superid"), shop.superId);
}

// No order is named, so the body is the same for every order of one session and shop.
QByteArray picRootsBody(const Session &session, const ShopContext &shop)
{
    return FormBody().add(QStringLiteral("token"), session.token).add(QStringLiteral("shopid"), shop.shopId).add(
        QStringLiteral("superid"), shop.superId);
}

// Both paths are plain strings side by side: swapping them still compiles and would send the
// backup path as the order's path.
QByteArray picPath2Body(const Session &session, const ShopContext &shop, const QString &orderPhotoId,
                        const QString &orderPath, const QString &orderBakPath)
{
    return FormBody()
        .add(QStringLiteral("token"), session.token)
        .add(QStringLiteral("orderid"), orderPhotoId)
        .add(QStringLiteral("shopid"), shop.shopId)
        .add(QStringLiteral("orderpicpath"), orderPath)
        .add(QStringLiteral("orderbakpicpath"), orderBakPath);
}

// Unlike picPath2Body() this also carries the two photo counts, the type id and the shop's `eid`.
// Counts are written as decimal text, and a zero is added too: picNumber 12 with picBakNumber 0
// gives "12" and "0". The three int parameters follow one another, so their order at the call
// matters.
QByteArray picPathBody(const Session &session, const ShopContext &shop, const QString &orderPhotoId,
                       const QString &orderPath, const QString &orderBakPath, int picNumber, int picBakNumber,
                       int typeId)
{
    return FormBody()
        .add(QStringLiteral("token"), session.token)
        .add(QStringLiteral("order_photo_id"), orderPhotoId)
        .add(QStringLiteral("shopid"), shop.shopId)
        .add(QStringLiteral("orderpicpath"), orderPath)
        .add(QStringLiteral("orderbakpicpath"), orderBakPath)
        .add(QStringLiteral("picnumber"), QString::number(picNumber))
        .add(QStringLiteral("picbaknumber"), QString::number(picBakNumber))
        .add(QStringLiteral("MANAGER_ID"), shop.eid)
        .add(QStringLiteral("typeid"), QString::number(typeId));
}

} // namespace SingleImportRequests
