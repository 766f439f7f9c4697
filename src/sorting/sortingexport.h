#ifndef SORTINGEXPORT_H
#define SORTINGEXPORT_H

#include "orderinfo.h"
#include "sharewatch.h"
#include "shopcontext.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// The work of a sorting window that exports instead of sorting (the N8
// export window: the N8 tool's worker copies the ticked orders' selection
// results). Its window hands it to its SortingRun, whose job it then is: the
// run starts it once the export folder is checked, shows its progress, stops
// it when the window closes, and ends once it has finished.
class SortingExport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // What the window shows while the export folder is checked.
    virtual QString openingText() const = 0;
    // Exports the ticked ones of `orders` into `folder`, for `shop`; its
    // calls on the shares are watched by `watch` (the run's).
    virtual void start(const QString &folder, const QList<OrderInfo> &orders, const ShopContext &shop,
                       const std::shared_ptr<ShareWatch> &watch) = 0;
    // Asks the export to end soon; finished() follows once its work has returned.
    virtual void stop() = 0;

signals:
    // What the export does now, in the words of the progress box.
    void progress(const QString &text);
    // Its work has returned: its report, empty when it was stopped.
    void finished(const QString &report);
};

#endif // SORTINGEXPORT_H
