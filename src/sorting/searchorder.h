#ifndef SEARCHORDER_H
#define SEARCHORDER_H

#include "sortingwindow.h"

namespace Ui {
class SearchOrder;
}

// The design-sorting window (launcher tool 1, mode "分件管理"): search orders by
// the search types and the ticked stores, tick result rows, choose the save
// folder and start the design sorting run. All of it is the sorting windows'
// common part; this class adds the form.
class SearchOrder : public SortingForm<Ui::SearchOrder>
{
    Q_OBJECT
public:
    // Works for `shop` and the user of `session`, whatever the launcher
    // switches to later.
    SearchOrder(QWidget *parent, const ShopContext &shop, const Session &session);
    ~SearchOrder() override;
};

#endif // SEARCHORDER_H
