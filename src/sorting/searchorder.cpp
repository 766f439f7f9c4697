#include "searchorder.h"
#include "ui_searchorder.h"

SearchOrder::SearchOrder(QWidget *parent)
    : SortingWindow(SortingVariant::design(), parent), ui(new Ui::SearchOrder)
{
    ui->setupUi(this);
    wire(widgetsOf(ui));
}

SearchOrder::~SearchOrder()
{
    delete ui;
}
