#include "searchorder.h"
#include "ui_searchorder.h"

SearchOrder::SearchOrder(QWidget *parent) : SearchOrder(ShopContext::current(), parent) {}

SearchOrder::SearchOrder(const ShopContext &shop, QWidget *parent)
    : SortingForm(SortingVariant::design(), shop, parent)
{
}

SearchOrder::~SearchOrder() = default;
