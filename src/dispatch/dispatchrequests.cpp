/*
 * Builds the form bodies that the put-up and send-out windows post, each from the session, the
 * shop and the window's own values. Bodies with a fixed field order are written out as lists for
 * form(); the send-out order list picks its order from a table of shapes instead. Nothing is sent
 * or kept here: each function returns the finished bytes, and an empty array stands for a search
 * type the table lacks.
 */
#include "dispatchrequests.h"

#include "formbody.h"

#include <algorithm>
#include <iterator>

namespace {
// A body of these fields, in this order.
QByteArray form(std::initializer_list<std::pair<const char *, QString>> fields)
{
    // Field names are read as Latin-1, values go in as QString; the list order is the order on the
    // wire.
    FormBody body;
    for (const auto &field : fields)
        body.add(QLatin1String(field.first), field.second);
    return body;
}
} // namespace

namespace PutUpRequests {

// Both branches hold the same eight fields. For an order number "superid" comes second, while the
// other types send it after the keyword.
QByteArray searchBody(const Session &session, const ShopContext &shop, OrderSearchType type, const QString &keyword)
{
    const QString searchType = QString::number(int(type));
    if (type == OrderSearchType::OrderNumber)
        return form({{"token", session.token}, {"superid", shop.superId}, {"shopid", shop.shopId},
                     {"searchtype", searchType}, {"keyword", keyword}, {"uid", session.uid}, {"eid", shop.eid},
                     {"personid", shop.eid}});
    return form({{"token", session.token}, {"shopid", shop.shopId}, {"searchtype", searchType}, {"keyword", keyword},
                 {"superid", shop.superId}, {"uid", session.uid}, {"eid", shop.eid}, {"personid", shop.eid}});
}

// Unlike searchBody(), "uid" carries shop.eid here, so the employee id goes out under three names:
// uid, eid and personid.
QByteArray putUpBody(const Session &session, const ShopContext &shop, const QString &orderId)
{
    return form({{"token", session.token}, {"uid", shop.eid}, {"shopid", shop.shopId}, {"order_photo_id", orderId},
                 {"superid", shop.superId}, {"eid", shop.eid}, {"personid", shop.eid}});
}

} // namespace PutUpRequests

namespace SendOutRequests {

// Finds the shape of the search type, then walks its letters and adds one field for each.
// SelectDate, for instance, has type 3 and "tspyuK", which gives token, shopid, superid, type=3,
// uid and last selectphotodate with the keyword.
QByteArray orderListBody(const Session &session, const ShopContext &shop, OrderSearchType searchType,
                         const QString &keyword)
{
    // The "type" of each search and the field order the back end has always
    // been sent; 'K' is the keyword under the type's own field name.
    struct Shape {
        OrderSearchType searchType;
        // The number sent as "type"; it is kept apart from the enum's own value, which
        // searchBody() sends.
        int type;
        // Order matters: "tspyKu" differs from "tspyuK" just in sending the keyword before uid.
        const char *fields;  // t token, u uid, s shopid, p superid, y type, K keyword
        // Three date searches share selectphotodate, and the number, name and phone searches share
        // orderpayforkey, so the back end can tell those apart by "type" alone.
        const char *keywordName;
    };
    static const Shape shapes[] = {
        {OrderSearchType::OrderNumber, 1, "tuspyK", "orderpayforkey"},
        {OrderSearchType::ShootDate, 2, "tuspyK", "photodate"},
        {OrderSearchType::SelectDate, 3, "tspyuK", "selectphotodate"},  // the sample-viewing date
        {OrderSearchType::BookDate, 4, "tspyKu", "selectphotodate"},
        {OrderSearchType::ShipDate, 5, "tspyuK", "selectphotodate"},
        {OrderSearchType::Name, 6, "tuspyK", "orderpayforkey"},
        {OrderSearchType::Phone, 7, "tuspyK", "orderpayforkey"},
    };
    const auto found = std::find_if(std::begin(shapes), std::end(shapes),
                                    [searchType](const Shape &s) { return s.searchType == searchType; });
    if (found == std::end(shapes))
        return QByteArray();
    const Shape &shape = *found;
    const int type = shape.type;
    FormBody b;
    for (const char *f = shape.fields; *f; ++f) {
        // A letter without a case adds no field, so a new letter in the table needs its case here.
        switch (*f) {
        case 't': b.add(QStringLiteral("token"), session.token); break;
        case 'u': b.add(QStringLiteral("uid"), shop.eid); break;
        case 's': b.add(QStringLiteral("shopid"), shop.shopId); break;
        case 'p': b.add(QStringLiteral("superid"), shop.superId); break;
        case 'y': b.add(QStringLiteral("type"), QString::number(type)); break;
        case 'K': b.add(QLatin1String(shape.keywordName), keyword); break;
        }
    }
    return b;
}

QByteArray orderByIdBody(const Session &session, const ShopContext &shop, const QString &orderId)
{
    return form({{"token", session.token}, {"shopid", shop.shopId}, {"orderid", orderId}});
}

QByteArray goodsBody(const Session &session, const ShopContext &shop, const QString &orderId)
{
    return form({{"token", session.token}, {"orderid", orderId}, {"shopid", shop.shopId}});
}

// sendGoodsInfo goes in as one value, already put together by the caller.
QByteArray sendToShopBody(const Session &session, const ShopContext &shop, const QString &orderId,
                          const QString &sendGoodsInfo)
{
    return form({{"token", session.token}, {"uid", shop.eid}, {"shopid", shop.shopId}, {"orderid", orderId},
                 {"sendgoodsinfo", sendGoodsInfo}});
}

} // namespace SendOutRequests
