#ifndef PUTUPRECORDS_H
#define PUTUPRECORDS_H

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One order found by its number in the put-up window's left table; the order
// is put up by its `orderID`.
struct LeftOrderData
{
    QString orderNo;          // "orderpayforkey-servicetimes", identifies the row
    QString orderPayForKey;
    QString serviceTimes;
    QString customerNames;
    QString orderPrice;
    QString selectPhotoName;
    QString twoSales;
    QString debt;
    QString orderID;          // "order_photo_id"
    QString storesName;       // held, not shown

    // From one element of an order-list reply's "data".
    static LeftOrderData fromOrder(const QJsonObject &order);
    static QStringList headers();
    QStringList columnTexts() const;
};

// One put-up record of the right table.
struct RightOrderData
{
    QString orderNo;
    QString orderPayForKey;
    QString serviceTimes;
    QString gotoDigitalName;
    QString gotoDigitalTime;  // the date part only
    QString customerNames;
    QString selectPhotoDate;
    QString selectPhotoTime;  // the date part only
    QString selectPhotoName;
    QString getPhotoDate;
    QString expediteDate;
    QString tiaoXiName;
    QString tiaoSeName;
    QString storesName;       // empty for a record that comes from a put-up

    // From one element of an order-list reply's "data" (names "bname",
    // "wname", "mname").
    static RightOrderData fromOrder(const QJsonObject &order);
    // From the "order" of a put-up reply (names "babyname", "momname",
    // "dadname"; no store).
    static RightOrderData fromPutUp(const QJsonObject &order);
    static QStringList headers();
    QStringList columnTexts() const;
};

// The two lists of the put-up window and how replies change them. Nothing
// ever empties them: every search adds what it finds, so each table shows the
// union of its searches in the order the orders were first found.
class PutUpLists
{
public:
    QList<LeftOrderData> left;
    QList<RightOrderData> right;

    // A look-up reply: orders not listed yet are appended; an order already
    // listed keeps the values it was first found with.
    void addFound(const QJsonArray &orders);
    // A criteria search reply: every row with the same order label takes the
    // new values in place; other orders are appended.
    void addSearched(const QJsonArray &orders);
    // A put-up reply: every row of the same booking number, whatever its
    // service count, takes the new record; without one it is appended.
    void addPutUp(const QJsonObject &order);
    // Removes a left row (put up by double-click); a row outside the list
    // changes nothing.
    void removeLeft(int row);
};

// The non-empty names joined by "-".
QString joinCustomerNames(const QStringList &names);

#endif // PUTUPRECORDS_H
