#ifndef SORTINGEXPORT_H
#define SORTINGEXPORT_H

#include "jobwork.h"
#include "orderinfo.h"
#include "shopcontext.h"

#include <QList>
#include <QObject>
#include <QString>

class QThreadPool;

// The work of a sorting window that exports instead of sorting (the N8
// export window: N8SelectionExport copies the ticked orders' selection
// results). Its window hands it to its SortingRun, whose work it then is: the
// run starts it as a piece of its work once the export folder is checked,
// shows its progress, and ends once it has returned; a stop of the run ends
// it soon.
class SortingExport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // What the window shows while the export folder is checked.
    virtual QString openingText() const = 0;
    // Exports the ticked ones of `orders` into `folder`, for `shop`, as
    // `piece` of the run's work on `pool`: held until the export's work has
    // returned; its calls on the shares are watched by the piece's watch, and
    // a stop of the run ends it at its next file or piece of one.
    virtual void start(const QString &folder, const QList<OrderInfo> &orders, const ShopContext &shop,
                       const JobPiece &piece, QThreadPool *pool) = 0;

signals:
    // What the export does now, in the words of the progress box.
    void progress(const QString &text);
    // Its work has returned: its report, and how many of the ticked orders
    // were exported whole and how many fell short. A stopped export says
    // nothing.
    void finished(const QString &report, int wholeOrders, int shortOrders);
};

#endif // SORTINGEXPORT_H
