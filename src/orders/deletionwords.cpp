#include "deletionwords.h"

#include <QStringList>

namespace {

QString skippedText(const QList<OrderDeletion::Skipped> &skipped)
{
    if (skipped.isEmpty())
        return QString();
    QStringList lines;
    for (const OrderDeletion::Skipped &s : skipped)
        lines << QStringLiteral("%1（%2）：%3").arg(s.order, s.path, s.reason);
    return QStringLiteral("\n\n以下订单未删除：\n") + lines.join(QLatin1Char('\n'));
}

// The orders whose deletion the back end has no record of, then what went
// wrong with their logs: the same failure of many logs (the back end gone)
// is said once.
QString failedLogsText(const QList<OrderDeletion::FailedLog> &failed)
{
    QStringList causes;
    for (const OrderDeletion::FailedLog &log : failed) {
        const BackendReply &r = log.reply;
        const QString cause = r.networkError ? r.networkErrorText(QStringLiteral("请检查网络连接\n"))
                                             : r.message + QLatin1Char('\t') + r.code;
        if (!causes.contains(cause))
            causes << cause;
    }
    QStringList orders;
    for (const OrderDeletion::FailedLog &log : failed) {
        if (!orders.contains(log.order))
            orders << log.order;
    }
    return QStringLiteral("以下订单的照片文件夹已删除，但后台没有记录这次删除：\n") + orders.join(QStringLiteral("、"))
        + QStringLiteral("\n\n") + causes.join(QLatin1Char('\n'));
}

} // namespace

QString DeletionWords::endLine(const OrderDeletion::Outcome &outcome)
{
    if (outcome.folders == 0)
        return QString();
    return outcome.everyOrderDeleted() ? QStringLiteral("删除成功") : QStringLiteral("删除结束，部分订单照片未能删除");
}

QList<DeletionWords::Box> DeletionWords::boxes(const OrderDeletion::Outcome &outcome)
{
    const QString warning = QStringLiteral("警告");
    QList<Box> told;
    if (outcome.refusal == OrderDeletion::Refusal::NothingToRemove) {
        const QString heading =
            outcome.onlyMissingFolders() ? QStringLiteral("订单路径不存在") : QStringLiteral("订单照片没有删除");
        told << Box{warning, heading + skippedText(outcome.skipped), true};
    } else if (outcome.allRemoved()) {
        told << Box{QStringLiteral("提示"), QStringLiteral("订单照片删除成功") + skippedText(outcome.skipped)};
    } else if (outcome.folders > 0) {
        QStringList left;
        for (const OrderDeletion::Skipped &s : outcome.left)
            left << QStringLiteral("%1（%2）").arg(s.order, s.path);
        told << Box{warning, QStringLiteral("部分订单照片未能删除：\n") + left.join(QLatin1Char('\n'))
                                 + skippedText(outcome.skipped), true};
    }
    if (!outcome.failedLogs.isEmpty())
        told << Box{warning, failedLogsText(outcome.failedLogs), true};
    return told;
}
