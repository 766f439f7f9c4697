#ifndef DISPATCHSEARCHROW_H
#define DISPATCHSEARCHROW_H

#include "ordersearchview.h"

// The search row of the put-up and send-out forms, whose widgets carry the
// same names in both: the criteria box with its button, and the scan row of
// the scan field, the order-number field with its button and the field of
// the criterion's value. Each window adds its criteria and what its searches
// and its scan do.
namespace DispatchSearchRow {

template <class Form>
OrderSearchView::Widgets widgets(Form *ui)
{
    OrderSearchView::Widgets w;
    w.types = ui->comboBox;
    w.searchButton = ui->pushButton_2;
    return w;
}

template <class Form>
OrderSearchView::ScanRow scanRow(Form *ui, const QVector<OrderSearchType> &criteria)
{
    OrderSearchView::ScanRow row;
    row.scan = ui->lineEdit;
    row.number = ui->lineEdit_orderid;
    row.numberButton = ui->pushButton;
    row.value = ui->lineEdit_orderid2;
    row.criteria = criteria;
    return row;
}

} // namespace DispatchSearchRow

#endif // DISPATCHSEARCHROW_H
