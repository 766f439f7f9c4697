#include "splitaftersample.h"
#include "ui_splitaftersample.h"

SplitAfterSample::SplitAfterSample(QWidget *parent) : SplitAfterSample(ShopContext::current(), parent) {}

SplitAfterSample::SplitAfterSample(const ShopContext &shop, QWidget *parent)
    : SortingForm(SortingVariant::afterSample(), shop, parent)
{
}

SplitAfterSample::~SplitAfterSample() = default;
