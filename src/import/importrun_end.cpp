// How a batch import run ends: an order that ends without its import, the
// end once every order has an outcome and every report its answer, a stop
// that ends the run, and the stop of its job (its window closes).

#include "importrun.h"

#include "importlog.h"
#include "importordermodel.h"

// The order at `row` could not be imported: it keeps its open flag, is named at
// the end of the run, and the run goes on with the following order.
void ImportRun::endOrderWithoutImport(int row, const QString &refusal)
{
    if (m_queue.validRow(row))
        m_queue.unfinished(row, refusal, m_inWork.failedFiles);
    nextOrder(row + 1);
}

void ImportRun::nextOrder(int fromRow)
{
    if (startNextOrder(fromRow))
        return;
    setPhase(Phase::Answers);
    checkRunEnd();
}

// The run ends once no order is in work, its copies have returned and every
// report is answered; a running run also needs an outcome for every order.
void ImportRun::checkRunEnd()
{
    updateUnrecorded();
    if (m_phase != Phase::Answers || !m_reports->allAnswered() || m_n8Copy->underWay())
        return;
    Outcome &outcome = resultSoFar();
    if (isStopping())
        outcome.end = Outcome::End::Stopped;
    if (outcome.end == Outcome::End::Done) {
        if (!m_queue.everyOrderHasOutcome())
            return;
        qCDebug(lcImport) << "All orders import finished";
        const ImportRunQueue::Outcome tally = m_queue.outcome();
        outcome.finished = tally.recorded;
        outcome.unfinished = tally.unfinished;
        outcome.unrecorded = tally.unrecorded;
    }
    endRun();
}

void ImportRun::endRun()
{
    setPhase(Phase::Idle);
    m_orderInWork = nullptr;
    const Outcome outcome = resultSoFar();
    // Without a window nobody reads the result: the log has it.
    if (!hasWindow()) {
        if (!outcome.unrecorded.isEmpty())
            qCWarning(lcImport) << "import run ended; the back end has no record of:" << outcome.unrecorded;
        else if (outcome.end == Outcome::End::Done)
            qCInfo(lcImport) << "import run ended:" << outcome.finished << "orders recorded, not imported:"
                             << outcome.unfinished;
        else
            qCInfo(lcImport) << "import run ended, stopped or refused";
    }
    setEnded(outcome);
}

// A warning that stops the run: the window shows it while handling the
// signal; the run ends once the reports it sent are answered. The order's
// thread has ended already (its job's outcome brought the warning).
void ImportRun::stopRun(void (ImportRun::*warning)(), const char *why)
{
    resultSoFar().end = Outcome::End::Stopped;
    if (!hasWindow())
        qCWarning(lcImport) << "import run stops:" << why;
    emit(this->*warning)();
    setPhase(Phase::Answers);
    checkRunEnd();
}

// Stopped (its window closes): the order in work stops after the files in
// work, its report is taken as it stands now (see ImportRunReports::
// holdClosing), N8 copies not begun are dropped and running ones stop. The
// orders are the window's, which goes as it stops its run: the run lets go
// of them here.
void ImportRun::stopping()
{
    if (m_stop)
        m_stop->request();
    switch (m_phase) {
    case Phase::Importing:
        if (m_importThread) {
            // Only this run's thread: another window may be importing.
            m_importThread->requestInterruption();
            if (m_importType != ImportKind::N8Dir && m_orderInWork)
                m_reports->holdClosing(m_orderInWork, m_importType, m_inWork.countsBefore(), m_inWork.stored());
        }
        break;
    case Phase::Copying:
        m_n8Copy->drop();
        if (!m_n8Copy->underWay())
            setPhase(Phase::Answers);
        break;
    case Phase::Idle:
    case Phase::Checking:
    case Phase::Answers:
        break;
    }
    m_queue.clear();
    m_orderInWork = nullptr;
    checkRunEnd();
}

// The thread of a stopped run has ended: every file it placed is in the
// folders and in the record, and nothing half written is left under a
// final name. The back end learns what the order holds now.
void ImportRun::closingJobDone(const ImportOrderThread::Result &result)
{
    setPhase(Phase::Answers);
    if (!m_reports->closingDue()) {
        checkRunEnd();
        return;
    }
    const int stored = m_inWork.stored();
    if (stored == 0 || result.preparation.refusal != ImportJob::Refusal::None) {
        // No file was stored: the start report already says so.
        qCInfo(lcImport) << "stopped import of" << m_nameInWork << "stored nothing: no report to send";
        m_reports->closeWithoutReport();
        return;
    }
    qCInfo(lcImport) << "stopped import of" << m_nameInWork << "stored" << stored;
    m_reports->sendClosing(result.folders, result.after,
                           m_inWork.storedNamesInPickOrder(ImportOrderInWork::Stored::SoFar));
}

void ImportRun::closingAnswered(bool recorded, const QString &order, const QString &reason)
{
    if (recorded) {
        if (m_inWork.stored() > 0)
            qCInfo(lcImport) << "the back end recorded the stopped import of" << order;
    } else {
        qCWarning(lcImport) << "the back end has no record of the stopped import of" << order << reason;
        resultSoFar().unrecorded << order + QStringLiteral("（") + reason + QStringLiteral("）");
    }
    checkRunEnd();
}

// --- The job's lines ----------------------------------------------------------------

void ImportRun::showInWork(int done, int total)
{
    if (total > 0)
        setDoing(QStringLiteral("%1 导入 %2/%3").arg(m_nameInWork).arg(done).arg(total));
    else
        setDoing(QStringLiteral("%1 导入").arg(m_nameInWork));
}

// The order in work's stored files, and the reports not answered yet: what
// the state folder keeps of them, and what it does not.
void ImportRun::updateUnrecorded()
{
    ImportRunReports::Unanswered lines;
    if (running() && m_phase == Phase::Importing && m_importType != ImportKind::N8Dir && m_inWork.stored() > 0) {
        const std::shared_ptr<OwedReport> record = m_inWork.record();
        if (record && OwedReport::allKept({record}))
            lines.kept << ImportRunReports::keptLine(m_nameInWork, m_importType, m_inWork.stored());
        else
            lines.lost << ImportRunReports::unrecordedLine(m_nameInWork, m_importType, m_inWork.stored());
    }
    const ImportRunReports::Unanswered reports = m_reports->unanswered();
    setUnrecorded(lines.lost + reports.lost);
    setKept(lines.kept + reports.kept);
}

void ImportRun::nameUnkeptRecord()
{
    const std::shared_ptr<OwedReport> record = m_inWork.record();
    if (m_unkeptNamed || !record || record->failure().isEmpty())
        return;
    m_unkeptNamed = true;
    emit countNotKept(record->file(), record->failure());
}

// A count an earlier run owed: the back end took it, or it stays owed and
// is named at the end.
void ImportRun::owedAnswered(const QString &order, const QString &failure)
{
    if (!failure.isEmpty())
        resultSoFar().owedLeft << order + QStringLiteral("（") + failure + QStringLiteral("）");
}
