// The batch import window's close: what it asks before the orders, their
// picks and a run go with it, and what it ends on the way.

#include "importordersphotodlg.h"

#include "appmessagebox.h"
#include "importclosequestions.h"
#include "importordermodel.h"
#include "importrun.h"
#include "searchorderwindow.h"

#include <QPushButton>
#include <QTimer>

#include <utility>

namespace {

const QString kWarning = QStringLiteral("警告");
// How long a closing window waits for its run's files in work (on the
// share), and then for the back end's answer to the report of its stopped
// run.
constexpr int kStoppingPatienceMs = 1500;
constexpr int kClosingPatienceMs = 6000;

} // namespace

// A closing window ends its run for good: the import stops after the files
// in work, the back end learns what the order in work now holds, and
// nothing reports into the window afterwards. The user is asked first; "否"
// leaves the window and its run as they are. Nothing here waits on a share:
// the window waits (a few seconds at most, answering) only for the back
// end's answer to that report, once files of the order are stored, and
// stays open with the order marked when the back end did not record it, so
// that "批量导片" can send it again. A second close while it waits closes.
bool importOrdersPhotoDlg::confirmClose()
{
    if (m_closing)
        return true;
    if (m_closeWaiting) {
        finishClose();
        return true;
    }
    if (!isRunning() && !confirmDroppingPicks())
        return false;
    if (isRunning()) {
        const QString text = ImportCloseQuestions::duringRun(m_run->orderInWork(), m_importType,
                                                             closingLosses(Picks::Unnamed));
        // The run goes on while the user decides; should it end meanwhile,
        // its closing box waits for the answer instead of covering the question.
        m_askingToClose = true;
        const auto answer =
            AppMessageBox::question(this, kWarning, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        m_askingToClose = false;
        const QString endText = std::exchange(m_heldEndText, QString());
        if (answer != QMessageBox::Yes) {
            if (!endText.isEmpty())
                showRunEnd(endText);
            return false;
        }
    }
    if (m_run->stopForClose() && m_run->storedInWork() > 0) {
        m_closeWaiting = true;
        setImportCtrlsEnabled(false);
        m_importAllOrdersBtn->setText(QStringLiteral("正在停止导片，提交导入数量..."));
        m_importAllOrdersBtn->setEnabled(false);
        // The stop waits for the files in work: a share that stopped
        // answering holds it up, and then the window does not wait.
        QTimer::singleShot(kStoppingPatienceMs, this, [this] {
            if (m_closeWaiting && !m_closeReporting)
                close();
        });
        return false;
    }
    finishClose();
    return true;
}

void importOrdersPhotoDlg::closingStopped()
{
    if (!m_closeWaiting)
        return;
    m_closeReporting = true;
    QTimer::singleShot(kClosingPatienceMs, this, [this] {
        if (m_closeWaiting)
            close();
    });
}

void importOrdersPhotoDlg::finishClose()
{
    m_closeWaiting = false;
    m_closeReporting = false;
    m_closing = true;
    closeSearchWindows();
}

void importOrdersPhotoDlg::closingReported(bool recorded, const QString &order, const QString &reason)
{
    if (!m_closeWaiting)
        return;
    if (recorded) {
        close();
        return;
    }
    // Not recorded: the window stays with the order marked, the run's
    // controls free again.
    m_closeWaiting = false;
    m_closeReporting = false;
    m_importAllOrdersBtn->setText(QStringLiteral("批量导片"));
    m_importAllOrdersBtn->setEnabled(true);
    setImportCtrlsEnabled(true);
    rebuildOrderTable();
    if (validRow(curRow()))
        ordersTableWgtClickedSlot(curRow());
    AppMessageBox::warning(this, kWarning, ImportCloseQuestions::notRecorded(order, reason), QMessageBox::Ok,
                           QMessageBox::Ok);
}

// The orders and their picks go with the window: files picked and not yet
// imported, and imports whose report the back end did not take (only this
// window can send it again), are asked about first ("否" keeps the window as
// it is). A window without either closes at once.
bool importOrdersPhotoDlg::confirmDroppingPicks()
{
    const QStringList lines = closingLosses(Picks::Named);
    if (lines.isEmpty())
        return true;
    return AppMessageBox::question(this, kWarning, ImportCloseQuestions::droppingPicks(lines),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// What the window would lose with its orders (ImportCloseQuestions::losses).
QStringList importOrdersPhotoDlg::closingLosses(Picks picks) const
{
    return ImportCloseQuestions::losses(m_orderList, m_run->ordersAwaitingRecord(), picks);
}

// A search window hands its orders to this window only; without it, it
// would stay open and do nothing.
void importOrdersPhotoDlg::closeSearchWindows()
{
    for (const QPointer<SearchOrderWindow> &window : qAsConst(m_searchWindows)) {
        if (window)
            window->close();
    }
    m_searchWindows.clear();
}
