/*
 * Turns the JSON shop array into a list with one entry per element, even for an element that is
 * not an object.
 */
#include "shopinfo.h"

#include "backendreply.h"

#include <QJsonObject>

QList<ShopInfo> ShopInfo::listFromJson(const QJsonValue &shopData)
{
    QList<ShopInfo> shops;
    const QJsonArray array = shopData.toArray();
    for (const QJsonValue &element : array) {
        const QJsonObject shop = element.toObject();
        shops.append(ShopInfo{jsonString(shop, QStringLiteral("name")), jsonString(shop, QStringLiteral("id"))});
    }
    return shops;
}
