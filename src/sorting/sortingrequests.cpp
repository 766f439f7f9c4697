#include "sortingrequests.h"

#include "formbody.h"
#include "globals.h"

#include <QUrl>

namespace SortingRequests {

namespace {
QByteArray encodedList(const QStringList &names)
{
    QByteArrayList parts;
    for (const QString &n : names)
        parts << QUrl::toPercentEncoding(n);
    return parts.join(QStringLiteral("，").toUtf8());
}
} // namespace

QByteArray goodsBody(const QString &orderPhotoId)
{
    return FormBody()
            .add(QStringLiteral("token"), g_token)
            .add(QStringLiteral("order_photo_id"), orderPhotoId)
            .add(QStringLiteral("shopid"), g_shopId)
            .add(QStringLiteral("superid"), g_superId)
            .add(QStringLiteral("personid"), g_eid)
            .add(QStringLiteral("uid"), g_uid)
            .add(QStringLiteral("is_qu"), QStringLiteral("1"));
}

QString barcodeUrl()
{
    return g_url_getbarcodegen + QStringLiteral("&order_photo_id=") + g_orderPhotoId + QStringLiteral("&shopid=")
            + g_shopId + QStringLiteral("&superid=") + g_superId + QStringLiteral("&token=") + g_token;
}

QByteArray picInfoBody(const QString &barPath, const QString &imagePath, const QStringList &finishedPhotos,
                       const QStringList &designImages)
{
    return FormBody()
            .add(QStringLiteral("token"), g_token)
            .add(QStringLiteral("order_photo_id"), g_orderPhotoId)
            .add(QStringLiteral("shopid"), g_shopId)
            .add(QStringLiteral("superid"), g_superId)
            .add(QStringLiteral("companyid"), g_superId)
            .add(QStringLiteral("uid"), g_eid)
            .addEncoded(QStringLiteral("qrcodepath"), barPath)
            .addEncoded(QStringLiteral("imgpath"), imagePath)
            .addRaw(QStringLiteral("cpimgs"), encodedList(finishedPhotos))
            .addRaw(QStringLiteral("sjimgs"), encodedList(designImages));
}

QByteArray orderDetailBody()
{
    return FormBody()
            .add(QStringLiteral("token"), g_token)
            .add(QStringLiteral("order_photo_id"), g_orderPhotoId)
            .add(QStringLiteral("shopid"), g_shopId)
            .add(QStringLiteral("superid"), g_superId)
            .add(QStringLiteral("eid"), g_eid)
            .add(QStringLiteral("uid"), g_uid)
            .add(QStringLiteral("personid"), g_eid);
}

} // namespace SortingRequests
