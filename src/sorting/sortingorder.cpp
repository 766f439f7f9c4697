#include "sortingorder.h"

#include "separateoutputtree.h"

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
    return SeparateThread::Context{shop.sjfjxz, destination, shop.fineFolderName, row.orderPath, plan.rawNames, claim};
}
