#include "importwindowclose.h"

#include "appmessagebox.h"
#include "importordermodel.h"
#include "importorderrows.h"
#include "importrun.h"
#include "importrunview.h"

#include <QDialog>
#include <QTimer>

namespace {

const QString kWarning = QStringLiteral("警告");
// How long a closing window waits for its run's files in work (on the
// share), and then for the back end's answer to the report of its stopped
// run.
constexpr int kStoppingPatienceMs = 1500;
constexpr int kClosingPatienceMs = 6000;

} // namespace

ImportWindowClose::ImportWindowClose(QDialog *window, ImportRun *run, ImportOrderRows *rows, ImportRunView *runView)
    : QObject(window)
    , m_window(window)
    , m_run(run)
    , m_rows(rows)
    , m_runView(runView)
{
    connect(m_run, &ImportRun::closingStopped, this, &ImportWindowClose::stopped);
    connect(m_run, &ImportRun::closingReported, this, &ImportWindowClose::reported);
}

// A closing window ends its run for good: the import stops after the files
// in work, the back end learns what the order in work now holds, and
// nothing reports into the window afterwards. The user is asked first; "否"
// leaves the window and its run as they are. Nothing here waits on a share:
// the window waits (a few seconds at most, answering) only for the back
// end's answer to that report, once files of the order are stored, and
// stays open with the order marked when the back end did not record it, so
// that "批量导片" can send it again. A second close while it waits closes.
bool ImportWindowClose::confirm()
{
    if (m_closing)
        return true;
    if (m_waiting) {
        finish();
        return true;
    }
    if (!m_run->isRunning() && !confirmDroppingPicks())
        return false;
    if (m_run->isRunning()) {
        const QString text = ImportCloseQuestions::duringRun(m_run->orderInWork(), m_rows->type(),
                                                             losses(ImportCloseQuestions::Picks::Unnamed));
        // The run goes on while the user decides; should it end meanwhile,
        // its closing box waits for the answer instead of covering the question.
        m_runView->holdEndBox();
        const auto answer = AppMessageBox::question(m_window, kWarning, text, QMessageBox::Yes | QMessageBox::No,
                                                    QMessageBox::No);
        m_runView->releaseEndBox(answer != QMessageBox::Yes);
        if (answer != QMessageBox::Yes)
            return false;
    }
    if (m_run->stopForClose() && m_run->storedInWork() > 0) {
        m_waiting = true;
        m_runView->showBusy(QStringLiteral("正在停止导片，提交导入数量..."));
        // The stop waits for the files in work: a share that stopped
        // answering holds it up, and then the window does not wait.
        QTimer::singleShot(kStoppingPatienceMs, this, [this] {
            if (m_waiting && !m_reporting)
                m_window->close();
        });
        return false;
    }
    finish();
    return true;
}

void ImportWindowClose::stopped()
{
    if (!m_waiting)
        return;
    m_reporting = true;
    QTimer::singleShot(kClosingPatienceMs, this, [this] {
        if (m_waiting)
            m_window->close();
    });
}

void ImportWindowClose::finish()
{
    m_waiting = false;
    m_reporting = false;
    m_closing = true;
    emit closing();
}

void ImportWindowClose::reported(bool recorded, const QString &order, const QString &reason)
{
    if (!m_waiting)
        return;
    if (recorded) {
        m_window->close();
        return;
    }
    // Not recorded: the window stays with the order marked, the run's
    // controls free again.
    m_waiting = false;
    m_reporting = false;
    m_runView->showIdle();
    m_rows->rebuild();
    emit stayed();
    AppMessageBox::warning(m_window, kWarning, ImportCloseQuestions::notRecorded(order, reason), QMessageBox::Ok,
                           QMessageBox::Ok);
}

// The orders and their picks go with the window: files picked and not yet
// imported, and imports whose report the back end did not take (only this
// window can send it again), are asked about first ("否" keeps the window as
// it is). A window without either closes at once.
bool ImportWindowClose::confirmDroppingPicks()
{
    const QStringList lines = losses(ImportCloseQuestions::Picks::Named);
    if (lines.isEmpty())
        return true;
    return AppMessageBox::question(m_window, kWarning, ImportCloseQuestions::droppingPicks(lines),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// What the window would lose with its orders (ImportCloseQuestions::losses).
QStringList ImportWindowClose::losses(ImportCloseQuestions::Picks picks) const
{
    return ImportCloseQuestions::losses(m_rows->orders(), m_run->ordersAwaitingRecord(), picks);
}
