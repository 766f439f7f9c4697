#ifndef ORDERGOODSINFO_H
#define ORDERGOODSINFO_H

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One product ("goods") of an order as the back end's goods reply describes
// it. A plain value; every text is read from JSON as a string (numbers, null
// and missing keys give "").
class OrderGoodsInfo
{
public:
    QString isUrgent;
    QString goodId;
    QString goodName;
    QString productFolderName;
    QString goodTypeName;
    QString goodTypeId;
    QString goodSizeName;
    QString costing;
    QString weight;
    QString id;
    QString getGoodDate;
    QString descr;
    QString goodPNumber;
    QString pNum;
    QString goodPageNumber;
    QString goodAmount;
    QString factoryName;
    QStringList picNames;
    QString pickupText;
    QString type;
    QString remarks;
    QString serviceTime;
    QString authRemark;
    QString goodRemark;
    bool isExist = false;
    bool isChild = false;
    QList<OrderGoodsInfo> sonGoods;
    QString parentGoodName;
    QString number;
    QString parentId;
    QString stock;
    QString jsonFactoryName;
    QString factoryKeyX;
    bool isEms = false;
    QString sourceRemarks;
    QString addressId;
    QString province;
    QString provinceId;
    QString city;
    QString cityId;
    QString county;
    QString countyId;
    QString address;
    QString contactName;
    QString contactPhone;
    QString postcode;

    // How a record is read from the back end's goods entry. The shipping
    // sheet and the sorting steps have always taken different keys of the
    // same entry, and what each of them produces depends on it: the sorting
    // steps' work sheet shows no remarks, their folders name the pickup way
    // and the goods date and their child is what an entry lists under
    // "son_good"; the shipping sheet groups by the express flag and the
    // address and knows a child by its parent id.
    enum class Reading {
        // Also "type", "number", "servicetime", "source_remarks", "stock",
        // "factorykeyx", "remarks", the express flag ("isems" "1"), "isexist",
        // "parentid" (a child has one other than "0") and the address;
        // "goodtype" stands in for an empty "goodtypename"; "factoryname"
        // goes into jsonFactoryName.
        ShippingSheet,
        // Also "getgooddate", "factoryname" into factoryName and the pickup
        // text ("自取" for "isems" "0", else "快递"); not a child (the
        // caller marks the children it reads). The steps clean the name
        // for their folders themselves.
        Sorting
    };

    // Fills the fields `reading` takes from one goods entry (an element of
    // "ordergoods0", "ordergoods2" or of an entry's "son_good"); the others
    // keep their values.
    void read(const QJsonObject &goods, Reading reading);
    // The shipping sheet's reading.
    void fromJson(QJsonObject goods) { read(goods, Reading::ShippingSheet); }

    // "picpath" as photo names: split at '|' keeping empty parts; an empty
    // value gives no names.
    static QStringList splitPicPath(const QString &picPath);
};

#endif // ORDERGOODSINFO_H
