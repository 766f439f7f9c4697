#include "singleimportrequests.h"

#include "formbody.h"
#include "globals.h"

namespace SingleImportRequests {

QByteArray orderPathBody(const QString &orderPhotoId)
{
    return FormBody()
        .add(QStringLiteral("token"), g_token)
        .add(QStringLiteral("order_photo_id"), orderPhotoId)
        .add(QStringLiteral("shopid"), g_shopId)
        .add(QStringLiteral("superid"), g_superId);
}

QByteArray photoDateBody(const QString &orderPhotoId, const QString &photoDate)
{
    return FormBody()
        .add(QStringLiteral("token"), g_token)
        .add(QStringLiteral("orderid"), orderPhotoId)
        .add(QStringLiteral("shopid"), g_shopId)
        .add(QStringLiteral("photodate"), photoDate)
        .add(QStringLiteral("superid"), g_superId);
}

QByteArray picRootsBody()
{
    return FormBody().add(QStringLiteral("token"), g_token).add(QStringLiteral("shopid"), g_shopId).add(
        QStringLiteral("superid"), g_superId);
}

QByteArray picPath2Body(const QString &orderPhotoId, const QString &orderPath, const QString &orderBakPath)
{
    return FormBody()
        .add(QStringLiteral("token"), g_token)
        .add(QStringLiteral("orderid"), orderPhotoId)
        .add(QStringLiteral("shopid"), g_shopId)
        .add(QStringLiteral("orderpicpath"), orderPath)
        .add(QStringLiteral("orderbakpicpath"), orderBakPath);
}

QByteArray picPathBody(const QString &orderPhotoId, const QString &orderPath, const QString &orderBakPath,
                       int picNumber, int picBakNumber, int typeId)
{
    return FormBody()
        .add(QStringLiteral("token"), g_token)
        .add(QStringLiteral("order_photo_id"), orderPhotoId)
        .add(QStringLiteral("shopid"), g_shopId)
        .add(QStringLiteral("orderpicpath"), orderPath)
        .add(QStringLiteral("orderbakpicpath"), orderBakPath)
        .add(QStringLiteral("picnumber"), QString::number(picNumber))
        .add(QStringLiteral("picbaknumber"), QString::number(picBakNumber))
        .add(QStringLiteral("MANAGER_ID"), g_eid)
        .add(QStringLiteral("typeid"), QString::number(typeId));
}

} // namespace SingleImportRequests
