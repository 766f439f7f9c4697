// How a batch import run ends: an order that ends without its import, the
// end once every order has an outcome and every report its answer, a stop
// that ends the run, and the close of its window.

#include "importrun.h"

#include "importlog.h"
#include "importordermodel.h"

// The order at `row` could not be imported: it keeps its open flag, is named at
// the end of the run, and the run goes on with the following order.
void ImportRun::endOrderWithoutImport(int row, const QString &refusal)
{
    m_stage = Stage::None;
    if (m_queue.validRow(row))
        m_queue.unfinished(row, refusal, m_inWork.failedFiles);
    if (!m_running)
        return;
    if (!startNextOrder(row + 1))
        checkRunEnd();
}

void ImportRun::checkRunEnd()
{
    qCDebug(lcImport) << "finishtCount:" << m_queue.finishedCount() << m_queue.orders().size() << m_queue.toImport()
                      << "reports unanswered:" << m_reports->awaitingRecord().size();
    if (!m_queue.everyOrderHasOutcome() || m_stage != Stage::None || !m_reports->allAnswered())
        return;
    qCDebug(lcImport) << "All orders import finished";
    const ImportRunQueue::Outcome outcome = m_queue.outcome();
    emit allDone(outcome.recorded, outcome.unfinished, outcome.unrecorded);
    endOfRun();
}

// A stop warning: the window shows it while handling the signal; then the
// stopped thread is waited for before the run lifts its stop, so the thread
// cannot carry on with the order, and the run ends.
void ImportRun::stopRun(void (ImportRun::*warning)())
{
    m_stage = Stage::None;
    emit(this->*warning)();
    if (m_importThread)
        m_importThread->wait();
    if (m_stop)
        m_stop->release();
    endOfRun();
}

void ImportRun::endOfRun()
{
    m_running = false;
    m_stage = Stage::None;
    m_orderInWork = nullptr;
    emit runEnded();
}

void ImportRun::stopAndWait()
{
    m_closing = true;
    if (m_importThread) {
        ImportOrderThread *thread = m_importThread;
        disconnect(thread, nullptr, this, nullptr);
        if (thread->isRunning()) {
            // Only this run's thread: another window may be importing.
            thread->requestInterruption();
            thread->wait();
        }
    }
    m_n8Copy.dropAndWait();
    m_running = false;
    m_checking = false;
    m_stage = Stage::None;
}

bool ImportRun::stopForClose()
{
    ImportOrderModel *order = m_running && m_stage == Stage::Importing ? m_orderInWork : nullptr;
    m_closing = true;
    m_n8Copy.drop();
    if (m_stop)
        m_stop->request();
    const bool threadDue = order && m_importThread && m_importType != ImportKind::N8Dir;
    if (m_importThread) {
        // Only this run's thread: another window may be importing.
        m_importThread->requestInterruption();
        if (!threadDue)
            disconnect(m_importThread, nullptr, this, nullptr);
        else
            disconnect(m_importThread, &ImportOrderThread::hasImportedImgCount, this, nullptr);
    }
    m_running = false;
    m_checking = false;
    m_stage = Stage::None;
    if (!threadDue)
        return false;
    m_reports->holdClosing(order, m_importType, m_inWork.countsBefore());
    return true;
}

void ImportRun::outliveWindow()
{
    if (!m_reports->closingDue())
        return;
    m_orphan = true;
    setWindow(nullptr);
    setParent(nullptr);
}

// The thread of a closing run has ended: every file it placed is in the
// folders and in the record, and nothing half written is left under a
// final name.
void ImportRun::closingJobDone(const ImportOrderThread::Result &result)
{
    if (!m_orphan)
        emit closingStopped();
    const int stored = m_inWork.stored();
    if (stored == 0 || result.preparation.refusal != ImportJob::Refusal::None) {
        m_reports->closeWithoutReport();
        return;
    }
    qCDebug(lcImport) << "stopped import of" << (m_importThread ? m_importThread->objectName() : QString())
                      << "stored" << stored;
    m_reports->sendClosing(result.after, m_inWork.storedNamesInPickOrder(ImportOrderInWork::Stored::SoFar));
}

void ImportRun::closingAnswered(bool recorded, const QString &order, const QString &reason)
{
    if (m_orphan) {
        deleteLater();
        return;
    }
    emit closingReported(recorded, order, reason);
}
