#include "splitaftersample.h"
#include "ui_splitaftersample.h"

SplitAfterSample::SplitAfterSample(QWidget *parent, const ShopContext &shop)
    : SortingForm(SortingVariant::afterSample(), shop, parent)
{
}

SplitAfterSample::~SplitAfterSample() = default;
