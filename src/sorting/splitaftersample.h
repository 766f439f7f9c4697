#ifndef SPLITAFTERSAMPLE_H
#define SPLITAFTERSAMPLE_H

#include "sortingwindow.h"

namespace Ui {
class SplitAfterSample;
}

// The after-sample sorting window (launcher tool 6, mode "样后分件管理"):
// search orders, tick them, choose the save folder and sort each order's
// finished photos (with their RAW files) into a dated folder with its
// barcode, work-sheet thumbnails, the back end's work sheet and the shipping
// sheet. All of it is the sorting windows' common part run with the
// after-sample variant; this class adds the form.
class SplitAfterSample : public SortingForm<Ui::SplitAfterSample>
{
    Q_OBJECT
public:
    // Works for `shop` and the user of `session`, whatever the launcher
    // switches to later.
    SplitAfterSample(QWidget *parent, const ShopContext &shop, const Session &session);
    ~SplitAfterSample() override;
};

#endif // SPLITAFTERSAMPLE_H
