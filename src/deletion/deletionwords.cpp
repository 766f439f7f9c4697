#include "deletionwords.h"

#include <QStringList>

#include <algorithm>

namespace {

using OrderDeletion::Outcome;

QString skippedText(const QList<OrderDeletion::Skipped> &skipped)
{
    if (skipped.isEmpty())
        return QString();
    QStringList lines;
    for (const OrderDeletion::Skipped &s : skipped)
        lines << QStringLiteral("%1（%2）：%3").arg(s.order, s.path, s.reason);
    return QStringLiteral("\n\n以下订单未删除：\n") + lines.join(QLatin1Char('\n'));
}

QString folderLine(const QString &order, const QString &path)
{
    return QStringLiteral("%1（%2）").arg(order, path);
}

// What fell short, most serious first; none for a run that did all it was
// asked.
QStringList shortfalls(const Outcome &outcome)
{
    QStringList parts;
    if (!outcome.left.isEmpty())
        parts << (outcome.removed > 0 ? QStringLiteral("部分订单照片未能删除") : QStringLiteral("订单照片未能删除"));
    else if (!outcome.everyOrderDeleted())
        parts << QStringLiteral("部分订单照片没有删除");
    const auto unanswered = [](const OrderDeletion::FailedLog &log) { return log.unanswered(); };
    if (std::any_of(outcome.failedLogs.cbegin(), outcome.failedLogs.cend(), unanswered))
        parts << QStringLiteral("后台没有答复，不知道是否记录了删除");
    if (!std::all_of(outcome.failedLogs.cbegin(), outcome.failedLogs.cend(), unanswered))
        parts << QStringLiteral("后台没有记录删除");
    return parts;
}

QString removedText(const Outcome &outcome)
{
    if (outcome.removedFolders.isEmpty())
        return QString();
    QStringList lines;
    if (outcome.failedLogs.isEmpty()) {
        for (const OrderDeletion::Removed &r : outcome.removedFolders)
            lines << folderLine(r.order, r.path);
        return QStringLiteral("\n\n已删除的照片文件夹（后台已记录）：\n") + lines.join(QLatin1Char('\n'));
    }
    for (const OrderDeletion::Removed &r : outcome.removedFolders)
        lines << folderLine(r.order, r.path) + QStringLiteral("：") + DeletionWords::logEnd(r);
    return QStringLiteral("\n\n已删除的照片文件夹：\n") + lines.join(QLatin1Char('\n'));
}

QString leftText(const Outcome &outcome)
{
    if (outcome.left.isEmpty())
        return QString();
    QStringList lines;
    for (const OrderDeletion::Skipped &s : outcome.left)
        lines << folderLine(s.order, s.path);
    return QStringLiteral("\n\n没有删完的照片文件夹（文件夹还在）：\n") + lines.join(QLatin1Char('\n'));
}

} // namespace

QString DeletionWords::logEnd(const OrderDeletion::Removed &removed)
{
    if (!removed.failedLog)
        return QStringLiteral("后台已记录");
    const BackendReply &reply = removed.failedLog->reply;
    if (removed.failedLog->unanswered())
        return QStringLiteral("后台没有答复（%1），可能没有记录").arg(reply.networkErrorText(QString()));
    if (reply.networkError)
        return QStringLiteral("后台出错（%1），可能没有记录").arg(reply.networkErrorText(QString()));
    // The back end's own words first, its code after.
    QStringList why;
    if (!reply.message.isEmpty())
        why << reply.message;
    if (!reply.code.isEmpty())
        why << QStringLiteral("错误代码：") + reply.code;
    return why.isEmpty() ? QStringLiteral("后台拒绝记录")
                         : QStringLiteral("后台拒绝记录（%1）").arg(why.join(QStringLiteral("，")));
}

QString DeletionWords::endLine(const Outcome &outcome)
{
    if (outcome.folders == 0)
        return QString();
    if (!outcome.everyOrderDeleted())
        return QStringLiteral("删除结束，部分订单照片未能删除");
    return outcome.failedLogs.isEmpty() ? QStringLiteral("删除成功") : QStringLiteral("删除结束，后台没有全部记录");
}

DeletionWords::Box DeletionWords::box(const Outcome &outcome)
{
    const QString warning = QStringLiteral("警告");
    if (outcome.refusal == OrderDeletion::Refusal::NothingToRemove) {
        const QString heading =
            outcome.onlyMissingFolders() ? QStringLiteral("订单路径不存在") : QStringLiteral("订单照片没有删除");
        return Box{warning, heading + skippedText(outcome.skipped), true};
    }
    if (outcome.folders == 0)
        return Box();
    const QStringList fellShort = shortfalls(outcome);
    QString heading = QStringLiteral("订单照片删除成功");
    if (!fellShort.isEmpty()) {
        // Every folder went, and only their logs fell short.
        const bool onlyLogs = outcome.everyOrderDeleted();
        heading = (onlyLogs ? QStringLiteral("订单照片已删除，但") : QString()) + fellShort.join(QStringLiteral("；"));
    }
    QString text = heading + removedText(outcome) + leftText(outcome) + skippedText(outcome.skipped);
    // Only the server's order folders go.
    if (!outcome.removedFolders.isEmpty())
        text += QStringLiteral("\n\n备份路径下的订单照片保留，没有删除。");
    if (fellShort.isEmpty())
        return Box{QStringLiteral("提示"), text, false};
    return Box{warning, text, true};
}
