/*
 * Puts together the texts shown before the batch import window closes. losses() sorts the orders
 * by what each stands to lose and turns every group that has orders into one line; droppingPicks()
 * and duringRun() build a question around such lines. Nothing is kept between calls and nothing is
 * shown here: a text depends on the arguments and on what the orders answer at that moment.
 */
#include "importclosequestions.h"

#include "importordermodel.h"

namespace ImportCloseQuestions {

namespace {

// No answer came to the report of one of the order's imports the back end
// has no record of: it may have taken it.
bool anyUnanswered(const ImportOrderModel *order)
{
    // A type's record is read only once isUnrecordedOfType has said there is one; a single
    // unanswered type is enough for the whole order.
    for (ImportKind type : ImportKinds::all) {
        if (order->isUnrecordedOfType(type) && order->unrecordedOfType(type).unanswered)
            return true;
    }
    return false;
}

} // namespace

QStringList losses(const QList<ImportOrderModel *> &orders, const QStringList &awaiting,
                   const QStringList &awaitingKept, Picks picks)
{
    QStringList waiting;
    QStringList unrecorded;
    QStringList unrecordedKept;
    QStringList noAnswer;
    QStringList noAnswerKept;
    QStringList unanswered;
    QStringList unansweredKept;
    for (ImportOrderModel *order : orders) {
        if (picks == Picks::Named && order->hasPicksNotImported())
            waiting << order->getOrderFolderName();
        // An order lands in at most one of the six report lists, and the sequence of these
        // branches decides which. No answer comes first: an order with one import merely
        // unrecorded and another unanswered must not get the line that advises sending again. The
        // awaited names count only for orders without an unrecorded import. Picks are judged
        // apart, so an order can stand in the waiting line and in one of these as well.
        if (anyUnanswered(order))
            (order->unrecordedImportKept() ? noAnswerKept : noAnswer) << order->getOrderFolderName();
        else if (order->hasUnrecordedImport())
            (order->unrecordedImportKept() ? unrecordedKept : unrecorded) << order->getOrderFolderName();
        else if (awaiting.contains(order->getOrderFolderName()))
            (awaitingKept.contains(order->getOrderFolderName()) ? unansweredKept : unanswered)
                << order->getOrderFolderName();
    }
    QStringList lines;
    if (!waiting.isEmpty())
        lines << QStringLiteral("订单 %1 已选择的文件还没有导入，关闭窗口将丢弃订单列表和这些选择。")
                     .arg(waiting.join(QStringLiteral("、")));
    if (!unrecorded.isEmpty())
        lines << QStringLiteral("订单 %1 的照片已导入，但后台没有记录，关闭窗口后无法再提交这些记录"
                                "（再按“批量导片”可以重新提交）。")
                     .arg(unrecorded.join(QStringLiteral("、")));
    if (!unrecordedKept.isEmpty())
        lines << QStringLiteral("订单 %1 的照片已导入，但后台没有记录，关闭窗口后导入数量保存在本机，下次登录时提交"
                                "（再按“批量导片”可以现在重新提交）。")
                     .arg(unrecordedKept.join(QStringLiteral("、")));
    // Sent again, a report the back end took without an answer would count
    // the photos twice: no advice to send it now.
    if (!noAnswer.isEmpty())
        lines << QStringLiteral("订单 %1 的照片已导入，但后台没有答复，关闭窗口后无法再提交这些记录。")
                     .arg(noAnswer.join(QStringLiteral("、")));
    if (!noAnswerKept.isEmpty())
        lines << QStringLiteral("订单 %1 的照片已导入，但后台没有答复，关闭窗口后导入数量保存在本机，下次登录时提交。")
                     .arg(noAnswerKept.join(QStringLiteral("、")));
    if (!unanswered.isEmpty())
        lines << QStringLiteral("订单 %1 的照片已导入，但后台还没有回复，关闭窗口后后台没有记录时只记入日志，"
                                "无法再提交这些记录。")
                     .arg(unanswered.join(QStringLiteral("、")));
    if (!unansweredKept.isEmpty())
        lines << QStringLiteral("订单 %1 的照片已导入，但后台还没有回复，关闭窗口后后台没有记录时，导入数量保存在本机，"
                                "下次登录时提交。")
                     .arg(unansweredKept.join(QStringLiteral("、")));
    return lines;
}

QString droppingPicks(const QStringList &losses)
{
    return losses.join(QLatin1Char('\n')) + QStringLiteral("\n\n确定关闭吗？");
}

QString duringRun(const ImportOrder *orderInWork, ImportKind type, const QStringList &losses)
{
    QString text = QStringLiteral("正在导片，关闭窗口将停止导片。\n");
    // Between orders there is none to name: the text is then the first sentence, the losses and
    // the question.
    if (orderInWork) {
        // For N8Dir the text promises only that copied files stay; for the other types it also
        // says that the counts are sent.
        if (type == ImportKind::N8Dir)
            text += QStringLiteral("订单 %1 已经复制的文件会保留。\n").arg(orderInWork->getOrderFolderName());
        else
            text += QStringLiteral("订单 %1 已经导入的文件会保留，导入的数量会提交到后台，没有导完的文件可以稍后再导。\n")
                        .arg(orderInWork->getOrderFolderName());
    }
    // What the back end may not have recorded goes with the window too.
    for (const QString &line : losses)
        text += line + QLatin1Char('\n');
    text += QStringLiteral("\n确定关闭吗？");
    return text;
}

} // namespace ImportCloseQuestions
