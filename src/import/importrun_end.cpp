// How a batch import run ends: an order that ends without its import, the
// answers once every order has an outcome, a stop that ends the run, the
// stop of its job (its window closes) and the result once its last piece of
// work has returned.

#include "importrun.h"

#include "importlog.h"
#include "importrunwords.h"

// The order at `row` could not be imported: it stays open, is named at the
// end of the run, and the run goes on with the following order.
void ImportRun::endOrderWithoutImport(int row, const QString &refusal)
{
    if (m_queue.validRow(row)) {
        ImportOrderResult &result = m_queue.result(row);
        result.end = ImportOrderResult::End::NotImported;
        result.why = refusal;
        result.failedFiles = m_inWork.failedFiles;
        tell(row);
    }
    nextOrder(row + 1);
}

void ImportRun::nextOrder(int fromRow)
{
    m_inWork.letGoOfRecord();
    m_reports->leaveOrder();
    if (!startNextOrder(fromRow))
        toAnswers();
}

void ImportRun::toAnswers()
{
    enter(Phase::Answers);
    updateUnrecorded();
    finish();
}

// A warning that stops the run: the window shows it while handling the
// signal; the run ends once the reports it sent are answered. The order's
// thread has ended already (its job's outcome brought the warning).
void ImportRun::stopRun(void (ImportRun::*warning)(), const char *why)
{
    resultSoFar().end = Outcome::End::Stopped;
    stopOrderInWork();
    m_inWork.letGoOfRecord();
    m_reports->leaveOrder();
    if (!hasWindow())
        qCWarning(lcImport) << "import run stops:" << why;
    emit(this->*warning)();
    toAnswers();
}

// Stopped (its window closes): the order in work stops after the files in
// work, its report is taken as it stands now (see ImportRunReports::
// holdClosing), N8 copies not begun are dropped and running ones stop (the
// stop reaches them as pieces of the run).
void ImportRun::stopping()
{
    if (phase() == Phase::Importing && orderInWork()) {
        if (m_importType != ImportKind::N8Dir)
            m_reports->holdClosing(*orderInWork(), m_importType, m_inWork.basis(), m_inWork.stored());
        // The thread's count of the last photo stored may still be on its
        // way: the ending window shows the record's from the start.
        showStoredInWork();
    }
    stopOrderInWork();
    updateUnrecorded();
}

void ImportRun::stopOrderInWork()
{
    if (!orderInWork())
        return;
    ImportOrderResult &result = m_queue.result(m_rowInWork);
    result.end = ImportOrderResult::End::Stopped;
    result.stored = m_inWork.stored();
    tell(m_rowInWork);
}

// The thread of a stopped run has ended: every file it placed is in the
// folders and in the record, and nothing half written is left under a
// final name. The back end learns what the order holds now.
void ImportRun::closingJobDone(const ImportOrderThread::Result &result)
{
    enter(Phase::Answers);
    if (m_queue.validRow(m_rowInWork)) {
        ImportOrderResult &stopped = m_queue.result(m_rowInWork);
        stopped.stored = m_inWork.stored();
        if (result.preparation.foldersMade) {
            stopped.serverFolder = result.folders.serverFolder();
            stopped.backupFolder = result.folders.backupFolder();
        }
    }
    if (!m_reports->closingDue()) {
        m_reports->leaveOrder();
        return;
    }
    const int stored = m_inWork.stored();
    if (stored == 0 || result.preparation.refusal != ImportJob::Refusal::None) {
        // No file was stored: the start report already says so.
        qCInfo(lcImport) << "stopped import of" << nameInWork() << "stored nothing: no report to send";
        m_reports->closeWithoutReport();
        return;
    }
    qCInfo(lcImport) << "stopped import of" << nameInWork() << "stored" << stored;
    m_reports->sendClosing(report(), result.folders, m_inWork.storedNamesInPickOrder(ImportOrderInWork::Stored::SoFar));
}

void ImportRun::closingAnswered(bool recorded, const QString &order, const QString &reason, bool unanswered)
{
    if (m_queue.validRow(m_rowInWork) && m_inWork.stored() > 0) {
        ImportOrderResult &stopped = m_queue.result(m_rowInWork);
        stopped.record = recorded ? ImportOrderResult::Record::Recorded : ImportOrderResult::Record::Unrecorded;
        stopped.unrecorded.pending = !recorded;
        stopped.unrecorded.reason = reason;
        stopped.unrecorded.unanswered = unanswered;
    }
    if (recorded) {
        if (m_inWork.stored() > 0)
            qCInfo(lcImport) << "the back end recorded the stopped import of" << order;
    } else {
        qCWarning(lcImport) << (unanswered ? "the back end did not answer the report of the stopped import of"
                                           : "the back end has no record of the stopped import of")
                            << order << reason;
        (unanswered ? resultSoFar().unanswered : resultSoFar().unrecorded) << ImportOrderNote{order, reason};
    }
}

// A count an earlier run owed: the back end took it, or it stays owed and
// is named at the end.
void ImportRun::owedAnswered(const QString &order, const QString &failure)
{
    if (!failure.isEmpty())
        resultSoFar().owedLeft << ImportOrderNote{order, failure};
}

// Every piece of the run has returned: a run that went to its end counts its
// orders. Without a window nobody reads the result: the log has it.
void ImportRun::concluding()
{
    Outcome &outcome = resultSoFar();
    outcome.orders = m_queue.results();
    if (!isStopping() && outcome.end == Outcome::End::Done) {
        qCDebug(lcImport) << "All orders import finished";
        const ImportRunQueue::Outcome tally = m_queue.outcome();
        outcome.finished = tally.recorded;
        outcome.unfinished = tally.unfinished;
        outcome.unrecorded = tally.unrecorded;
        outcome.unanswered = tally.unanswered;
    }
}

Job::EndLine ImportRun::endLine() const
{
    const Outcome &outcome = result();
    if (!outcome.unanswered.isEmpty() || !outcome.unrecorded.isEmpty()) {
        QStringList said;
        if (!outcome.unanswered.isEmpty())
            said << QStringLiteral("the back end did not answer the reports of: ")
                        + ImportRunWords::unanswered(outcome).join(QLatin1Char(','));
        if (!outcome.unrecorded.isEmpty())
            said << QStringLiteral("the back end has no record of: ")
                        + ImportRunWords::unrecorded(outcome).join(QLatin1Char(','));
        return {QStringLiteral("ended; ") + said.join(QStringLiteral("; ")), true};
    }
    if (outcome.end == Outcome::End::Done)
        return {QStringLiteral("ended: %1 orders recorded, not imported: %2")
                        .arg(outcome.finished)
                        .arg(ImportRunWords::unfinished(outcome).join(QLatin1Char(',')))};
    return {QStringLiteral("ended, stopped or refused")};
}

// --- The job's lines ----------------------------------------------------------------

void ImportRun::showInWork(int done, int total)
{
    if (total > 0)
        setDoing(QStringLiteral("%1 导入 %2/%3").arg(nameInWork()).arg(done).arg(total));
    else
        setDoing(QStringLiteral("%1 导入").arg(nameInWork()));
}

// Exact also while the thread's own counts are still queued: the photos
// placed, as the record knows them.
void ImportRun::showStoredInWork()
{
    showInWork(m_inWork.placed(), m_inWork.handedOver());
}

// The order in work's stored files, and the reports not answered yet: what
// the state folder keeps of them, and what it does not.
void ImportRun::updateUnrecorded()
{
    ImportRunReports::Unanswered lines;
    if (running() && phase() == Phase::Importing && m_importType != ImportKind::N8Dir && m_inWork.placed() > 0) {
        const std::shared_ptr<OwedReport> record = m_inWork.record();
        if (record && OwedReport::allKept({record}))
            lines.kept << ImportRunReports::keptLine(nameInWork(), m_importType, m_inWork.placed());
        else
            lines.lost << ImportRunReports::unrecordedLine(nameInWork(), m_importType, m_inWork.placed());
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
