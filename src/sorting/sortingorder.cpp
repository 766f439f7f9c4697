#include "sortingorder.h"

#include "globals.h"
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
    return SeparateThread::Context{shop.sjfjxz, destination, shop.fineFolderName, row.orderPath, nullptr};
}

void SortingOrder::publishRow() const
{
    g_orderPhotoId = row.orderPhotoId;
    g_serviceTimes = row.serviceTimes;
    g_role1 = row.role1;
    g_shotDate = row.shotDate;
    g_pickupTime = row.pickupTime;
    g_photoDate2 = row.photoDate2;
    g_orderPayForKey = row.orderPayForKey;
    g_role2 = row.role2;
    g_customerNames = row.customerName;
    g_orderPath = row.orderPath;
    g_customerPhone = row.customerPhone;
    g_role10 = row.role10;
    g_isUrgentTime = row.isUrgentTime;
    g_pickupType = row.pickupTypeText;
}

void SortingOrder::publishGoods() const
{
    g_orderGoodsList = goods;
}

void SortingOrder::publishDestination() const
{
    g_separateDestDir = destination;
}
