#ifndef GOODSREPLY_H
#define GOODSREPLY_H

#include "ordergoodsinfo.h"
#include "productfolderplan.h"
#include "productphotoinfo.h"

#include <QJsonObject>
#include <QList>

// Where the sorting tools read the goods reply differently. The defaults are
// the design tool's.
struct GoodsRules {
    // "shop_set"."fenjian_ishaveordergoodid" may put the goods' row id
    // into its folder name.
    bool readsFolderIdSwitch = true;
    // The shop's sub-product setting and "parentid" decide which goods
    // and children get folder records; off: every goods, no children.
    bool subProductRule = true;
    // Children of one goods get unique names (name(1), name(2)...).
    bool uniqueChildNames = true;
    // Home-made goods of "ordergoods2" have two blanks after the order
    // number in their folder name.
    bool goods2TwoBlanks = true;
};

// The goods reply ("ordergoods20230521") of one order turned into its goods
// records, with their folder names, and the order's product folder plan.
struct GoodsReply
{
    using Rules = GoodsRules;

    QString folderIdSwitch;             // "shop_set"."fenjian_ishaveordergoodid"
    QList<OrderGoodsInfo> goods;        // "ordergoods0" records, then "ordergoods2" records
    QList<ProductPhotoInfo> plan;

    static GoodsReply parse(const QJsonObject &root, const ProductFolderPlan::Order &order,
                            const Rules &rules = Rules());

    // One goods entry as the sorting tools read it (no folder name yet).
    static OrderGoodsInfo readGoods(const QJsonObject &goods);
    // The children ("son_good") of one goods entry; with `uniqueNames` no
    // two of them share a name.
    static QList<OrderGoodsInfo> parseSonGoods(const QJsonObject &goods, bool uniqueNames = true);
    // `name`, or name(1), name(2)... : the first that `taken` does not hold.
    static QString uniqueName(const QString &name, const QStringList &taken);
    // The goods name as a folder name: '*' becomes 'x', then the cleaner.
    static QString cleanGoodsName(const QString &name);
};

#endif // GOODSREPLY_H
