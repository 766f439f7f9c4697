/*
 * Turns order, product, print shop and factory JSON into records, and keeps the send-out window's
 * orders together with their products. SendOutOrders holds two parallel lists, so one row number
 * addresses an order in m_orders and its products in m_goods; whatever adds or drops an order must
 * change both. Orders come in first through add(), and their products follow later through
 * setGoods(), which finds the row by order id.
 */
#include "sendoutrecords.h"

#include "dispatchfields.h"

#include <QObject>

namespace {
using DispatchFields::JsonField;

QString s(const QJsonObject &o, const char *key)
{
    return DispatchFields::text(o, key);
}

// Entry is built by position, id first and name second, so a struct used here must declare its two
// members in that order.
template <class Entry>
QList<Entry> readEntries(const QJsonArray &entries, bool offerNone)
{
    QList<Entry> out;
    // Goes in before the loop, so the no-choice entry is at index 0 even when the array is empty.
    if (offerNone)
        out.append(Entry{QStringLiteral("0"), QStringLiteral("请选择")});
    for (const QJsonValue &v : entries) {
        const QJsonObject o = v.toObject();
        out.append(Entry{s(o, "id"), s(o, "name")});
    }
    return out;
}
} // namespace

FaJianOrderInfo FaJianOrderInfo::fromOrder(const QJsonObject &o, bool withDates)
{
    FaJianOrderInfo d;
    d.orderPayForKey = s(o, "orderpayforkey");
    const QString mname = s(o, "mname");
    const QString wname = s(o, "wname");
    // The slash appears only between two names: "A" and "B" give "A/B", "B" alone gives "B".
    if (mname.isEmpty())
        d.customerName = wname;
    else
        d.customerName = wname.isEmpty() ? mname : mname + QLatin1Char('/') + wname;
    d.orderPrice = s(o, "order_price");
    d.designer = s(o, "sheji");
    d.designTime = s(o, "shejitime");
    d.orderId = s(o, "orderid");
    if (withDates) {
        d.getPhotoDate = s(o, "getphotodate");
        d.urgentDate = s(o, "urgentdate");
    }
    return d;
}

QStringList FaJianOrderInfo::headers()
{
    return {QObject::tr("单号"), QObject::tr("姓名"), QObject::tr("价位"), QObject::tr("设计师"),
            QObject::tr("设计完成日期")};
}

QStringList FaJianOrderInfo::columnTexts() const
{
    // Same order as headers(); a column added to one must be added to the other at the same place.
    return {orderPayForKey, customerName, orderPrice, designer, designTime};
}

QList<PrintShopInfo> readPrintShops(const QJsonArray &entries, bool offerNone)
{
    return readEntries<PrintShopInfo>(entries, offerNone);
}

QList<FactoryInfo> readFactories(const QJsonArray &entries, bool offerNone)
{
    return readEntries<FactoryInfo>(entries, offerNone);
}

FaJianGoodsInfo FaJianGoodsInfo::fromGoods(const QJsonObject &o)
{
    // Pairs each text member with its JSON key, so a new text field needs a line here. The flag
    // `complete` is not in the table and stays false until listFromOrder() sets it.
    static const JsonField<FaJianGoodsInfo> fields[] = {
        {&FaJianGoodsInfo::orderId, "orderid"},
        {&FaJianGoodsInfo::id, "id"},
        {&FaJianGoodsInfo::goodName, "goodname"},
        {&FaJianGoodsInfo::goodTypeId, "goodtypeid"},
        {&FaJianGoodsInfo::goodSizeName, "goodsizename"},
        {&FaJianGoodsInfo::goodType, "goodtype"},
        {&FaJianGoodsInfo::number, "number"},
        {&FaJianGoodsInfo::pNumber, "pnumber"},
        {&FaJianGoodsInfo::isUrgent, "isurgent"},
        {&FaJianGoodsInfo::descr, "descr"},
        {&FaJianGoodsInfo::printShopName, "printshopname"},
        {&FaJianGoodsInfo::factoryName, "factoryname"},
        {&FaJianGoodsInfo::sendToFactoryTime2, "sendToFactoryTime2"},
        {&FaJianGoodsInfo::sendToPrintshopTime2, "sendToPrintshopTime2"}};
    FaJianGoodsInfo g;
    DispatchFields::read(g, o, fields);
    return g;
}

QList<FaJianGoodsInfo> FaJianGoodsInfo::listFromOrder(const QJsonObject &order)
{
    QList<FaJianGoodsInfo> list;
    for (const char *key : {"ordergoods0", "ordergoods2"}) {
        for (const QJsonValue &v : order.value(QLatin1String(key)).toArray()) {
            FaJianGoodsInfo g = fromGoods(v.toObject());
            g.complete = true;
            list.append(g);
        }
    }
    // The placeholder keeps the list from being empty, which lets goodsReady() tell an order
    // without products from one whose products have not arrived.
    if (list.isEmpty()) {
        FaJianGoodsInfo placeholder;
        placeholder.id = QStringLiteral("0");
        placeholder.complete = true;
        list.append(placeholder);
    }
    return list;
}

bool SendOutOrders::add(const FaJianOrderInfo &order)
{
    for (const FaJianOrderInfo &o : qAsConst(m_orders)) {
        if (o.orderPayForKey == order.orderPayForKey)
            return false;
    }
    m_orders.append(order);
    // An empty list is appended with each order to keep both lists the same length.
    m_goods.append(QList<FaJianGoodsInfo>());
    return true;
}

void SendOutOrders::forgetGoods()
{
    // Empties the inner lists but keeps their number, so each row still has its entry.
    for (QList<FaJianGoodsInfo> &list : m_goods)
        list.clear();
}

void SendOutOrders::clear()
{
    m_orders.clear();
    m_goods.clear();
}

int SendOutOrders::rowOfOrder(const QString &orderId) const
{
    for (int row = 0; row < m_orders.size(); ++row) {
        if (m_orders.at(row).orderId == orderId)
            return row;
    }
    return m_orders.size();
}

bool SendOutOrders::setGoods(const QString &orderId, const QList<FaJianGoodsInfo> &goods)
{
    const int row = rowOfOrder(orderId);
    if (row >= m_orders.size())
        return false;
    // Replaces the row's list instead of adding to it, so a repeated reply does not double the
    // products.
    m_goods[row] = goods;
    return true;
}

bool SendOutOrders::goodsReady(int row) const
{
    // value() gives an empty list for a row out of range, so such a row is simply not ready.
    // Checking the last record is enough for lists from listFromOrder(), which marks each one.
    const QList<FaJianGoodsInfo> list = m_goods.value(row);
    return !list.isEmpty() && list.last().complete;
}
