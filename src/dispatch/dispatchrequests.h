#ifndef DISPATCHREQUESTS_H
#define DISPATCHREQUESTS_H

#include "ordersearch.h"
#include "session.h"
#include "shopcontext.h"

#include <QByteArray>
#include <QString>

// Request bodies of the put-up and send-out windows, from the session of the
// signed-in user and the shop the window was opened for. Every value goes
// through the shared body builder, so a scanned or typed text holding '&',
// '=', '+' or '%' stays one value; ordinary values are sent byte for byte as
// they are, blanks included.

namespace PutUpRequests {

// "order_list" of the put-up window. The order-number search (type 1, the
// left look-up and the criteria box's first entry) has a field order of its
// own; every search sends the user's login id as "uid".
QByteArray searchBody(const Session &session, const ShopContext &shop, OrderSearchType type, const QString &keyword);

// "gotodigitalid_post": puts one order up; "uid" is the employee id here.
QByteArray putUpBody(const Session &session, const ShopContext &shop, const QString &orderId);

} // namespace PutUpRequests

namespace SendOutRequests {

// "order_list" of the send-out window: its own "type" 1 to 7 for the order
// number, the shooting date, the sample-viewing date ("看样日期", the
// SelectDate search), the booking and shipping dates, the name and the
// phone, each with its own field order and keyword field; "uid" is the
// employee id. Any other search type gives an empty body.
QByteArray orderListBody(const Session &session, const ShopContext &shop, OrderSearchType type,
                         const QString &keyword);

// "getorderbyid": the scanned order.
QByteArray orderByIdBody(const Session &session, const ShopContext &shop, const QString &orderId);

// "ordergoods": the products of one order.
QByteArray goodsBody(const Session &session, const ShopContext &shop, const QString &orderId);

// "sendtoshop": the print shop and factory of every product of one order.
QByteArray sendToShopBody(const Session &session, const ShopContext &shop, const QString &orderId,
                          const QString &sendGoodsInfo);

} // namespace SendOutRequests

#endif // DISPATCHREQUESTS_H
