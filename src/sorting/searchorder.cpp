#include "searchorder.h"
#include "ui_searchorder.h"

SearchOrder::SearchOrder(QWidget *parent, const ShopContext &shop)
    : SortingForm(SortingVariant::design(), shop, parent)
{
}

SearchOrder::~SearchOrder() = default;
