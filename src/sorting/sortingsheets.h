#ifndef SORTINGSHEETS_H
#define SORTINGSHEETS_H

#include "separatemessage.h"
#include "sharewatch.h"
#include "worksheethtml.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct OrderDetail;
struct SortingOrder;
struct SortingVariant;

// The files an order's sorting ends with: its work sheet, its shipping sheet
// and, for some tools, the copies of its marked photos. Each is a write for
// the run's writer pool, made from copies of what the run learnt of the
// order: it writes its file whole or not at all and returns what it could
// not write (failed copies, unsaved files), for the order's report.
namespace SortingSheets {

struct Write {
    QString file;   // the file or folder it writes, for the run's watch
    std::function<SeparateMessage()> write;
};

// The writes of the order's sheets, for the tool of `variant`: the work
// sheet of the picture-info reply as HTML, with the shipping sheet and the
// marked photos' copies where the tool copies them, or the tool's own page
// (pageInput) printed to PDF with the shipping sheet. A write that reads on
// the server names, on `watch`, the folder each of its calls waits on (the
// server's while it reads, the save folder's while it writes).
QList<Write> of(const SortingOrder &order, const OrderDetail &detail, const SortingVariant &variant,
                const std::shared_ptr<ShareWatch> &watch = {});

// The inputs of the tool's own work-sheet page of the order.
WorkSheetHtml::Input pageInput(const SortingOrder &order, const OrderDetail &detail, const SortingVariant &variant);

} // namespace SortingSheets

#endif // SORTINGSHEETS_H
