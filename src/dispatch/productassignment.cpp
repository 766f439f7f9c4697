#include "productassignment.h"

#include "safepath.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

namespace {
template <class Entry>
QStringList namesOf(const QList<Entry> &entries)
{
    QStringList names;
    for (const Entry &e : entries)
        names << e.name;
    return names;
}

// The id behind a choice; without any entry to choose from, none was chosen.
template <class Entry>
QString idOf(const QList<Entry> &entries, int index)
{
    return entries.isEmpty() ? QStringLiteral("0") : entries.value(index).id;
}
} // namespace

QStringList ProductAssignment::headers()
{
    return {QStringLiteral("产品名称"), QStringLiteral("尺寸"),       QStringLiteral("类别"),
            QStringLiteral("数量"),     QStringLiteral("P数"),        QStringLiteral("发货日期"),
            QStringLiteral("加急取件"), QStringLiteral("备注"),       QStringLiteral("冲印公司"),
            QStringLiteral("发冲印公司时间"), QStringLiteral("后期工厂"), QStringLiteral("发后期工厂时间"),
            QStringLiteral("打印条码")};
}

int ProductAssignment::indexOfName(const QStringList &names, const QString &name)
{
    return qMax(0, names.indexOf(name));
}

void ProductAssignment::show(const FaJianOrderInfo &order, const QList<FaJianGoodsInfo> &products,
                             const QList<PrintShopInfo> &printShops, const QList<FactoryInfo> &factories)
{
    m_order = order;
    m_products = products;
    m_printShops = printShops;
    m_factories = factories;
    m_choices.clear();
    const QStringList shopNames = printShopNames();
    const QStringList factoryNames = this->factoryNames();
    for (const FaJianGoodsInfo &p : products) {
        Choice c;
        c.printShop = indexOfName(shopNames, p.printShopName);
        c.factory = indexOfName(factoryNames, p.factoryName);
        m_choices.append(c);
    }
}

void ProductAssignment::clear()
{
    show(FaJianOrderInfo(), {}, {}, {});
}

QStringList ProductAssignment::printShopNames() const
{
    return namesOf(m_printShops);
}

QStringList ProductAssignment::factoryNames() const
{
    return namesOf(m_factories);
}

QStringList ProductAssignment::rowTexts(int product) const
{
    const FaJianGoodsInfo p = m_products.value(product);
    const bool urgent = p.isUrgent == QLatin1String("1");
    QStringList texts;
    texts << p.goodName << p.goodSizeName << p.goodType << p.number
          << (p.goodTypeId == QLatin1String("15") ? p.pNumber : QString())
          << (urgent ? m_order.urgentDate : m_order.getPhotoDate) << (urgent ? QStringLiteral("是") : QStringLiteral("否"))
          << p.descr << QString() << p.sendToPrintshopTime2 << QString() << p.sendToFactoryTime2 << QString();
    return texts;
}

QList<QStringList> ProductAssignment::exportRows() const
{
    const QStringList shopNames = printShopNames();
    const QStringList factoryNames = this->factoryNames();
    QList<QStringList> rows;
    for (int i = 0; i < m_products.size(); ++i) {
        QStringList texts = rowTexts(i);
        texts[PrintShopColumn] = shopNames.value(printShop(i));
        texts[FactoryColumn] = factoryNames.value(factory(i));
        texts[LabelColumn] = isTicked(i) ? QStringLiteral("是") : QStringLiteral("否");
        rows << texts;
    }
    return rows;
}

void ProductAssignment::setPrintShop(int product, int index)
{
    if (product >= 0 && product < m_choices.size())
        m_choices[product].printShop = index;
}

void ProductAssignment::setFactory(int product, int index)
{
    if (product >= 0 && product < m_choices.size())
        m_choices[product].factory = index;
}

void ProductAssignment::setAllPrintShops(int index)
{
    for (Choice &c : m_choices)
        c.printShop = index;
}

void ProductAssignment::setAllFactories(int index)
{
    for (Choice &c : m_choices)
        c.factory = index;
}

void ProductAssignment::setTicked(int product, bool ticked)
{
    if (product >= 0 && product < m_choices.size())
        m_choices[product].ticked = ticked;
}

QList<FaJianGoodsInfo> ProductAssignment::tickedProducts() const
{
    QList<FaJianGoodsInfo> ticked;
    for (int i = 0; i < m_products.size(); ++i) {
        if (m_choices.at(i).ticked)
            ticked.append(m_products.at(i));
    }
    return ticked;
}

QString ProductAssignment::sendGoodsInfo() const
{
    QJsonArray array;
    for (int i = 0; i < m_products.size(); ++i) {
        // QJsonObject keeps its members sorted: factoryid, ordergoodid, printshopid.
        QJsonObject o;
        o.insert(QStringLiteral("ordergoodid"), m_products.at(i).id);
        o.insert(QStringLiteral("printshopid"), idOf(m_printShops, m_choices.at(i).printShop));
        o.insert(QStringLiteral("factoryid"), idOf(m_factories, m_choices.at(i).factory));
        array.append(o);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString ProductAssignment::orderId() const
{
    return m_products.isEmpty() ? QString() : m_products.first().orderId;
}

QList<CodeImageInfo> ProductAssignment::labels(const QString &shopName) const
{
    QList<CodeImageInfo> labels;
    for (const FaJianGoodsInfo &p : tickedProducts()) {
        CodeImageInfo info;
        info.line1 = p.goodName;
        info.line2 = p.goodSizeName;
        info.imagePath = codeImagePath(p.id);
        info.line3 = p.id + QStringLiteral("  ") + m_order.orderPayForKey;
        info.line4 = shopName;
        labels.append(info);
    }
    return labels;
}

QString ProductAssignment::codeImagePath(const QString &goodsId)
{
    // The id comes from the back end: it must name a file inside the
    // temporary folder, never a path, and never the file of another id.
    const QString name = SafePath::cleanName(goodsId);
    if (name.isEmpty())
        return QString();
    return QDir::toNativeSeparators(QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral(".png"));
}
