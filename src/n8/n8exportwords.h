#ifndef N8EXPORTWORDS_H
#define N8EXPORTWORDS_H

#include "n8selectionexport.h"

#include <QList>
#include <QString>

// How the N8 export is put in words for its window: the progress line of
// each step, and the report of its orders.
namespace N8ExportWords {

// "开始准备<order> 服务次<n>的检查并创建路径，请稍后...", "正在拷贝<file>, 请稍后...", ….
QString step(const N8SelectionExport::Step &step);

// The report box: the title, then per order its lines in rich text, each
// "<br>", a font colour where it has one, the order number, " 服务次", the
// service count and what became of it (red where something is missing,
// green at the end of a copy). The order's texts and file names in it are
// escaped.
QString report(const QList<N8SelectionExport::OrderExport> &orders);

// Whether the report names something of the order in red or as not done:
// it was refused, a part or a file of it is missing, or its product
// folders got N8's small layouts for want of finished photos.
bool fellShort(const N8SelectionExport::OrderExport &order);

} // namespace N8ExportWords

#endif // N8EXPORTWORDS_H
