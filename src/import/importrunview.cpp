#include "importrunview.h"

#include "appmessagebox.h"
#include "importordermodel.h"
#include "importorderrows.h"
#include "importrun.h"

#include <QPushButton>
#include <QTableWidget>

#include <utility>

namespace {
const QString kWarning = QStringLiteral("警告");
const QString kImportAll = QStringLiteral("批量导片");
} // namespace

ImportRunView::ImportRunView(ImportRun *run, ImportOrderRows *rows, const Controls &controls, QWidget *window)
    : QObject(window)
    , m_run(run)
    , m_rows(rows)
    , m_controls(controls)
    , m_window(window)
{
    connect(m_controls.importAll, &QPushButton::clicked, this, &ImportRunView::start);
    wire();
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

void ImportRunView::inform(const QString &text)
{
    AppMessageBox::information(m_window, kWarning, text);
}

void ImportRunView::start()
{
    if (m_run->isRunning())
        return;
    const ImportRun::StartCheck check = m_run->start(m_rows->orders(), m_rows->type());
    if (check.refusal == ImportRun::Refusal::None && m_run->isChecking()) {
        // The roots are checked on a worker: the window goes on answering.
        showBusy(QStringLiteral("正在检查服务器路径..."));
        return;
    }
    showRefusal(check.refusal, check.orders);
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

// What the run tells, in the window's words. A box that ends the run is shown
// while the run waits for it.
void ImportRunView::wire()
{
    connect(m_run, &ImportRun::startRefused, this, [this](ImportRun::Refusal refusal, const QStringList &orders) {
        if (m_silent)
            return;
        showIdle();
        showRefusal(refusal, orders);
    });
    connect(m_run, &ImportRun::runStarted, this, [this] { showBusy(QStringLiteral("导片中...")); });
    connect(m_run, &ImportRun::progress, this, [this](int row, int done, int total) {
        // The range comes along: a table rebuilt since the pick has lost it.
        if (!m_silent && m_rows->validRow(row))
            m_rows->setProgress(row, done, 0, total, QStringLiteral("%1/%2").arg(done).arg(total));
    });
    connect(m_run, &ImportRun::orderImported, this, [this](int row) {
        if (m_silent || !m_rows->validRow(row))
            return;
        m_rows->showImportedState(row);
        // The panel shows the order's new folders and photos without a click.
        if (m_rows->orders().at(row) == m_rows->current())
            emit currentChanged();
    });
    connect(m_run, &ImportRun::orderUnrecorded, this, [this](int row) {
        if (!m_silent && m_rows->validRow(row))
            m_rows->showImportedState(row);
    });
    // An order's roots cannot be used or made: that order ends, the run goes on.
    connect(m_run, &ImportRun::rootError, this, [this](ImportRun::Root root) {
        if (!m_silent)
            inform(root == ImportRun::Root::Server ? QStringLiteral("服务器路径错误")
                                                   : QStringLiteral("备份服务器路径错误。"));
    });
    connect(m_run, &ImportRun::n8TargetFailed, this, [this](const QString &path) {
        if (!m_silent)
            inform(QStringLiteral("N8路径无法创建：\n") + path);
    });
    connect(m_run, &ImportRun::diskFull, this, [this] {
        if (!m_silent)
            AppMessageBox::information(m_window, kWarning, QStringLiteral("服务器空间不足，请清理空间后再导入"),
                                       QMessageBox::Ok, QMessageBox::Ok);
    });
    connect(m_run, &ImportRun::folderNameRefused, this, [this] {
        if (!m_silent)
            inform(QStringLiteral("客人信息包含特殊字符，请修改后再导片"));
    });
    connect(m_run, &ImportRun::allDone, this,
            [this](int finished, const QStringList &unfinished, const QStringList &unrecorded) {
        if (m_silent)
            return;
        // The box opens with what happened: a run in which the back end
        // recorded no order does not start by counting none.
        QStringList parts;
        if (finished > 0 || (unfinished.isEmpty() && unrecorded.isEmpty()))
            parts << QStringLiteral("%1个订单已经全部导完").arg(finished);
        if (!unfinished.isEmpty())
            parts << QStringLiteral("以下订单没有导完：\n") + unfinished.join(QLatin1Char('\n'));
        if (!unrecorded.isEmpty())
            parts << QStringLiteral("照片已导入，但后台没有记录：\n") + unrecorded.join(QLatin1Char('\n'))
                         + QStringLiteral("\n再按“批量导片”可以重新提交这些订单的记录，照片不会重新导入。");
        const QString text = parts.join(QLatin1Char('\n'));
        if (m_holding)
            m_heldEnd = text;
        else
            showEnd(text);
    });
    connect(m_run, &ImportRun::runEnded, this, [this] {
        if (m_silent)
            return;
        showIdle();
        // Orders that waited during the run show their own state now, and the
        // panel what became of its order (folders made, photos stored).
        if (m_rows->table()->rowCount() > m_run->orders().size())
            m_rows->rebuild();
        emit ended();
    });
}

void ImportRunView::releaseEndBox(bool show)
{
    m_holding = false;
    const QString text = std::exchange(m_heldEnd, QString());
    if (show && !text.isEmpty())
        showEnd(text);
}

void ImportRunView::showEnd(const QString &text)
{
    AppMessageBox::information(m_window, QStringLiteral("导入完成"), text, QMessageBox::Ok, QMessageBox::Ok);
}
