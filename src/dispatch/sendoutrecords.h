#ifndef SENDOUTRECORDS_H
#define SENDOUTRECORDS_H

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One order of the send-out window's order table.
struct FaJianOrderInfo
{
    QString orderPayForKey;  // the order number shown as 单号
    QString customerName;    // "mname/wname", or whichever is there
    QString orderPrice;
    QString designer;        // "sheji"
    QString designTime;      // "shejitime"
    QString orderId;         // the back end's order id, for the product query
    QString getPhotoDate;    // only an order-list reply gives the two dates
    QString urgentDate;

    static FaJianOrderInfo fromOrder(const QJsonObject &order, bool withDates);
    static QStringList headers();
    QStringList columnTexts() const;
};

// A print shop (冲印公司) or a post-production factory (后期工厂).
struct PrintShopInfo
{
    QString id;
    QString name;
};
struct FactoryInfo
{
    QString id;
    QString name;
};

// The entries of a reply's "printshops" or "factorys" array. With `offerNone`
// a first entry id "0" "请选择" stands for no choice.
QList<PrintShopInfo> readPrintShops(const QJsonArray &entries, bool offerNone);
QList<FactoryInfo> readFactories(const QJsonArray &entries, bool offerNone);

// One product of an order.
struct FaJianGoodsInfo
{
    QString orderId;
    QString id;                   // the order-goods line; names the label's barcode
    QString goodName;
    QString goodTypeId;
    QString goodSizeName;
    QString goodType;
    QString number;
    QString pNumber;              // shown only for type "15"
    QString isUrgent;             // "1": urgent pickup
    QString descr;
    QString printShopName;        // already assigned, preselects the choice
    QString factoryName;
    QString sendToFactoryTime2;
    QString sendToPrintshopTime2;
    bool complete = false;        // set once the record is stored

    static FaJianGoodsInfo fromGoods(const QJsonObject &goods);
    // The products of an ordergoods reply's "order": "ordergoods0", then
    // "ordergoods2". An order without products gets one placeholder record
    // whose id is "0" and whose other texts are empty.
    static QList<FaJianGoodsInfo> listFromOrder(const QJsonObject &order);
};

// The orders of the send-out window and their product lists. The lists stay
// aligned with the orders: entry i holds the products of order i, empty until
// they arrive, and a list is stored by the order it belongs to, whatever
// order the replies come back in.
class SendOutOrders
{
public:
    const QList<FaJianOrderInfo> &orders() const { return m_orders; }
    int size() const { return m_orders.size(); }
    const FaJianOrderInfo &order(int row) const { return m_orders.at(row); }
    bool hasOrder(int row) const { return row >= 0 && row < m_orders.size(); }

    // Appends an order unless one with the same order number is listed
    // already (which then keeps its values). False when it was not added.
    bool add(const FaJianOrderInfo &order);
    // Forgets every product list (the orders stay; their products are asked for again).
    void forgetGoods();
    void clear();

    // The row of the first order with this order id, or size() when none has it.
    int rowOfOrder(const QString &orderId) const;

    // Stores the product list that arrived for the listed order with this id;
    // false when no listed order has it any more.
    bool setGoods(const QString &orderId, const QList<FaJianGoodsInfo> &goods);
    // The products of a row, empty while they have not arrived.
    QList<FaJianGoodsInfo> goods(int row) const { return m_goods.value(row); }
    // The row's products have arrived and are complete.
    bool goodsReady(int row) const;

private:
    QList<FaJianOrderInfo> m_orders;
    QList<QList<FaJianGoodsInfo>> m_goods;
};

#endif // SENDOUTRECORDS_H
