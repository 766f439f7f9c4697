#include "searchorder.h"
#include "ui_searchorder.h"

SearchOrder::SearchOrder(QWidget *parent, const ShopContext &shop, const Session &session)
    : SortingForm(SortingVariant::design(), shop, session, parent)
{
}

SearchOrder::~SearchOrder() = default;
