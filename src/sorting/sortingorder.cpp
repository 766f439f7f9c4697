/*
 * Turns an order's row and shop settings into the folder paths, job inputs and copy lists of a
 * sorting run. take() sets only the row and the shop, so orderFolder, destination and products
 * must be filled before planInput() builds on them. productCopies() then reads the plan made from
 * that input. Copies that fail are noted through noteUndelivered(), and the two delivered lists
 * are the plan's names without them.
 */
#include "sortingorder.h"

#include "orderfoldertree.h"
#include "separatemessage.h"
#include "separateoutputtree.h"
#include "sortinglog.h"

SortingOrder SortingOrder::take(const OrderInfo &row, const ShopContext &shop)
{
    SortingOrder o;
    o.row = row;
    o.shop = shop;
    return o;
}

QString SortingOrder::finishedFolder() const
{
    return SeparateOutputTree::shopFolder(destination, shop.fineFolderName);
}

QString SortingOrder::marksFolder() const
{
    return SeparateOutputTree::shopFolder(destination, shop.marksFolderName);
}

QString SortingOrder::workSheetThumbDir() const
{
    return destination + SeparateOutputTree::workSheetThumbs;
}

ProductFolderPlan::Order SortingOrder::planOrder() const
{
    return ProductFolderPlan::Order{row.orderPayForKey, row.customerName, row.role10, row.pickupTime,
                                    shop.isShowSubproduct};
}

SeparateThread::Context SortingOrder::jobContext() const
{
    // Call it once the plan is made: rawNames is null before that, and stays null when sjfjxz is
    // not "1".
    return SeparateThread::Context{shop.sjfjxz, destination, shop.fineFolderName, row.orderPath, plan.rawNames, claim};
}

SortingOrderPlan::Input SortingOrder::planInput(const SeparateOutputTree &tree, const SortingVariant &variant) const
{
    SortingOrderPlan::Input in;
    in.orderFolder = orderFolder;
    // Parents stand before their sub-folders, because SortingOrderPlan::make() creates them in
    // list order and gives up at the first that fails.
    in.outputFolders << tree.datedFolder() << orderFolder << destination << finishedFolder();
    if (variant.sideFolders) {
        if (shop.separateModeName.isEmpty())
            in.outputFolders << destination + SeparateOutputTree::rejected;
        in.outputFolders << marksFolder();
    }
    // The design folder is there even for an order without design images.
    if (variant.runs(SortingStep::DesignImages)) {
        in.outputFolders << destination + SeparateOutputTree::design;
        in.design = source(OrderFolderTree::design);
    }
    in.finished = source(OrderFolderTree::finished);
    // A source left empty is not listed, so its entry list in the plan stays empty.
    if (variant.runs(SortingStep::RejectedPhotos) && shop.xztp == QLatin1String("1") && !specialMode())
        in.rejected = source(OrderFolderTree::rejected);
    if (variant.runs(SortingStep::MarkedAlbum))
        in.marks = source(QStringLiteral("marks/"));
    if (shop.sjfjxz == QLatin1String("1"))
        in.raw = source(OrderFolderTree::raw);
    in.cachedThumbnails = source(OrderFolderTree::foldersOf(ImportKind::Finished).thumb1000);
    in.listsDotEntries = variant.listsDotEntries;
    in.needsFinishedPhotos = variant.needsFinishedPhotos;
    in.earlierBarcode = SeparateOutputTree::sheetFile(destination, SeparateOutputTree::Barcode);
    // One of these sheets found as a file is enough for the plan to count the order as sorted
    // before.
    for (SeparateOutputTree::Sheet sheet : {SeparateOutputTree::Barcode, SeparateOutputTree::WorkSheet,
                                            SeparateOutputTree::WorkSheetPdf, SeparateOutputTree::ExpressSheet})
        in.earlierSheets << SeparateOutputTree::sheetFile(destination, sheet);
    in.finishedOutput = finishedFolder();
    if (variant.runs(SortingStep::ProductPhotos))
        in.products = products;
    in.factoryLevel = !specialMode();
    return in;
}

QList<SortingOrder::ProductCopy> SortingOrder::productCopies(const SortingVariant &variant,
                                                             SeparateMessage *lacking) const
{
    QList<ProductCopy> copies;
    lacking->orderLabel = row.orderPayForKey;
    // The index ties a product to its folder in the plan, so products must keep the order it had
    // when planInput() copied it.
    for (int i = 0; i < products.size(); ++i) {
        const ProductPhotoInfo &product = products.at(i);
        const QString label = product.label();
        // Made with the order's other folders.
        const QString folder = plan.productFolders.value(i);
        // Empty for a record without a folder, and also past the list's end, as when the tool
        // plans no product photos.
        if (folder.isEmpty())
            continue;
        qCDebug(lcSorting) << "要复制照片的产品：" << folder;
        qCDebug(lcSorting) << product.picNames;
        if (product.picNames.isEmpty()) {
            // A product without photos is reported, except one of type "40" when the variant skips
            // those.
            if (!variant.skipsEmptyType40 || product.goodtypeid != QLatin1String("40"))
                lacking->emptyProducts << label;
            continue;
        }
        for (const QString &name : product.picNames) {
            const QString missing = label + QLatin1Char(':') + name;
            // The check also refuses names that are not plain, which then count as missing. A
            // missing name that repeats is reported once, while a found one is queued each time.
            if (plan.hasFinishedPhoto(name))
                copies << ProductCopy{name, folder + name, label};
            else if (!lacking->missingPhotos.contains(missing))
                lacking->missingPhotos << missing;
        }
    }
    return copies;
}

void SortingOrder::noteUndelivered(const QString &failedSource)
{
    // The path is compared by prefix, so it must be spelled as source() builds it. What follows
    // the prefix is the key: "A.JPG" in the finished folder is kept as "a.jpg", while a design
    // name keeps its case. A path below neither folder is ignored.
    const QString finished = source(OrderFolderTree::finished);
    const QString designs = source(OrderFolderTree::foldersOf(ImportKind::Design).thumb200);
    if (failedSource.startsWith(finished))
        undelivered.insert(failedSource.mid(finished.size()).toCaseFolded());
    else if (failedSource.startsWith(designs))
        undeliveredDesigns.insert(failedSource.mid(designs.size()));
}

QStringList SortingOrder::deliveredFinishedPhotos() const
{
    QStringList names;
    for (const QString &name : plan.fineNames) {
        // Folded like the stored keys, so a photo listed as "A.jpg" still matches a failed copy of
        // "a.JPG".
        if (!undelivered.contains(name.toCaseFolded()))
            names << name;
    }
    return names;
}

QStringList SortingOrder::deliveredDesignImages() const
{
    // Works on a copy, so the plan keeps its full list; names must match in case here.
    QStringList names = plan.designImages;
    for (const QString &name : undeliveredDesigns)
        names.removeAll(name);
    return names;
}
