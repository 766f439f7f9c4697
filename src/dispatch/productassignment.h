#ifndef PRODUCTASSIGNMENT_H
#define PRODUCTASSIGNMENT_H

#include "codeimageinfo.h"
#include "sendoutrecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// The products of the order shown in the send-out window, with the print
// shop and the factory chosen for each and the tick that asks for a label:
// what the product table shows, and what the submission and the label
// printing read. A choice is an index into the offered list (after a search
// its entry 0 is "请选择", id "0").
class ProductAssignment
{
public:
    enum Column {
        NameColumn, SizeColumn, TypeColumn, NumberColumn, PagesColumn, ShipDateColumn, UrgentColumn,
        RemarkColumn, PrintShopColumn, PrintShopTimeColumn, FactoryColumn, FactoryTimeColumn, LabelColumn,
        ColumnCount
    };
    static QStringList headers();

    // Shows the products of `order`. Each product starts on the print shop
    // and the factory it is assigned to (the first entry when no entry has
    // that name), ticked.
    void show(const FaJianOrderInfo &order, const QList<FaJianGoodsInfo> &products,
              const QList<PrintShopInfo> &printShops, const QList<FactoryInfo> &factories);
    void clear();

    int size() const { return m_products.size(); }
    bool isEmpty() const { return m_products.isEmpty(); }
    const FaJianOrderInfo &order() const { return m_order; }
    const QList<FaJianGoodsInfo> &products() const { return m_products; }
    QStringList printShopNames() const;
    QStringList factoryNames() const;

    // The texts of a product's row; the drop-down and tick columns are empty.
    QStringList rowTexts(int product) const;
    // Every product's row as an export writes it: the chosen names in the
    // drop-down columns, "是" or "否" for the tick.
    QList<QStringList> exportRows() const;

    int printShop(int product) const { return m_choices.value(product).printShop; }
    int factory(int product) const { return m_choices.value(product).factory; }
    void setPrintShop(int product, int index);
    void setFactory(int product, int index);
    // The set-all row starts on the first product's choices; an entry chosen
    // there is chosen for every product.
    void setAllPrintShops(int index);
    void setAllFactories(int index);

    bool isTicked(int product) const { return m_choices.value(product).ticked; }
    void setTicked(int product, bool ticked);
    QList<FaJianGoodsInfo> tickedProducts() const;

    // The "sendgoodsinfo" value: a compact JSON array, one object per
    // product in table order, ticked or not, with the members "factoryid",
    // "ordergoodid" and "printshopid".
    QString sendGoodsInfo() const;
    // The order id the submission names: that of the first product.
    QString orderId() const;

    // One label per ticked product, in table order.
    QList<CodeImageInfo> labels(const QString &shopName) const;
    // Where the barcode picture of a product lies: the temporary folder, the
    // id as the file name (cleaned, SafePath::cleanName), ".png". Empty for
    // an id that cleans to nothing: it has no picture of its own.
    static QString codeImagePath(const QString &goodsId);

    static int indexOfName(const QStringList &names, const QString &name);

private:
    struct Choice
    {
        int printShop = 0;
        int factory = 0;
        bool ticked = true;
    };

    FaJianOrderInfo m_order;
    QList<FaJianGoodsInfo> m_products;
    QList<PrintShopInfo> m_printShops;
    QList<FactoryInfo> m_factories;
    QList<Choice> m_choices;
};

#endif // PRODUCTASSIGNMENT_H
