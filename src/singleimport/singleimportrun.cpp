#include "singleimportrun.h"

#include "backendreply.h"
#include "imagetimefile.h"
#include "jobrequest.h"
#include "owedreportsend.h"
#include "placedphotos.h"
#include "photostore.h"
#include "platform.h"
#include "singleimportlog.h"
#include "singleimportnames.h"
#include "singleimportowedreport.h"
#include "singleimportphotoworker.h"
#include "singleimportrequests.h"

#include <QNetworkAccessManager>

namespace {

using Phase = SingleImportRun::Phase;
using OnStop = JobPiece::OnStop;
using Scope = JobPiece::Scope;

} // namespace

// The end of the photos as the folder pool leaves it: whether the run's
// records reached "ImageTime.txt", and the folders counted after it.
struct SingleImportRun::End
{
    bool recorded = true;
    // Every photo had its turn: the run was not stopped before its end.
    bool whole = true;
    Counts after;
};

// The folders as the run found them: their counts, and the roots they lie
// in, which the run's record keeps.
struct SingleImportRun::Before
{
    Counts counts;
    QList<ShareRoot> roots;
};

SingleImportRun::SingleImportRun(const ShopContext &shop, const Session &session, const QString &orderPhotoId,
                                 const QString &orderKey)
    : JobOf(QStringLiteral("单个订单导入"))
    , m_shop(shop)
    , m_session(session)
    , m_orderPhotoId(orderPhotoId)
    , m_orderKey(orderKey)
    // The job's own: a window's close aborts the replies of the managers below it.
    , m_manager(new QNetworkAccessManager(this))
    , m_owedSend(new OwedReportSend(this))
{
    declareSteps<Phase>({{Phase::Counting, {}},
                         {Phase::Storing, {Phase::Counting}},
                         {Phase::Recording, {Phase::Storing}},
                         {Phase::Reporting, {Phase::Recording}}});
    connect(m_owedSend, &OwedReportSend::sendingChanged, this, &SingleImportRun::tell);
    connect(m_owedSend, &OwedReportSend::answered, this, [this](const QString &, const QString &failure) {
        if (!failure.isEmpty())
            resultSoFar().outcomes.addReportFailure({SingleImportOutcomes::ReportFailure::Report::Owed, failure});
        tell();
    });
    m_photos.setMaxThreadCount(Platform::usableCores());
    m_folderWork.setMaxThreadCount(1);
}

SingleImportRun::~SingleImportRun() = default;

std::function<SingleImportRun::Counts()> SingleImportRun::counter(const Target &target)
{
    return [kind = target.kindFolder(), backup = target.backupKindFolder()] {
        Counts counts;
        const std::optional<int> inKind = SingleImportNames::countedJpgFiles(kind);
        const std::optional<int> inBackup = backup.isEmpty() ? 0 : SingleImportNames::countedJpgFiles(backup);
        if (!inKind)
            counts.unreadable = kind;
        else if (!inBackup)
            counts.unreadable = backup;
        else
            counts = {*inKind, *inBackup, QString()};
        return counts;
    };
}

SingleImportRun::Refusal SingleImportRun::refusal(const Target &target, const Pick &pick)
{
    if (target.folder.isEmpty() || target.backupFolder.isEmpty() || !target.kind.isValid())
        return Refusal::NoFolder;
    if (pick.names.isEmpty() || pick.sources.size() < pick.names.size())
        return Refusal::NoPhotos;
    return Refusal::None;
}

void SingleImportRun::enter(Phase phase)
{
    enterStep(phase);
    tell();
}

// The lines of the program's ending window: what the run does, and what the
// program would leave unrecorded were it ended now.
void SingleImportRun::tell()
{
    switch (phase()) {
    case Phase::Idle:
        return;  // the job's end clears both
    case Phase::Counting:
    case Phase::Storing:
        setDoing(QStringLiteral("%1 导入 %2/%3").arg(m_orderKey).arg(m_done).arg(m_pick.names.size()));
        break;
    case Phase::Recording:
        setDoing(m_orderKey + QStringLiteral(" 写入拍摄时间记录"));
        break;
    case Phase::Reporting:
        setDoing(m_orderKey + QStringLiteral(" 向后台提交导入数量"));
        break;
    }
    QStringList lines;
    QStringList kept;
    if (const int records = m_records.count(QLatin1Char('|')))
        lines << QStringLiteral("%1 的拍摄时间记录（%2条）").arg(m_orderKey).arg(records);
    // The count the state folder keeps goes at the next start: the photos
    // its record holds, which knows a photo before its worker ends.
    const int stored = resultSoFar().outcomes.storedCount();
    const int placed = m_owed && m_owed->kept() ? m_owed->photoCount() : 0;
    if (!resultSoFar().reportAccepted && placed > 0)
        kept << OwedReportSend::keptLine(m_orderKey, m_target.kind.kind, placed);
    else if (!resultSoFar().reportAccepted && stored > 0)
        lines << QStringLiteral("%1 的导入数量（%2张）").arg(m_orderKey).arg(stored);
    kept << m_owedSend->keptLines();
    setUnrecorded(lines);
    setKept(kept);
}

SingleImportRun::StartAnswer SingleImportRun::start(const Target &target, const Pick &pick, const QSet<int> &leftOut,
                                                    const QSet<QString> &mayReplace)
{
    const StartAnswer answer = beginRun(refusal(target, pick), [&] {
        m_target = target;
        m_pick = pick;
        m_done = 0;
    });
    if (!answer.started())
        return answer;
    enter(Phase::Counting);
    // Stopped before the count is back, the run stores nothing and ends.
    onPool(
            &m_folderWork, m_target.folder,
            [count = counter(m_target), folder = m_target.folder, backupFolder = m_target.backupFolder] {
                return Before{count(), {ShareRoot::of(folder), ShareRoot::of(backupFolder)}};
            },
            [this, leftOut, mayReplace](const Before &before) { countedBefore(leftOut, mayReplace, before); });
    return answer;
}

void SingleImportRun::countedBefore(const QSet<int> &leftOut, const QSet<QString> &mayReplace, const Before &before)
{
    resultSoFar().before = before.counts;
    if (!m_target.kind.countsBackup)
        resultSoFar().before.backup = 0;
    qCDebug(lcSingleImport) << "oriOrderPicCount" << before.counts.kind << "oriBackPicCount"
                            << resultSoFar().before.backup << before.counts.unreadable;
    enter(Phase::Storing);
    emit started(m_pick.names.size());
    store(leftOut, mayReplace, before.roots);
}

void SingleImportRun::store(const QSet<int> &leftOut, const QSet<QString> &mayReplace, const QList<ShareRoot> &roots)
{
    // One store for the run: two picked files never end under one name.
    PhotoStore::Options options =
            SingleImportPhotoWorker::storeOptions(m_target.folder, m_target.backupFolder, m_target.kind.kind);
    options.mayReplace = mayReplace;
    OwedReport::Header header = SingleImportOwedReport::header(m_shop, m_orderPhotoId, m_orderKey, m_target,
                                                               m_session.uid);
    header.roots = roots;
    m_owed = std::make_shared<OwedReport>(header);
    // A photo is owed from the moment it takes its name.
    options.claiming = PlacedPhotos::recordInto(m_owed);
    m_store = std::make_shared<PhotoStore>(options);
    m_unkeptNamed = false;
    // The photo workers and the clean-up beside them are one group: once
    // every one is back, the records go. Every worker answers, stored or
    // not, also once the run is stopped: a photo whose turn comes after the
    // stop is not stored.
    const JobGroup storing = group([this] { writeRecords(); }, OnStop::Finish);
    QList<SingleImportPhotoWorker *> workers;
    for (int i = 0; i < m_pick.names.size(); ++i) {
        if (m_pick.sameAs.at(i) >= 0)
            continue;  // a photo picked twice follows its first pick
        if (leftOut.contains(i))
            continue;
        auto *worker = new SingleImportPhotoWorker(
                m_pick.sources.at(i), m_pick.names.at(i), m_store,
                JobAnswer<QString, SingleImportOutcomes::Photo>(storing.piece(OnStop::Finish), this,
                                                                &SingleImportRun::photoEnded));
        workers << worker;
    }
    if (!workers.isEmpty())
        report(Report::Folder);
    // What an import killed mid-file left behind would stay for good. Only
    // those of a program that has ended (or, of another computer, an hour
    // old) go, none of this run's: the order's folders on the share are
    // listed for them beside the run, which ends after it.
    onPoolAs(
            storing.piece(OnStop::Finish), &m_photos, m_target.folder,
            [store = std::shared_ptr<const PhotoStore>(m_store)] { return store->removeLeftovers(); }, [](int) {});
    for (SingleImportPhotoWorker *worker : qAsConst(workers))
        m_photos.start(worker, 0);
    // The photos the user kept out end here.
    for (int i : leftOut)
        settle(i, {m_pick.sources.at(i), m_pick.names.at(i), SingleImportOutcomes::Failure::None, QString(), false, true});
}

void SingleImportRun::photoEnded(QString record, SingleImportOutcomes::Photo photo)
{
    // A photo that is not there has no shooting time to record; one the
    // order held already is recorded once (the file keeps no record twice).
    if (!photo.failed())
        m_records += record;
    settle(m_pick.sources.indexOf(photo.source), photo);
    if (!m_unkeptNamed && !m_owed->failure().isEmpty()) {
        m_unkeptNamed = true;
        emit countNotKept(m_owed->file(), m_owed->failure());
    }
}

// One picked photo of the run has ended, and with it the ones picked twice
// that follow it: what became of it became of them (the order holds them
// under its name, or they are left out or failed for its reason).
void SingleImportRun::settle(int pick, const SingleImportOutcomes::Photo &photo)
{
    SingleImportOutcomes &outcomes = resultSoFar().outcomes;
    outcomes.add(photo);
    ++m_done;
    for (int j = 0; pick >= 0 && j < m_pick.sameAs.size(); ++j) {
        if (m_pick.sameAs.at(j) != pick)
            continue;
        const bool inOrder = !photo.failed() && !photo.leftOut;
        outcomes.add({m_pick.sources.at(j), photo.name, photo.failure, photo.detail, inOrder, photo.leftOut});
        ++m_done;
    }
    // The folder as the run leaves it: what it held, and what was added.
    emit progressed(m_done, resultSoFar().before.kind + outcomes.storedCount());
    tell();
}

// Once every photo and the clean-up have ended, the run's records go to "ImageTime.txt" (for
// a run cut short only when there are some) and its folders are counted
// again, on the folder pool.
void SingleImportRun::writeRecords()
{
    const bool whole = !isStopping();
    m_store.reset();
    enter(Phase::Recording);
    onPool(
            &m_folderWork, m_target.folder,
            [records = m_records, whole, file = ImageTimeFile::pathIn(m_target.folder), count = counter(m_target)] {
                End end;
                end.whole = whole;
                if (whole || !records.isEmpty())
                    end.recorded = ImageTimeFile::append(file, records);
                end.after = count();
                return end;
            },
            [this](const End &end) { recorded(end); }, OnStop::Finish);
}

void SingleImportRun::recorded(const End &end)
{
    SingleImportRunResult &result = resultSoFar();
    // Records that cannot be written stay for the next run and are not lost
    // while the window is open.
    if (end.recorded) {
        m_records.clear();
    } else {
        const QString recordsFile = ImageTimeFile::pathIn(m_target.folder);
        result.recordsNotWritten = recordsFile;
        emit recordsRefused(recordsFile);
    }
    result.after = end.after;
    emit counted(result.after);
    result.outcomes.orderBy(m_pick.sources);
    enter(Phase::Reporting);
    // The back end hears of the photos stored (none, when the order held
    // them all already), and of nothing when no photo is in the order; of a
    // run cut short, only of the photos it stored. The end waits for its
    // answer: the end box says whether the back end has them.
    const int stored = result.outcomes.storedCount();
    if (stored + (end.whole ? result.outcomes.alreadyCount() : 0) > 0)
        report(Report::Added);
    else
        sendOwed();
    finish();
}

void SingleImportRun::report(Report which)
{
    if (which == Report::Folder) {
        post(Report::Folder, m_session.actions.updatepicpath2,
             SingleImportRequests::picPath2Body(m_session, m_shop, m_orderPhotoId, m_target.sentFolder,
                                                m_target.sentBackupFolder),
             nullptr);
        return;
    }
    // The photos the run added are those of its record still there, less
    // what a reset of the order's kind voided since; counted on the folder
    // pool, and boarded once no other report or reset of the order's kind
    // is on its way. What else is owed for the order goes after its answer.
    const auto flight = std::make_shared<OwedReport::Flight>(OwedOrder{m_shop.shopId, m_orderPhotoId, m_target.kind.kind},
                                                             QList<std::shared_ptr<OwedReport>>{m_owed});
    const JobPiece held = piece(OnStop::Finish, Scope::Run);
    OwedReportSend::board(held, this, &m_folderWork, flight, m_target.folder,
                          [this, flight](const OwedReportSend::Counted &counted) {
                              if (!counted.unreadable.isEmpty()) {
                                  // Nothing is sent: the record stays whole for the
                                  // next sign-in or import, which counts what it placed.
                                  qCWarning(lcSingleImport)
                                      << "the count of" << m_orderKey << "is not known, a folder cannot be read:"
                                      << counted.unreadable << "; nothing is sent, it goes at the next sign-in or import";
                                  SingleImportOutcomes::ReportFailure failure{
                                      SingleImportOutcomes::ReportFailure::Report::Uncounted,
                                      OwedReportSend::unreadableText(counted.unreadable)};
                                  failure.countKept = m_owed && m_owed->kept();
                                  resultSoFar().outcomes.addReportFailure(failure);
                                  sendOwed();
                                  return;
                              }
                              if (counted.voided) {
                                  qCInfo(lcSingleImport) << m_orderKey << "count voided by a reset; it goes unsent";
                                  OwedReportSend::land(piece(OnStop::Finish, Scope::Run), flight, false,
                                                       [this] { sendOwed(); });
                                  return;
                              }
                              post(Report::Added, m_session.actions.updatepicpath,
                                   SingleImportRequests::picPathBody(m_session, m_shop, m_orderPhotoId,
                                                                     m_target.sentFolder, m_target.sentBackupFolder,
                                                                     counted.server, counted.backup,
                                                                     m_target.kind.typeId),
                                   flight);
                          });
}

void SingleImportRun::post(Report which, const QString &url, const QByteArray &body,
                           const std::shared_ptr<OwedReport::Flight> &flight)
{
    qCDebug(lcSingleImport) << "report url" << url;
    qCDebug(lcSingleImport) << "report paras" << body;
    // A report goes whatever comes: the back end learns what the run added.
    JobRequest::post(
            piece(OnStop::Finish, Scope::Run), m_manager, url, body,
            [this, which, flight](const BackendReply &reply) { reported(reply, which, flight); },
            (which == Report::Folder ? QStringLiteral("订单路径报告 ") : QStringLiteral("导入数量报告 ")) + m_orderKey);
}

void SingleImportRun::reported(const BackendReply &r, Report which, const std::shared_ptr<OwedReport::Flight> &flight)
{
    qCDebug(lcSingleImport).noquote() << "report answered:" << r.logText();
    // What the run owed goes right on the answer that took it, then what
    // else is owed for the order goes; the run ends after.
    if (flight)
        OwedReportSend::land(piece(OnStop::Finish, Scope::Run), flight, r.ok(), [this] { sendOwed(); });
    if (r.ok() && which == Report::Added) {
        resultSoFar().reportAccepted = true;
    } else if (!r.ok()) {
        using Failed = SingleImportOutcomes::ReportFailure::Report;
        SingleImportOutcomes::ReportFailure failure{which == Report::Folder ? Failed::Folder : Failed::Added,
                                                    r.refusalText()};
        // No answer: the back end may have taken it.
        failure.unanswered = !OwedReportSend::unanswered(r).isEmpty();
        failure.countKept = failure.unanswered && which == Report::Added && m_owed && m_owed->kept();
        resultSoFar().outcomes.addReportFailure(failure);
    }
}

void SingleImportRun::sendOwed()
{
    m_owedSend->send(piece(OnStop::Finish, Scope::Run),
                     {{SingleImportOwedReport::tool, SingleImportOwedReport::builder(m_session, m_shop)}},
                     m_shop.shopId, {m_orderPhotoId}, &m_folderWork, m_session.uid);
    tell();
}

// Every report of the run has its answer: a count the back end did not
// take stays in the state folder, for the next sign-in or the order's next
// run. A photo not stored, records not written (they are still in hand) or
// a report not taken makes a whole run no success; a stopped one says it
// was stopped.
void SingleImportRun::concluding()
{
    m_owed.reset();
    SingleImportRunResult &result = resultSoFar();
    if (!isStopping()
        && (!result.outcomes.failed().isEmpty() || result.outcomes.hasReportFailures() || !m_records.isEmpty()))
        result.end = JobEnd::Failed;
}

Job::EndLine SingleImportRun::endLine() const
{
    const SingleImportRunResult &r = result();
    QString line = QStringLiteral("%1 stored %2, reported %3").arg(m_orderKey).arg(r.outcomes.storedCount())
                           .arg(r.reportAccepted ? QStringLiteral("yes") : QStringLiteral("no"));
    if (!r.recordsNotWritten.isEmpty())
        line += QStringLiteral("; records not written: ") + r.recordsNotWritten + QLatin1Char(' ') + m_records;
    for (const SingleImportOutcomes::ReportFailure &failure : r.outcomes.reportFailures())
        line += QStringLiteral("; ") + SingleImportOutcomes::reportLine(failure);
    return {line, r.end == JobEnd::Failed};
}
