#include "importrunview.h"

#include "appmessagebox.h"
#include "importordermodel.h"
#include "importorderrows.h"
#include "importrun.h"
#include "importrunwords.h"
#include "importwindowclose.h"
#include "owedreportsend.h"
#include "windowjobs.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {
const QString kWarning = QStringLiteral("警告");
const QString kImportAll = QStringLiteral("批量导片");
} // namespace

ImportRunView::ImportRunView(ImportRun *run, ImportOrderRows *rows, const Controls &controls,
                             const ImportWindowClose *close, WindowJobs *jobs, QWidget *window)
    : QObject(window)
    , m_run(run)
    , m_rows(rows)
    , m_controls(controls)
    , m_close(close)
    , m_window(window)
{
    connect(m_controls.importAll, &QPushButton::clicked, this, &ImportRunView::start);
    wire(jobs);
}

void ImportRunView::setControlsEnabled(bool enabled)
{
    for (QAbstractButton *button : m_controls.locked)
        button->setEnabled(enabled);
}

void ImportRunView::showBusy(const QString &caption)
{
    setControlsEnabled(false);
    m_controls.importAll->setText(caption);
    m_controls.importAll->setEnabled(false);
}

void ImportRunView::showIdle()
{
    m_controls.importAll->setText(kImportAll);
    m_controls.importAll->setEnabled(true);
    setControlsEnabled(true);
}

void ImportRunView::warn(const QString &text)
{
    AppMessageBox::warning(m_window, kWarning, text, QMessageBox::Ok, QMessageBox::Ok);
}


void ImportRunView::start()
{
    if (m_run->isActive())
        return;
    const ImportRun::StartAnswer answer = m_run->start(ImportOrderModel::values(m_rows->orders()), m_rows->type());
    if (answer.running())
        return;
    if (answer.started() && m_run->isChecking()) {
        // The roots are checked on a worker: the window goes on answering.
        showBusy(QStringLiteral("正在检查服务器路径..."));
        return;
    }
    showRefusal(answer.refusal, {});
}

// A refusal of the run's start, in the window's words.
void ImportRunView::showRefusal(ImportRun::Refusal refusal, const QStringList &orders)
{
    switch (refusal) {
    case ImportRun::Refusal::None:
        break;
    case ImportRun::Refusal::NothingToImport:
        warn(QStringLiteral("没有需要导入的订单"));
        return;
    case ImportRun::Refusal::NoWriteAccess:
        warn(QStringLiteral("您没有服务器写入权限"));
        return;
    case ImportRun::Refusal::ProbeNotRemoved:
        warn(QStringLiteral("服务器写入测试的文件夹无法删除，服务器可能没有响应，请检查后再导入：\n")
             + orders.value(0));
        return;
    case ImportRun::Refusal::NoPhotosPicked:
        warn(QStringLiteral("有订单没有选择照片"));
        return;
    case ImportRun::Refusal::NoVideosPicked:
        warn(QStringLiteral("有订单没有选择视频"));
        return;
    case ImportRun::Refusal::NoN8FolderPicked:
        warn(QStringLiteral("有订单没有选择N8路径"));
        return;
    case ImportRun::Refusal::FinishedFolderMissing: {
        QString text;
        for (const QString &name : orders)
            text += QStringLiteral("订单号:") + name + QLatin1Char('\n');
        warn(text + QStringLiteral("路径不存在"));
        return;
    }
    }
}

// What the run tells, in the window's words. A box that stops the run is
// shown while the run waits for it. A call on a share that has not returned
// for a while is named below the run's button, and no more once the share
// answers.
void ImportRunView::wire(WindowJobs *jobs)
{
    WindowJobs::View view;
    view.ended = [this] { showEnd(); };
    view.stallLine = m_controls.stall;
    jobs->show(m_run, WindowJobs::OnClose::Stop, view);
    connect(m_run, &ImportRun::runStarted, this, [this] { showBusy(QStringLiteral("导片中...")); });
    connect(m_run, &ImportRun::progress, this, [this](int runRow, int done, int total) {
        // The range comes along: a table rebuilt since the pick has lost it.
        const int row = m_rows->rowOf(m_run->orders().value(runRow).getOrderFolderName());
        if (m_rows->validRow(row))
            m_rows->setProgress(row, done, 0, total, QStringLiteral("%1/%2").arg(done).arg(total));
    });
    connect(m_run, &ImportRun::orderResult, this, [this](const ImportOrderResult &result) {
        // The panel shows the order's new folders and photos without a click.
        if (m_rows->take(result))
            emit currentChanged();
    });
    // A pick or a name changed for an order the run has still to come to.
    connect(m_rows, &ImportOrderRows::orderEdited, this, [this](ImportOrderModel *order) {
        if (m_run->isActive())
            m_run->retake(*order);
    });
    // An order's roots cannot be used or made: that order ends, the run goes on.
    connect(m_run, &ImportRun::rootError, this, [this](ImportRun::Root root) {
        warn(root == ImportRun::Root::Server ? QStringLiteral("服务器路径错误") : QStringLiteral("备份服务器路径错误。"));
    });
    connect(m_run, &ImportRun::countNotKept, this, [this](const QString &file, const QString &failure) {
        warn(OwedReportSend::notKeptText(file, failure));
    });
    connect(m_run, &ImportRun::n8TargetFailed, this,
            [this](const QString &path) { warn(QStringLiteral("N8路径无法创建：\n") + path); });
    connect(m_run, &ImportRun::diskFull, this, [this] {
        warn(QStringLiteral("服务器空间不足，请清理空间后再导入"));
    });
    connect(m_run, &ImportRun::folderNameRefused, this,
            [this] { warn(QStringLiteral("客人信息包含特殊字符，请修改后再导片")); });
}

void ImportRunView::showEnd()
{
    // The box comes while the run still holds its controls; it does not
    // cover the question whether to close (see ImportWindowClose).
    if (!m_close->isAsking())
        showOutcome();
    showIdle();
    // Orders that waited during the run show their own state now, and the
    // panel what became of its order (folders made, photos stored).
    QStringList run;
    for (const ImportOrder &order : m_run->orders())
        run << order.getOrderFolderName();
    for (const ImportOrderModel *order : m_rows->orders()) {
        if (!run.contains(order->getOrderFolderName())) {
            m_rows->rebuild();
            break;
        }
    }
    emit ended();
}

void ImportRunView::showOutcome()
{
    const ImportRun::Outcome &outcome = m_run->result();
    switch (outcome.end) {
    case ImportRun::Outcome::End::Refused:
        showRefusal(outcome.refusal, outcome.refused);
        return;
    case ImportRun::Outcome::End::Stopped:
        return;  // its warning was shown as it stopped
    case ImportRun::Outcome::End::Done:
        break;
    }
    // The box opens with what happened: a run in which the back end
    // recorded no order does not start by counting none.
    QStringList parts;
    if (outcome.finished > 0
        || (outcome.unfinished.isEmpty() && outcome.unrecorded.isEmpty() && outcome.unanswered.isEmpty()
            && outcome.owedLeft.isEmpty()))
        parts << QStringLiteral("%1个订单已经全部导完").arg(outcome.finished);
    if (!outcome.unfinished.isEmpty())
        parts << QStringLiteral("以下订单没有导完：\n") + ImportRunWords::unfinished(outcome).join(QLatin1Char('\n'));
    // A report with no answer may have been taken: sent again now, it could
    // count the photos twice. It goes again with the count kept for the
    // next sign-in or import, which is as much as can be done.
    if (!outcome.unanswered.isEmpty())
        parts << QStringLiteral("照片已导入，后台没有答复：\n") + ImportRunWords::unanswered(outcome).join(QLatin1Char('\n'))
                     + QStringLiteral("\n后台可能已经记录，也可能没有；导入数量下次登录或导入时再提交。");
    if (!outcome.unrecorded.isEmpty())
        parts << QStringLiteral("照片已导入，但后台没有记录：\n")
                         + ImportRunWords::unrecorded(outcome).join(QLatin1Char('\n'))
                     + QStringLiteral("\n再按“批量导片”可以重新提交这些订单的记录，照片不会重新导入。");
    if (!outcome.owedLeft.isEmpty())
        parts << QStringLiteral("以下订单上次导入的数量没有提交到后台，已保存在本机，下次登录或导入时再提交：\n")
                     + ImportRunWords::owedLeft(outcome).join(QLatin1Char('\n'));
    const QString text = parts.join(QLatin1Char('\n'));
    // A run that left something undone says so in its title and icon.
    QString failure;
    if (!outcome.unanswered.isEmpty())
        failure = QStringLiteral("后台没有答复");
    else if (!outcome.unrecorded.isEmpty())
        failure = QStringLiteral("后台没有记录");
    else if (!outcome.unfinished.isEmpty())
        failure = QStringLiteral("订单没有导完");
    else if (!outcome.owedLeft.isEmpty())
        failure = QStringLiteral("导入数量没有提交");
    if (failure.isEmpty())
        AppMessageBox::information(m_window, QStringLiteral("导入完成"), text, QMessageBox::Ok, QMessageBox::Ok);
    else
        AppMessageBox::warning(m_window, failure, text, QMessageBox::Ok, QMessageBox::Ok);
}
