#ifndef GOODSREPLY_H
#define GOODSREPLY_H

#include "ordergoodsinfo.h"
#include "productfolderplan.h"
#include "productphotoinfo.h"

#include <QJsonObject>
#include <QList>

// The goods reply ("ordergoods20230521") of one order turned into its goods
// records, with their folder names, and the order's product folder plan.
struct GoodsReply
{
    QString folderIdSwitch;             // "shop_set"."fenjian_ishaveordergoodid"
    QList<OrderGoodsInfo> goods;        // "ordergoods0" records, then "ordergoods2" records
    QList<ProductPhotoInfo> plan;

    static GoodsReply parse(const QJsonObject &root, const ProductFolderPlan::Order &order);

    // One goods entry as the sorting tools read it (no folder name yet).
    static OrderGoodsInfo readGoods(const QJsonObject &goods);
    // The children ("son_good") of one goods entry; names unique among them.
    static QList<OrderGoodsInfo> parseSonGoods(const QJsonObject &goods);
    // `name`, or name(1), name(2)... : the first that `taken` does not hold.
    static QString uniqueName(const QString &name, const QStringList &taken);
    // The goods name as a folder name: '*' becomes 'x', then the cleaner.
    static QString cleanGoodsName(const QString &name);
};

#endif // GOODSREPLY_H
