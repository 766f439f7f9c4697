/*
 * Builds the form bodies and the barcode address for one order's requests; nothing is sent from
 * here. Each request carries the token, the order's photo id, the shop id and the super id, and
 * then adds the fields of its own. The functions keep no state, so they can be called in whatever
 * order the run needs.
 */
#include "sortingrequests.h"

#include "formbody.h"

#include <QUrl>

namespace SortingRequests {

namespace {
QByteArray encodedList(const QStringList &names)
{
    // Names are encoded one by one and joined afterwards, so the separator stays distinct from a
    // "，" inside a name, which becomes "%EF%BC%8C". "a b.jpg" and "c.jpg" give "a%20b.jpg，c.jpg";
    // an empty list gives an empty value.
    QByteArrayList parts;
    for (const QString &n : names)
        parts << QUrl::toPercentEncoding(n);
    return parts.join(QStringLiteral("，").toUtf8());
}
} // namespace

QByteArray goodsBody(const Session &session, const ShopContext &shop, const QString &orderPhotoId, bool isQu)
{
    FormBody body;
    body.add(QStringLiteral("token"), session.token)
            .add(QStringLiteral("order_photo_id"), orderPhotoId)
            .add(QStringLiteral("shopid"), shop.shopId)
            .add(QStringLiteral("superid"), shop.superId)
            .add(QStringLiteral("personid"), shop.eid)
            .add(QStringLiteral("uid"), session.uid);
    if (isQu)
        body.add(QStringLiteral("is_qu"), QStringLiteral("1"));
    return body;
}

QString barcodeUrl(const Session &session, const ShopContext &shop, const QString &orderPhotoId)
{
    // The pairs are appended with "&", so the configured address must already have its "?".
    return session.actions.getbarcodegen + QStringLiteral("&order_photo_id=") + orderPhotoId
            + QStringLiteral("&shopid=") + shop.shopId + QStringLiteral("&superid=") + shop.superId
            + QStringLiteral("&token=") + session.token;
}

QByteArray picInfoBody(const Session &session, const ShopContext &shop, const QString &orderPhotoId,
                       const QString &barPath, const QString &imagePath, const QStringList &finishedPhotos,
                       const QStringList &designImages, const PicInfoFields &fields)
{
    FormBody body;
    body.add(QStringLiteral("token"), session.token)
            .add(QStringLiteral("order_photo_id"), orderPhotoId)
            .add(QStringLiteral("shopid"), shop.shopId)
            .add(QStringLiteral("superid"), shop.superId);
    // Without paths, barPath, imagePath and finishedPhotos are not used. "uid" carries the shop's
    // eid here, whereas goodsBody() and orderDetailBody() send the session's uid.
    if (fields.paths) {
        body.add(QStringLiteral("companyid"), shop.superId)
                .add(QStringLiteral("uid"), shop.eid)
                .addEncoded(QStringLiteral("qrcodepath"), barPath)
                .addEncoded(QStringLiteral("imgpath"), imagePath)
                .addRaw(QStringLiteral("cpimgs"), encodedList(finishedPhotos));
    }
    // The list is already percent-encoded; encoding it again would turn "%20" into "%2520".
    if (fields.designImages)
        body.addRaw(QStringLiteral("sjimgs"), encodedList(designImages));
    if (fields.afterSampleMark)
        body.add(QStringLiteral("isyhfj"), QStringLiteral("1"));
    return body;
}

QByteArray orderDetailBody(const Session &session, const ShopContext &shop, const QString &orderPhotoId)
{
    // The shop's eid goes out twice, as "eid" and as "personid".
    return FormBody()
            .add(QStringLiteral("token"), session.token)
            .add(QStringLiteral("order_photo_id"), orderPhotoId)
            .add(QStringLiteral("shopid"), shop.shopId)
            .add(QStringLiteral("superid"), shop.superId)
            .add(QStringLiteral("eid"), shop.eid)
            .add(QStringLiteral("uid"), session.uid)
            .add(QStringLiteral("personid"), shop.eid);
}

} // namespace SortingRequests
