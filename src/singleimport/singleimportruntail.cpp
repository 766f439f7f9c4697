/*
 * Routes each photo outcome and the run's closing answer to callbacks until handOver() switches
 * them to this object's own bookkeeping in m_run. From then on outcomes count down
 * m_run.outstanding, and at zero end() appends the records and counts the folders on m_work. That
 * answer comes back through endedAlone(), which sends the report and lets the object go.
 */
#include "singleimportruntail.h"

#include "httprequest.h"
#include "imagetimefile.h"
#include "sharework.h"
#include "singleimportlog.h"

#include <QEventLoopLocker>
#include <QTimer>

namespace {
// How long the program stays for a run handed over to end.
constexpr int kKeepProgramMs = 5000;
} // namespace

SingleImportRunTail::SingleImportRunTail(Outcome outcome, Ended ended)
    : m_outcome(std::move(outcome)), m_ended(std::move(ended))
{
    m_work.setMaxThreadCount(1);
}

SingleImportRunTail::~SingleImportRunTail()
{
    // Nothing reaches the tail once it goes; its own pool is idle by then
    // (it goes after the answer of its last piece of work).
    WindowRelay::of(this)->cut();
}

void SingleImportRunTail::end(QThreadPool *pool, const QString &records, bool whole, const QString &recordsFile,
                              const Counter &counter)
{
    ShareWork::run(
            pool, this,
            [records, whole, recordsFile, counter] {
                SingleImportRunEnd end;
                end.whole = whole;
                // A run cut short without records skips the append and leaves recorded true, so no
                // write failure is logged for it.
                if (whole || !records.isEmpty())
                    end.recorded = ImageTimeFile::append(recordsFile, records);
                end.after = counter();
                return end;
            },
            [this](const SingleImportRunEnd &end) {
                // Tested when the answer arrives, not when end() was called: an end begun before
                // handOver() still finishes through endedAlone().
                if (m_alone)
                    endedAlone(end);
                else if (m_ended)
                    m_ended(end);
            });
}

void SingleImportRunTail::handOver(Alone alone)
{
    m_alone = true;
    m_outcome = nullptr;
    m_ended = nullptr;
    m_run = std::move(alone);
    *m_stopped = true;
    m_keepProgram = std::make_unique<QEventLoopLocker>();
    QTimer::singleShot(kKeepProgramMs, this, [this] { m_keepProgram.reset(); });
    // With no photo outstanding, no later outcome would start the end, so it starts here.
    if (!m_run.endUnderWay && m_run.outstanding <= 0) {
        m_run.endUnderWay = true;
        end(&m_work, m_run.records, false, m_run.recordsFile, m_run.counter);
    }
}

void SingleImportRunTail::onImportOutcome(QString imageTime, QString source, QString storedName, QString failure,
                                          bool alreadyThere)
{
    if (!m_alone) {
        if (m_outcome)
            m_outcome(imageTime, source, storedName, failure, alreadyThere);
        return;
    }
    --m_run.outstanding;
    // Workers may send a record for a failed photo too; it is dropped here. A photo already there
    // adds its record but to neither count.
    if (failure.isEmpty()) {
        m_run.records += imageTime;
        if (!alreadyThere)
            ++m_run.stored;
    } else {
        ++m_run.notStored;
    }
    if (m_run.outstanding > 0 || m_run.endUnderWay)
        return;
    m_run.endUnderWay = true;
    end(&m_work, m_run.records, false, m_run.recordsFile, m_run.counter);
}

// A run that went to its end reports as at any end; one cut short, only the
// photos it stored.
void SingleImportRunTail::endedAlone(const SingleImportRunEnd &end)
{
    // Deletion waits for the event loop, so m_run stays readable below, and the early return frees
    // m_keepProgram as well.
    deleteLater();
    qCDebug(lcSingleImport) << "closed during the run, stored" << m_run.stored << "not stored" << m_run.notStored;
    if (!end.recorded)
        qCWarning(lcSingleImport) << "records not written as the window closed:" << m_run.recordsFile;
    if (m_run.stored + (end.whole ? m_run.already : 0) == 0)
        return;
    // With 10 before, 14 after and 3 stored this gives 3; with 12 after, 2; with 8 after, 0.
    const int picNumber = added(m_run.before.kind, end.after.kind, m_run.stored);
    const int picBakNumber = m_run.countsBackup ? added(m_run.before.backup, end.after.backup, m_run.stored) : 0;
    reportWithoutWindow(m_run.reportUrl, m_run.reportBody(picNumber, picBakNumber));
    // Released only once the request holds the program itself, or it could quit before the answer.
    m_keepProgram.reset();
}

void SingleImportRunTail::reportWithoutWindow(const QString &url, const QByteArray &body)
{
    HttpRequest *request = HttpRequest::startQuietRequest(url, body);
    connect(request, &HttpRequest::netFailed, request,
            [url](const QString &cause) { qCWarning(lcSingleImport) << "report of a closed window failed:" << url << cause; });
    request->keepProgramUntilAnswered();
}
