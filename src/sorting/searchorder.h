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
    // For the shop the process-wide values hold now.
    explicit SearchOrder(QWidget *parent = nullptr);
    // For `shop`, whatever the launcher switches to later.
    explicit SearchOrder(const ShopContext &shop, QWidget *parent = nullptr);
    ~SearchOrder() override;
};

#endif // SEARCHORDER_H
