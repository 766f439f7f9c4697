#include "productfolderplan.h"

#include "fileoperation.h"
#include "sortinglog.h"
#include "sortingnames.h"

#include <QDir>

using SortingNames::safeComponent;
using SortingNames::safeText;

namespace {

// A folder level: the name made safe, then "/".
QString level(const QString &name)
{
    return safeComponent(name) + QLatin1Char('/');
}

// The folder above `folder`, both ending with "/".
QString parentLevel(const QString &folder)
{
    const int slash = folder.lastIndexOf(QLatin1Char('/'), -2);
    return slash < 0 ? QString() : folder.left(slash + 1);
}

} // namespace

QString ProductFolderPlan::orderFolderName(const QString &orderPayForKey, const QString &serviceTimes,
                                           const QString &customerNames, const QString &pickupType)
{
    return safeComponent(safeText(orderPayForKey) + QStringLiteral("-服务") + safeText(serviceTimes)
                         + QLatin1Char(' ') + safeText(customerNames) + QLatin1Char(' ')
                         + safeText(pickupType));
}

ProductPhotoInfo ProductFolderPlan::productRecord(const Goods &goods, const Order &order)
{
    const OrderGoodsInfo &g = goods.record;
    const QString K = safeText(order.orderPayForKey);
    const QString N = safeText(order.customerNames);
    const QString R = safeText(order.designer);
    const QString T = g.isUrgent == QLatin1String("1") ? safeText(g.getGoodDate) + QStringLiteral("急")
                                                        : safeText(order.pickupTime);
    const QString P = safeText(g.pickupText);
    const QString details = N + QLatin1Char(' ') + T + QStringLiteral("取 ") + R + QStringLiteral(" 【") + P
            + QStringLiteral("】");
    const QString D = QLatin1Char(' ') + K + QLatin1Char(' ') + details + QLatin1Char('/');
    const QString folder = safeText(g.productFolderName);
    const QString factory = safeText(g.factoryName);

    ProductPhotoInfo r;
    r.goodtype = g.goodTypeName;
    r.goodtypeid = g.goodTypeId;
    r.goodname = g.goodName;
    r.productFolderName = g.productFolderName;
    r.picNames = g.picNames;
    if (goods.isHomeMade == QLatin1String("1")) {
        r.nameSuffix = D;
        r.firstpath = level(factory.trimmed().isEmpty() ? QString() : factory);
        r.secoendpath = level(folder + QLatin1Char(' ') + K
                              + (goods.twoBlanks ? QStringLiteral("  ") : QStringLiteral(" ")) + details);
        r.suffixFlag = QStringLiteral("1");
        r.numberedTail = D;
    } else {
        r.goodamount = g.goodAmount;
        // Without a factory the level is the order details alone, with no
        // blank in front.
        r.firstpath = level(factory.trimmed().isEmpty() ? D.mid(1).chopped(1) : factory + D.chopped(1));
        r.secoendpath = level(folder + QLatin1Char(' ') + safeText(g.goodTypeName) + QLatin1Char(' ')
                              + safeText(g.goodAmount));
        r.suffixFlag = QStringLiteral("0");
        r.numberedTail = QLatin1Char(' ') + safeText(g.goodTypeName) + QLatin1Char(' ') + safeText(g.goodAmount)
                + QLatin1Char('/');
    }
    r.numberedStem = safeText(r.label());
    return r;
}

ProductPhotoInfo ProductFolderPlan::childRecord(const ProductPhotoInfo &parent, const OrderGoodsInfo &parentGoods,
                                                const OrderGoodsInfo &child, const QString &folderIdSwitch)
{
    ProductPhotoInfo r;
    r.nameSuffix = parent.nameSuffix;
    r.goodtype = child.goodTypeName;
    r.goodtypeid = child.goodTypeId;
    r.goodname = child.goodName;
    r.goodamount = child.goodAmount;
    r.picNames = child.picNames;
    r.firstpath = parent.firstpath;
    r.secoendpath = parent.secoendpath;
    r.numberedStem = parent.numberedStem;
    r.numberedTail = parent.numberedTail;
    QString third;
    if (folderIdSwitch == QLatin1String("1"))
        third = safeText(child.id) + QLatin1Char('#') + safeText(parentGoods.goodName) + QLatin1Char('_');
    third += safeText(child.goodName) + QLatin1Char(' ') + safeText(child.goodTypeName) + QLatin1Char(' ')
            + safeText(child.goodAmount);
    r.thirdpath = level(third);
    r.suffixFlag = QStringLiteral("1");
    return r;
}

QList<ProductPhotoInfo> ProductFolderPlan::recordsFor(const Goods &goods, const Order &order,
                                                      const QString &folderIdSwitch)
{
    QList<ProductPhotoInfo> list;
    const ProductPhotoInfo own = productRecord(goods, order);
    if (order.isShowSubproduct == QLatin1String("0") || goods.parentId == QLatin1String("0"))
        list << own;
    if (order.isShowSubproduct == QLatin1String("1")) {
        for (const OrderGoodsInfo &child : goods.record.sonGoods)
            list << childRecord(own, goods.record, child, folderIdSwitch);
    }
    return list;
}

ProductFolders::ProductFolders(const QString &orderFolder, bool factoryLevel)
    : m_orderFolder(orderFolder), m_factoryLevel(factoryLevel)
{
}

QString ProductFolders::make(const ProductPhotoInfo &product, int position)
{
    if (product.secoendpath.isEmpty())
        return QString();
    const QString first = m_factoryLevel ? product.firstpath : QString();
    const QString base = m_orderFolder + first;
    qCDebug(lcSorting) << "finalPath==" << position << "--" << base + product.secoendpath + product.thirdpath;
    qCDebug(lcSorting) << "firstpath==" << position << "--" << first;
    qCDebug(lcSorting) << "secoendpath==" << position << "--" << product.secoendpath;

    // A product's own record settles its level; its children follow it in the
    // plan and go inside. The children of a product without a record of its
    // own settle the level with the first of them.
    const QString planned = base + product.secoendpath;
    QString level = m_levels.value(planned);
    if (product.thirdpath.isEmpty() || level.isEmpty()) {
        level = productLevel(base, product, position);
        m_levels.insert(planned, level);
    }
    if (product.thirdpath.isEmpty())
        return level;
    const QString folder = level + product.thirdpath;
    if (!m_there.contains(folder) && !FileOperation::isDirExist(folder))
        makeFolder(folder);
    return folder;
}

QString ProductFolders::productLevel(const QString &base, const ProductPhotoInfo &product, int position)
{
    const QString planned = base + product.secoendpath;
    if (!FileOperation::isDirExist(planned)) {
        makeFolder(planned);
        return planned;
    }
    if (position > kLastNumberedPosition) {
        m_there.insert(planned);
        m_earlier << Earlier{planned, planned};
        return planned;
    }
    for (int k = 1;; ++k) {
        const QString candidate = base + product.numberedLevel(k);
        qCDebug(lcSorting) << (product.thirdpath.isEmpty() ? "newPath1: " : "newPath2: ") << candidate;
        if (!FileOperation::isDirExist(candidate)) {
            makeFolder(candidate);
            m_earlier << Earlier{planned, candidate};
            return candidate;
        }
    }
}

void ProductFolders::makeFolder(const QString &folder)
{
    // The levels to make, from the deepest up to the first that is there
    // (the order folder is).
    QStringList missing{folder};
    for (QString up = parentLevel(folder); up.size() > m_orderFolder.size() && !m_there.contains(up);
         up = parentLevel(up)) {
        if (FileOperation::isDirExist(up)) {
            m_there.insert(up);
            break;
        }
        missing.prepend(up);
    }
    for (const QString &level : qAsConst(missing)) {
        if (QDir().mkdir(level)) {
            m_made << level;
        } else if (!FileOperation::isDirExist(level)) {
            // A file of the name, or no right to make it: the copies into
            // it fail and are named.
            qCDebug(lcSorting) << "product folder not made:" << level;
            return;
        }
        m_there.insert(level);
    }
}
