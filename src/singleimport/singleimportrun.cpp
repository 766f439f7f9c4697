#include "singleimportrun.h"

#include "backendreply.h"
#include "imagetimefile.h"
#include "owedreportsend.h"
#include "photostore.h"
#include "platform.h"
#include "sharework.h"
#include "singleimportlog.h"
#include "singleimportnames.h"
#include "singleimportowedreport.h"
#include "singleimportrequests.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

using Phase = SingleImportRun::Phase;

bool allowed(Phase from, Phase to)
{
    switch (to) {
    case Phase::Counting:
        return from == Phase::Idle;
    case Phase::Storing:
        return from == Phase::Counting;
    case Phase::Recording:
        return from == Phase::Storing;
    case Phase::Reporting:
        return from == Phase::Recording;
    case Phase::Idle:
        return from == Phase::Counting || from == Phase::Reporting;
    }
    return false;
}

// The photos a run added to a folder: what its count grew by, but no more
// than the run stored.
int added(int before, int after, int stored)
{
    return qBound(0, after - before, stored);
}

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
    connect(m_owedSend, &OwedReportSend::answered, this, [this](const QString &, const QString &failure) {
        if (!failure.isEmpty())
            resultSoFar().outcomes.addReportFailure(QStringLiteral("上次导入的数量没有提交：") + failure
                                                    + QStringLiteral("（已保存在本机，下次登录或导入时再提交）"));
        tell();
    });
    connect(m_owedSend, &OwedReportSend::finished, this, [this] {
        --m_pendingReports;
        endWhenReported();
    });
    m_photos.setMaxThreadCount(Platform::usableCores());
    m_folderWork.setMaxThreadCount(1);
}

SingleImportRun::~SingleImportRun() = default;

std::function<SingleImportRun::Counts()> SingleImportRun::counter(const Target &target)
{
    return [kind = target.kindFolder(), backup = target.backupKindFolder()] {
        return Counts{SingleImportNames::countJpgFiles(kind),
                      backup.isEmpty() ? 0 : SingleImportNames::countJpgFiles(backup)};
    };
}

void SingleImportRun::setPhase(Phase phase)
{
    if (!allowed(m_phase, phase)) {
        qCWarning(lcSingleImport) << "a run cannot go from" << m_phase << "to" << phase;
        Q_ASSERT_X(false, "SingleImportRun::setPhase", "a transition the run does not have");
        return;
    }
    m_phase = phase;
    tell();
}

// The lines of the program's ending window: what the run does, and what the
// program would leave unrecorded were it ended now.
void SingleImportRun::tell()
{
    switch (m_phase) {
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
    // The count the state folder keeps goes at the next start.
    if (const int stored = resultSoFar().outcomes.storedCount()) {
        const QString line = QStringLiteral("%1 的导入数量（%2张）").arg(m_orderKey).arg(stored);
        (m_owed && m_owed->kept() ? kept : lines) << line;
    }
    for (const QString &order : m_owedSend->sending())
        kept << QStringLiteral("%1 的导入数量").arg(order);
    setUnrecorded(lines);
    setKept(kept);
}

void SingleImportRun::start(const Target &target, const Pick &pick, const QSet<int> &leftOut,
                            const QSet<QString> &mayReplace)
{
    if (isActive())
        return;
    m_target = target;
    m_pick = pick;
    m_done = 0;
    resultSoFar() = SingleImportRunResult();
    m_stopped = std::make_shared<std::atomic_bool>(false);
    setRunning();
    setPhase(Phase::Counting);
    ShareWork::run(
            &m_folderWork, this, counter(m_target),
            [this, leftOut, mayReplace](const Counts &before) { countedBefore(leftOut, mayReplace, before); },
            {watch(), m_target.folder});
}

void SingleImportRun::countedBefore(const QSet<int> &leftOut, const QSet<QString> &mayReplace, const Counts &before)
{
    resultSoFar().before.kind = before.kind;
    if (m_target.kind.countsBackup)
        resultSoFar().before.backup = before.backup;
    qCDebug(lcSingleImport) << "oriOrderPicCount" << before.kind << "oriBackPicCount" << resultSoFar().before.backup;
    if (isStopping()) {
        // Stopped before a photo went: nothing is stored, nothing to tell.
        setPhase(Phase::Idle);
        setEnded();
        return;
    }
    setPhase(Phase::Storing);
    emit started(m_pick.names.size());
    store(leftOut, mayReplace);
}

void SingleImportRun::store(const QSet<int> &leftOut, const QSet<QString> &mayReplace)
{
    // One store for the run: two picked files never end under one name.
    PhotoStore::Options options =
            SingleImportPhotoWorker::storeOptions(m_target.folder, m_target.backupFolder, m_target.kind.kind);
    options.mayReplace = mayReplace;
    m_store = std::make_shared<PhotoStore>(options);
    m_owed = std::make_shared<OwedReport>(SingleImportOwedReport::header(m_shop, m_orderPhotoId, m_orderKey, m_target));
    m_unkeptNamed = false;
    QList<SingleImportPhotoWorker *> workers;
    for (int i = 0; i < m_pick.names.size(); ++i) {
        if (m_pick.sameAs.at(i) >= 0)
            continue;  // a photo picked twice follows its first pick
        if (leftOut.contains(i))
            continue;
        auto *worker = new SingleImportPhotoWorker(m_pick.sources.at(i), m_pick.names.at(i), m_store,
                                                   RelayTo<SingleImportPhotoReceiver>(this));
        worker->setWatch(watch());
        worker->setStopped(m_stopped);
        worker->setOwed(m_owed);
        workers << worker;
    }
    if (!workers.isEmpty())
        report(Report::Folder);
    // What an import killed mid-file left behind would stay for good. Only
    // files untouched for an hour go, none of this run's: the order's folders
    // on the share are listed for them beside the run, which ends after it.
    m_inWork = workers.size() + 1;
    ShareWork::run(
            &m_photos, this, [store = std::shared_ptr<const PhotoStore>(m_store)] { return store->removeLeftovers(); },
            [this](int) { inWorkEnded(); }, {watch(), m_target.folder});
    for (SingleImportPhotoWorker *worker : qAsConst(workers))
        m_photos.start(worker, 0);
    // The photos the user kept out end here.
    for (int i : leftOut)
        settle(i, {m_pick.sources.at(i), m_pick.names.at(i), QString(), false, true});
}

void SingleImportRun::photoEnded(QString record, SingleImportOutcomes::Photo photo)
{
    // A photo that is not there has no shooting time to record; one the
    // order held already is recorded once (the file keeps no record twice).
    if (photo.failure.isEmpty())
        m_records += record;
    settle(m_pick.sources.indexOf(photo.source), photo);
    if (!m_unkeptNamed && !m_owed->failure().isEmpty()) {
        m_unkeptNamed = true;
        emit countNotKept(m_owed->file(), m_owed->failure());
    }
    inWorkEnded();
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
        const bool inOrder = photo.failure.isEmpty() && !photo.leftOut;
        outcomes.add({m_pick.sources.at(j), photo.name, photo.failure, inOrder, photo.leftOut});
        ++m_done;
    }
    // The folder as the run leaves it: what it held, and what was added.
    emit progressed(m_done, resultSoFar().before.kind + outcomes.storedCount());
    tell();
}

// Once every photo and the clean-up have ended, the run's records go to
// "ImageTime.txt" (for a run cut short only when there are some) and its
// folders are counted again, on the folder pool.
void SingleImportRun::inWorkEnded()
{
    if (--m_inWork > 0)
        return;
    const bool whole = !isStopping();
    m_store.reset();
    setPhase(Phase::Recording);
    ShareWork::run(
            &m_folderWork, this,
            [records = m_records, whole, file = ImageTimeFile::pathIn(m_target.folder), count = counter(m_target)] {
                End end;
                end.whole = whole;
                if (whole || !records.isEmpty())
                    end.recorded = ImageTimeFile::append(file, records);
                end.after = count();
                return end;
            },
            [this](const End &end) { recorded(end); }, {watch(), m_target.folder});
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
        if (!hasWindow())
            qCWarning(lcSingleImport) << "records not written, the window closed:" << recordsFile << m_records;
        emit recordsRefused(recordsFile);
    }
    result.after = end.after;
    emit counted(result.after);
    result.outcomes.orderBy(m_pick.sources);
    setPhase(Phase::Reporting);
    // The back end hears of the photos stored (none, when the order held
    // them all already), and of nothing when no photo is in the order; of a
    // run cut short, only of the photos it stored. The end waits for its
    // answer: the end box says whether the back end has them.
    const int stored = result.outcomes.storedCount();
    if (stored + (end.whole ? result.outcomes.alreadyCount() : 0) > 0)
        report(Report::Added);
    sendOwed();
    endWhenReported();
}

void SingleImportRun::report(Report which)
{
    const SingleImportRunResult &result = resultSoFar();
    const int stored = result.outcomes.storedCount();
    const bool folder = which == Report::Folder;
    const QString url = folder ? m_session.actions.updatepicpath2 : m_session.actions.updatepicpath;
    const QByteArray body =
            folder ? SingleImportRequests::picPath2Body(m_session, m_shop, m_orderPhotoId, m_target.sentFolder,
                                                        m_target.sentBackupFolder)
                   : SingleImportRequests::picPathBody(
                             m_session, m_shop, m_orderPhotoId, m_target.sentFolder, m_target.sentBackupFolder,
                             added(result.before.kind, result.after.kind, stored),
                             m_target.kind.countsBackup ? added(result.before.backup, result.after.backup, stored) : 0,
                             m_target.kind.typeId);
    qCDebug(lcSingleImport) << "report url" << url;
    qCDebug(lcSingleImport) << "report paras" << body;
    QNetworkReply *reply = BackendRequest::post(m_manager, url, body);
    ++m_pendingReports;
    connect(reply, &QNetworkReply::finished, this, [this, reply, which] { reported(reply, which); });
}

void SingleImportRun::reported(QNetworkReply *reply, Report which)
{
    const BackendReply r = BackendReply::take(reply);
    qCDebug(lcSingleImport).noquote() << "report answered:" << r.logText();
    --m_pendingReports;
    if (r.ok() && which == Report::Added) {
        resultSoFar().reportAccepted = true;
        // What the run owed goes right on the answer, and the run ends after.
        ++m_pendingReports;
        ShareWork::run(OwedReport::writer(), this, [owed = m_owed] { owed->drop(); }, [this] {
            --m_pendingReports;
            endWhenReported();
        });
    } else if (!r.ok()) {
        const QString failure = (which == Report::Folder ? QStringLiteral("提交订单路径失败：")
                                                         : QStringLiteral("提交导入数量失败："))
                                + r.refusalText();
        if (!hasWindow())
            qCWarning(lcSingleImport) << "report of a closed window failed:" << m_orderKey << failure;
        resultSoFar().outcomes.addReportFailure(failure);
    }
    endWhenReported();
}

void SingleImportRun::sendOwed()
{
    ++m_pendingReports;
    // Held until the run ends itself (endWhenReported), which counts its reports.
    m_reporting = piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run);
    m_owedSend->send(m_reporting, {{SingleImportOwedReport::tool, SingleImportOwedReport::builder(m_session, m_shop)}},
                     m_shop.shopId, {m_orderPhotoId}, &m_folderWork);
    tell();
}

// The end, once every report of the run has its answer.
void SingleImportRun::endWhenReported()
{
    if (m_phase != Phase::Reporting || m_pendingReports > 0)
        return;
    // A count the back end did not take stays in the state folder, for the
    // next sign-in or the order's next run.
    m_owed.reset();
    m_reporting = JobPiece();
    setPhase(Phase::Idle);
    if (!hasWindow())
        qCInfo(lcSingleImport) << "ended without its window:" << m_orderKey << "stored"
                               << resultSoFar().outcomes.storedCount() << "reported"
                               << resultSoFar().reportAccepted;
    setEnded();
}

void SingleImportRun::stopping()
{
    *m_stopped = true;
}
