/*
 * Turns the present state of a run into plain values a window can draw from. Numbers and the
 * finished text are filled in for every phase, then the phase picks what shows; only Sorting goes
 * on to the order's step. Nothing is kept between calls, so whatever a branch leaves unset stays
 * hidden.
 */
#include "sortingrunview.h"

#include "sortingrun.h"

SortingRunView SortingRunView::of(const SortingRun &run)
{
    SortingRunView v;
    v.progressValue = run.progress().value;
    v.progressMaximum = run.progress().maximum;
    v.finishedText = QStringLiteral("已完成订单个数：%1/%2").arg(run.ordersDone()).arg(run.ordersTicked());
    switch (run.phase()) {
    case SortingRun::Phase::Idle:
        return v;
    case SortingRun::Phase::CheckingFolder:
        v.groupVisible = v.queryLabelVisible = true;
        v.queryText = QStringLiteral("正在检查分件路径...");
        return v;
    case SortingRun::Phase::Exporting:
        v.groupVisible = v.queryLabelVisible = true;
        return v;
    case SortingRun::Phase::Finishing:
        v.groupVisible = v.finishedVisible = run.ordersDone() > 0;
        return v;
    case SortingRun::Phase::Sorting:
        break;
    }
    const SortingStep step = run.orderStep();
    const QList<SortingStep> &steps = run.variant().steps;
    // Places are compared in the tool's own step list: with Plan at 2, a step at 3 shows the count
    // even at zero orders done.
    v.finishedVisible = run.ordersDone() > 0 || steps.indexOf(step) > steps.indexOf(SortingStep::Plan);
    switch (step) {
    case SortingStep::Goods:
        v.groupVisible = v.queryLabelVisible = true;
        v.queryText = QStringLiteral("正在查询产品信息...");
        break;
    case SortingStep::SaveFolder:
        break;
    case SortingStep::Plan:
        v.groupVisible = v.queryLabelVisible = true;
        v.queryText = QStringLiteral("正在创建分件文件夹...");
        break;
    // Any step not named above lands here and shows the bar.
    default:
        v.groupVisible = v.progressVisible = true;
        break;
    }
    return v;
}
