#ifndef SHOPINFO_H
#define SHOPINFO_H

#include <QJsonArray>
#include <QList>
#include <QString>

// One branch shop offered to the signed-in user.
struct ShopInfo
{
    QString name;
    QString id;

    // The shops of a login result's "shop_data" array, in its order; a
    // missing or non-array value gives no shop.
    static QList<ShopInfo> listFromJson(const QJsonValue &shopData);
};

#endif // SHOPINFO_H
