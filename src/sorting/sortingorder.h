#ifndef SORTINGORDER_H
#define SORTINGORDER_H

#include "ordergoodsinfo.h"
#include "orderfolderhold.h"
#include "orderinfo.h"
#include "productfolderplan.h"
#include "productphotoinfo.h"
#include "separatethread.h"
#include "shopcontext.h"
#include "sortingorderplan.h"
#include "sortingvariant.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class SeparateOutputTree;
struct SeparateMessage;

// The order a sorting run has in work: its row of the search result, what
// its steps need of the shop's settings as they stood when the order was
// taken, and what the run has learnt of it so far, step by step. The run owns it; its
// steps and jobs read these values only, and a job gets its own copy of what
// it reads (jobContext), so two runs never share an order's values.
struct SortingOrder
{
    OrderInfo row;

    // The shop the run works for, as it stood when the order was taken: its
    // finished-photo and marked-album folder names, its way of sorting
    // (separateModeName "Selmar分件" is the special one), xztp ("1": rejected
    // photos are sorted too), sjfjxz ("1": finished photos bring their RAW
    // files) and isShowSubproduct.
    ShopContext shop;

    // Filled as the order goes.
    QList<OrderGoodsInfo> goods;
    QString orderFolder;         // <save>/<date>/<order>/
    QString destination;         // where the photo folders and the sheets go
    // The order folder's claim, once the run holds it; every job that
    // writes into the folder holds it too, so it goes with the last of them.
    std::shared_ptr<OrderFolderHold> claim;
    QList<ProductPhotoInfo> products;   // the goods' products with their photos
    QString expressPage;                // the goods' express page
    SortingOrderPlan plan;              // its folders made and its photo folders listed
    QSet<QString> undelivered;          // finished photos not copied, case-folded
    QSet<QString> undeliveredDesigns;   // design images not copied
    QString barcodeFile;                // where its barcode goes
    QString workSheetHtml;              // the picture-info reply's work sheet
    // Its finished photos with their marks, as the PhotoMarks job listed them.
    QList<Image> fineImages;

    // A product photo's copy: the photo's name, its target, its product.
    struct ProductCopy {
        QString name;
        QString target;
        QString product;
    };

    // The row with the settings of the shop the run works for.
    static SortingOrder take(const OrderInfo &row, const ShopContext &shop);

    bool specialMode() const { return shop.separateModeName == QStringLiteral("Selmar分件"); }
    // A sub-folder of the order's photo folder ("成品/", "marks/" ...).
    QString source(const QString &subFolder) const { return row.orderPath + subFolder; }
    // Folders below the destination.
    QString finishedFolder() const;
    QString marksFolder() const;
    QString workSheetThumbDir() const;

    // The order's texts for its product folder names.
    ProductFolderPlan::Order planOrder() const;
    // What a pool job of the order reads.
    SeparateThread::Context jobContext() const;

    // What the job that plans the order into `tree` reads, for the tool of
    // `variant` (which photo folders it lists, which folders it makes).
    SortingOrderPlan::Input planInput(const SeparateOutputTree &tree, const SortingVariant &variant) const;
    // The copies of the planned order's product photos, for the tool of
    // `variant`; `lacking` gets the products' photos that are not among the
    // finished photos and the products without photos.
    QList<ProductCopy> productCopies(const SortingVariant &variant, SeparateMessage *lacking) const;
    // A copy from `source` failed: the work sheet does not list what it copied.
    void noteUndelivered(const QString &source);
    // The finished photos and design images the work sheet lists: those copied.
    QStringList deliveredFinishedPhotos() const;
    QStringList deliveredDesignImages() const;
};

#endif // SORTINGORDER_H
