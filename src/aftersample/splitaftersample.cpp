#include "splitaftersample.h"
#include "ui_splitaftersample.h"

SplitAfterSample::SplitAfterSample(QWidget *parent)
    : SortingWindow(SortingVariant::afterSample(), parent), ui(new Ui::SplitAfterSample)
{
    ui->setupUi(this);
    wire(widgetsOf(ui));
}

SplitAfterSample::~SplitAfterSample()
{
    delete ui;
}
