#ifndef SORTINGRUNVIEW_H
#define SORTINGRUNVIEW_H

#include <QString>

class SortingRun;

// What a sorting window shows of its run, read off the run as it stands:
// its phase, the step of the order in work, that order's progress and the
// orders done. The progress box shows while the run checks the save folder,
// asks for an order's goods or makes its folders (with the line that says
// so), copies and writes (with the bar), and exports; it hides while the
// window asks for a save folder and once the run has ended. The orders done
// show from the first order planned or ended on.
struct SortingRunView
{
    bool groupVisible = false;        // the progress box
    bool queryLabelVisible = false;   // what the run waits for, queryText
    QString queryText;                // "正在查询产品信息..." and the like; empty: none of its own
    bool progressVisible = false;
    int progressValue = 0;
    int progressMaximum = 0;
    bool finishedVisible = false;
    QString finishedText;             // "已完成订单个数：n/m"

    static SortingRunView of(const SortingRun &run);
};

#endif // SORTINGRUNVIEW_H
