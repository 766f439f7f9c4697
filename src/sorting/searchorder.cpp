#include "searchorder.h"
#include "ui_searchorder.h"

SearchOrder::SearchOrder(QWidget *parent) : SortingForm(SortingVariant::design(), parent) {}

SearchOrder::~SearchOrder() = default;
