#include "splitaftersample.h"
#include "ui_splitaftersample.h"

SplitAfterSample::SplitAfterSample(QWidget *parent) : SortingForm(SortingVariant::afterSample(), parent) {}

SplitAfterSample::~SplitAfterSample() = default;
