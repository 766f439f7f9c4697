/*
 * Turns the steps and results of the N8 export into Chinese text for display. A progress step
 * becomes one plain sentence, while a report is a rich-text string: a title, then the lines built
 * for each order in turn. Nothing is kept between calls, so the wording depends on the step or the
 * order results passed in. The test for an order that fell short reads the same result fields as
 * the report and has to stay in agreement with it.
 */
#include "n8exportwords.h"

#include <QPair>

namespace {

using N8SelectionExport::OrderExport;
using Part = OrderExport::Part;
using Refusal = OrderExport::Refusal;

// The openings of the report's lines; each line goes on with the order
// number, " 服务次", the service count and an ending that starts "</font>".
const QString kRed = QStringLiteral("<br><font color=\"#ff0000\">");
const QString kGreen = QStringLiteral("<br><font color=\"#669900\">");
const QString kPlain = QStringLiteral("<br>");

// Returns the text unescaped: the progress sentence uses it as it is, the report escapes it first.
QString label(const QString &orderKey, const QString &serviceTimes)
{
    return orderKey + QStringLiteral(" 服务次") + serviceTimes;
}

// Why nothing of an order was copied: the line's opening and its ending.
QPair<QString, QString> refusalLine(const OrderExport &order)
{
    switch (order.refusal) {
    case Refusal::None:
        break;
    case Refusal::NoSelection:
        return {kRed, QStringLiteral("</font> 没有N8选版完成路径")};
    case Refusal::SelectionRefused:
        return {kRed, QStringLiteral("</font> N8选版路径不可用：") + order.pathRefusal.toHtmlEscaped()};
    case Refusal::SelectionNotReached:
        return {kRed, QStringLiteral("</font> N8选版未完成或与本机不在同一局域网")};
    case Refusal::SelectionUnfinished:
        return {kPlain, QStringLiteral("</font> N8选版未完成")};
    case Refusal::NoDatedFolder:
        return {kPlain, QStringLiteral("</font> 创建导出日期目录失败，请检查权限")};
    case Refusal::NoOrderFolder:
        return {kPlain, QStringLiteral("</font> 创建导出根目录失败，请检查权限")};
    }
    // Reached for Refusal::None, which orderLines() rules out before it calls.
    return {};
}

QString orderLines(const OrderExport &order)
{
    // Escaped once here, so every line of the order can reuse it inside the rich text.
    const QString shown = label(order.orderKey, order.serviceTimes).toHtmlEscaped();
    QString lines;
    const auto line = [&lines, &shown](const QString &opening, const QString &ending) {
        lines += opening + shown + ending;
    };
    // Stands before the refusal check, so a refused order without finished photos gets two lines.
    if (!order.finishedPhotos)
        line(kRed, QStringLiteral("</font> 没有导入成品照片，所以产品文件夹里是N8的小图！"));
    // A refusal ends the order's lines, as run() refuses before it copies any part.
    if (order.refusal != Refusal::None) {
        const QPair<QString, QString> refused = refusalLine(order);
        line(refused.first, refused.second);
        return lines;
    }
    if (order.result == Part::NoFolder)
        line(kPlain, QStringLiteral("</font> 创建选版结果导出目录失败，请检查权限"));
    if (order.designSync == Part::NoSource)
        line(kPlain, QStringLiteral("</font> N8路径下没有 待N8设计同步用数据 文件夹"));
    else if (order.designSync == Part::NoFolder)
        line(kPlain, QStringLiteral("</font> 创建 待N8设计同步用数据 导出目录失败，请检查权限"));
    // Where the shop takes both parts and neither was copied, nothing was.
    if (order.designSync != Part::NotAsked && order.result != Part::Copied && order.designSync != Part::Copied)
        return lines;
    // File names come from the disk and may hold "&" or "<", hence the escaping.
    if (!order.missing.isEmpty())
        line(kRed, QStringLiteral("</font> N8导出未完成：") + order.missing.text().toHtmlEscaped());
    // With the result copied but design sync at NoSource, whole() is false and the line says
    // partly exported, even when no file is missing.
    line(kGreen, order.whole() ? QStringLiteral("</font>  N8导出完成") : QStringLiteral("</font>  N8部分导出完成"));
    return lines;
}

} // namespace

QString N8ExportWords::step(const N8SelectionExport::Step &step)
{
    using Kind = N8SelectionExport::Step::Kind;
    const QString order = label(step.orderKey, step.serviceTimes);
    switch (step.kind) {
    case Kind::Preparing:
        return QStringLiteral("开始准备") + order + QStringLiteral("的检查并创建路径，请稍后...");
    case Kind::Result:
        return QStringLiteral("开始导出") + order + QStringLiteral("的N8选版结果, 可能比较耗时，请稍后...");
    case Kind::DesignSync:
        return QStringLiteral("开始导出") + order + QStringLiteral("的 待N8设计同步用数据, 可能比较耗时，请稍后...");
    // A file step leaves the switch and is worded below with the file's name, without the order.
    case Kind::File:
        break;
    }
    return QStringLiteral("正在拷贝") + step.file + QStringLiteral(", 请稍后...");
}

QString N8ExportWords::report(const QList<OrderExport> &orders)
{
    QString report = QStringLiteral("所选订单N8选版导出结果");
    for (const OrderExport &order : orders)
        report += orderLines(order);
    return report;
}

bool N8ExportWords::fellShort(const OrderExport &order)
{
    // Missing finished photos count even when whole() is true, since whole() does not look at
    // them.
    return order.refusal != Refusal::None || !order.whole() || !order.finishedPhotos;
}
