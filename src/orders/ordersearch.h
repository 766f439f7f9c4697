#ifndef ORDERSEARCH_H
#define ORDERSEARCH_H

#include "session.h"
#include "shopcontext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The "searchtype" values of the order-list action.
enum class OrderSearchType {
    OrderNumber = 1,
    Name = 2,
    Phone = 3,
    ShootDate = 4,
    SelectDate = 5,
    BookDate = 6,
    ShipDate = 7,
    SelectDoneDate = 8,
    PutUpDate = 9,
    PickupDoneDate = 10,
    QcDate = 11,
    ToDesignDate = 12,
    ToDigitalDate = 13
};

// The order search that every sorting window sends: one body per search type
// (the field order differs between types), with the ticked stores last.
namespace OrderSearch {

// The label of a search type in the search-type box, and back (0 when the text
// is no label).
QString label(OrderSearchType type);
int typeForLabel(const QString &label);
// Types whose keyword is typed in (number, name, phone); the others take a date.
bool isTextSearch(OrderSearchType type);
// "请输入订单号", "请输入姓名", "请输入电话" for the three text searches.
QString emptyKeywordWarning(OrderSearchType type);

// The search-type lists the sorting windows offer.
QStringList sortingLabels();
QStringList deletionLabels();

// The store ids of the ticked store rows, joined with ",".
QString storeIds(const QList<int> &selectedRows, const QStringList &allStoreIds);

// The order-list body for `shop`, with the token and id of the session's user.
QByteArray body(const Session &session, const ShopContext &shop, OrderSearchType type, const QString &keyword,
                const QString &storeIds);

} // namespace OrderSearch

#endif // ORDERSEARCH_H
