/*
 * Gives the shared sorting window its after-sample variant and form; SortingForm deletes the form.
 */
#include "splitaftersample.h"
#include "ui_splitaftersample.h"

SplitAfterSample::SplitAfterSample(QWidget *parent, const ShopContext &shop, const Session &session)
    : SortingForm(SortingVariant::afterSample(), shop, session, parent)
{
}

SplitAfterSample::~SplitAfterSample() = default;
