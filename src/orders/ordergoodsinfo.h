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

    // Fills the fields the shipping sheet uses from one goods entry (an element
    // of "ordergoods0", "ordergoods2" or of an entry's "son_good").
    void fromJson(QJsonObject goods);

    // "picpath" as photo names: split at '|' keeping empty parts; an empty
    // value gives no names.
    static QStringList splitPicPath(const QString &picPath);
};

#endif // ORDERGOODSINFO_H
