// The export task of the N8 worker: the selection results of the ticked
// orders, copied into a dated tree under `exportDir`. The per-order steps and
// the folder copy come with the export window; until then the task reports an
// export of no orders. Long copies look at isStopRequested() between files.

#include "n8thread.h"

void N8thread::exportSelectedOrders()
{
    const QString report = QStringLiteral("所选订单N8选版导出结果");
    sendExportResult(QJsonObject{{QStringLiteral("type"), QStringLiteral("all_finish")}, {QStringLiteral("message"), report}});
}
