#include "dispatchrequests.h"

#include "formbody.h"
#include "globals.h"

namespace PutUpRequests {

QByteArray searchBody(OrderSearchType type, const QString &keyword)
{
    const QString searchType = QString::number(int(type));
    FormBody b;
    b.add(QStringLiteral("token"), g_token);
    if (type == OrderSearchType::OrderNumber) {
        b.add(QStringLiteral("superid"), g_superId)
            .add(QStringLiteral("shopid"), g_shopId)
            .add(QStringLiteral("searchtype"), searchType)
            .add(QStringLiteral("keyword"), keyword);
    } else {
        b.add(QStringLiteral("shopid"), g_shopId)
            .add(QStringLiteral("searchtype"), searchType)
            .add(QStringLiteral("keyword"), keyword)
            .add(QStringLiteral("superid"), g_superId);
    }
    return b.add(QStringLiteral("uid"), g_uid)
        .add(QStringLiteral("eid"), g_eid)
        .add(QStringLiteral("personid"), g_eid);
}

QByteArray putUpBody(const QString &orderId)
{
    return FormBody()
        .add(QStringLiteral("token"), g_token)
        .add(QStringLiteral("uid"), g_eid)
        .add(QStringLiteral("shopid"), g_shopId)
        .add(QStringLiteral("order_photo_id"), orderId)
        .add(QStringLiteral("superid"), g_superId)
        .add(QStringLiteral("eid"), g_eid)
        .add(QStringLiteral("personid"), g_eid);
}

} // namespace PutUpRequests

namespace SendOutRequests {

QByteArray orderListBody(int type, const QString &keyword)
{
    // The field orders the back end has always been sent, per type; 'K' is
    // the keyword under the type's own field name.
    struct Shape {
        const char *fields;  // t token, u uid, s shopid, p superid, y type, K keyword
        const char *keywordName;
    };
    static const Shape shapes[] = {
        {"tuspyK", "orderpayforkey"},   // 1 order number
        {"tuspyK", "photodate"},        // 2 shooting date
        {"tspyuK", "selectphotodate"},  // 3 sample-viewing date
        {"tspyKu", "selectphotodate"},  // 4 booking date
        {"tspyuK", "selectphotodate"},  // 5 shipping date
        {"tuspyK", "orderpayforkey"},   // 6 name
        {"tuspyK", "orderpayforkey"},   // 7 phone
    };
    if (type < 1 || type > 7)
        return QByteArray();
    const Shape &shape = shapes[type - 1];
    FormBody b;
    for (const char *f = shape.fields; *f; ++f) {
        switch (*f) {
        case 't': b.add(QStringLiteral("token"), g_token); break;
        case 'u': b.add(QStringLiteral("uid"), g_eid); break;
        case 's': b.add(QStringLiteral("shopid"), g_shopId); break;
        case 'p': b.add(QStringLiteral("superid"), g_superId); break;
        case 'y': b.add(QStringLiteral("type"), QString::number(type)); break;
        case 'K': b.add(QLatin1String(shape.keywordName), keyword); break;
        }
    }
    return b;
}

QByteArray orderByIdBody(const QString &orderId)
{
    return FormBody()
        .add(QStringLiteral("token"), g_token)
        .add(QStringLiteral("shopid"), g_shopId)
        .add(QStringLiteral("orderid"), orderId);
}

QByteArray goodsBody(const QString &orderId)
{
    return FormBody()
        .add(QStringLiteral("token"), g_token)
        .add(QStringLiteral("orderid"), orderId)
        .add(QStringLiteral("shopid"), g_shopId);
}

QByteArray sendToShopBody(const QString &orderId, const QString &sendGoodsInfo)
{
    return FormBody()
        .add(QStringLiteral("token"), g_token)
        .add(QStringLiteral("uid"), g_eid)
        .add(QStringLiteral("shopid"), g_shopId)
        .add(QStringLiteral("orderid"), orderId)
        .add(QStringLiteral("sendgoodsinfo"), sendGoodsInfo);
}

} // namespace SendOutRequests
