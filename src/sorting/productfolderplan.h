#ifndef PRODUCTFOLDERPLAN_H
#define PRODUCTFOLDERPLAN_H

#include "ordergoodsinfo.h"
#include "productphotoinfo.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The product folders of one order in the sorting output tree:
//   save root / yyyy-MM-dd / order folder / firstpath secoendpath thirdpath
// The texts come from the order in work and from each goods record.
class ProductFolderPlan
{
public:
    struct Order {
        QString orderPayForKey;   // K
        QString customerNames;    // N
        QString designer;         // R
        QString pickupTime;       // the order's pickup date
        QString isShowSubproduct; // "1" lists child products, "0" lists every goods
    };

    // One goods record of the reply with the two keys of its goods object that
    // the plan needs, and whether its home-made folder name has two blanks
    // after the order number (the design tool's "ordergoods2" goods).
    struct Goods {
        OrderGoodsInfo record;
        QString isHomeMade;     // "ishomemade"
        QString parentId;       // "parentid" as a string
        bool twoBlanks = false;
    };

    // The records of one goods (its own and its children's), in plan order.
    // `folderIdSwitch` is the shop's order-goods-id switch ("1" on).
    static QList<ProductPhotoInfo> recordsFor(const Goods &goods, const Order &order,
                                              const QString &folderIdSwitch);

    // The record of a product itself.
    static ProductPhotoInfo productRecord(const Goods &goods, const Order &order);
    // The record of a child of product `parent`.
    static ProductPhotoInfo childRecord(const ProductPhotoInfo &parent, const OrderGoodsInfo &parentGoods,
                                        const OrderGoodsInfo &child, const QString &folderIdSwitch);

    // The order folder name: K-服务S N P (P the pickup label).
    static QString orderFolderName(const QString &orderPayForKey, const QString &serviceTimes,
                                   const QString &customerNames, const QString &pickupType);
};

// The product folders of one order as one sort makes them, record by record
// in plan order. A product folder that exists already (the order was sorted
// into the same save folder before) gets the first free numbered name beside
// it; a child product always lands inside the folder its parent got in this
// sort, under its own name.
class ProductFolders
{
public:
    // `orderFolder` ends with "/"; without `factoryLevel` the records'
    // firstpath is left out (the shops that sort the special way).
    ProductFolders(const QString &orderFolder, bool factoryLevel);

    // Makes the folder of the record at plan position `position` (with its
    // missing parents) and returns it, ending with "/". A record without a
    // product level gets no folder: an empty text. From position 500 on a
    // product folder that exists is used as it is.
    QString make(const ProductPhotoInfo &product, int position);

    static constexpr int kLastNumberedPosition = 499;

    // The folders this sort has made so far, each level once, a parent
    // before its sub-folders: what a sort that stops clears again (those
    // still empty), never a folder that was there before.
    const QStringList &made() const { return m_made; }

    // A product folder an earlier sort had made: this sort's photos went
    // into a numbered folder beside it (`made`), or, from position 500 on,
    // into that folder itself (`made` equal to `planned`). Each product
    // level once, in plan order.
    struct Earlier
    {
        QString planned;
        QString made;
    };
    const QList<Earlier> &earlier() const { return m_earlier; }

private:
    QString productLevel(const QString &base, const ProductPhotoInfo &product, int position);
    // Makes `folder` (ending with "/"), which is not there, with its missing
    // levels below the order folder, and notes each level it made.
    void makeFolder(const QString &folder);

    QString m_orderFolder;
    bool m_factoryLevel;
    // Product level as planned -> as made by this sort.
    QHash<QString, QString> m_levels;
    QStringList m_made;
    QSet<QString> m_there;   // levels known to be there: no second look on the share
    QList<Earlier> m_earlier;
};

#endif // PRODUCTFOLDERPLAN_H
