#include "singleimportrun.h"

#include "backendreply.h"
#include "imagetimefile.h"
#include "sharework.h"
#include "photostore.h"
#include "singleimportlog.h"
#include "singleimportnames.h"
#include "singleimportrequests.h"
#include "thumbnailthread1.h"

#include <QNetworkReply>
#include <QThreadPool>
#include <QTimer>

#include <utility>

namespace {
// How long the end box waits for the back end's answer to a report.
constexpr int kReportWaitMs = 30000;
} // namespace

SingleImportRun::SingleImportRun(QObject *window, QThreadPool *photos, QThreadPool *folderWork,
                                 QNetworkAccessManager *manager, const ShopContext &shop, const Session &session,
                                 const QString &orderPhotoId)
    : QObject(window)
    , m_window(window)
    , m_photos(photos)
    , m_folderWork(folderWork)
    , m_manager(manager)
    , m_shop(shop)
    , m_session(session)
    , m_orderPhotoId(orderPhotoId)
{
}

SingleImportRun::~SingleImportRun()
{
    delete m_tail;
}

std::function<SingleImportRun::Counts()> SingleImportRun::counter(const Target &target)
{
    const QString backup = target.kind.countsBackup ? target.backupFolder + target.kind.folder : QString();
    return [kind = target.folder + target.kind.folder, backup] {
        return Counts{SingleImportNames::countJpgFiles(kind),
                      backup.isEmpty() ? 0 : SingleImportNames::countJpgFiles(backup)};
    };
}

int SingleImportRun::added(int before, int after) const
{
    return SingleImportRunTail::added(before, after, m_outcomes.storedCount());
}

void SingleImportRun::start(const Target &target, const Pick &pick, const QSet<int> &leftOut,
                            const QSet<QString> &mayReplace)
{
    m_target = target;
    m_pick = pick;
    m_starting = true;
    ShareWork::run(m_folderWork, m_window, counter(m_target), [this, leftOut, mayReplace](const Counts &before) {
        counted(leftOut, mayReplace, before);
    });
}

void SingleImportRun::counted(const QSet<int> &leftOut, const QSet<QString> &mayReplace, const Counts &before)
{
    m_starting = false;
    m_before.kind = before.kind;
    if (m_target.kind.countsBackup)
        m_before.backup = before.backup;
    qCDebug(lcSingleImport) << "oriOrderPicCount" << m_before.kind << "oriBackPicCount" << m_before.backup;
    emit started(m_pick.names.size());
    m_done = 0;
    m_outcomes.clear();
    m_reportAccepted = false;
    m_running = true;

    // One store for the run: two picked files never end under one name.
    PhotoStore::Options options =
            ThumbnailThread1::storeOptions(m_target.folder, m_target.backupFolder, m_target.kind.kind);
    options.mayReplace = mayReplace;
    m_store = std::make_shared<PhotoStore>(options);
    m_tail = new SingleImportRunTail(
            [this](QString imageTime, QString source, QString storedName, QString failure, bool alreadyThere) {
                onImportOutcome(imageTime, source, storedName, failure, alreadyThere);
            },
            [this](const SingleImportRunEnd &end) { onEnded(end); });
    m_workers = 0;
    m_workerReports = 0;
    // What an import killed mid-file left behind would stay for good. Only
    // files untouched for an hour go, none of this run's: the order's folders
    // on the share are listed for them beside the run.
    m_photos->start([store = std::shared_ptr<const PhotoStore>(m_store)] { store->removeLeftovers(); });
    QList<ThumbnailThread1 *> workers;
    for (int i = 0; i < m_pick.names.size(); ++i) {
        if (m_pick.sameAs.at(i) >= 0)
            continue;  // a photo picked twice follows its first pick
        if (leftOut.contains(i))
            continue;
        auto *worker = new ThumbnailThread1(m_pick.sources.at(i), m_pick.names.at(i), m_target.folder,
                                            m_target.backupFolder, m_tail->workers(), 1000);
        worker->setKind(m_target.kind.kind);
        worker->setStore(m_store);
        worker->setStopped(m_tail->stopped());
        workers << worker;
    }
    if (!workers.isEmpty()) {
        QNetworkReply *reply = report(
                m_session.actions.updatepicpath2,
                SingleImportRequests::picPath2Body(m_session, m_shop, m_orderPhotoId, m_target.sentFolder,
                                                   m_target.sentBackupFolder));
        connect(reply, &QNetworkReply::finished, this, [this, reply] { onStartReported(reply); });
    }
    m_workers = workers.size();
    for (ThumbnailThread1 *worker : qAsConst(workers))
        m_photos->start(worker, 0);
    // The photos the user kept out end here (and with the last of them a run
    // that stores nothing).
    for (int i : leftOut)
        settle(i, {m_pick.sources.at(i), m_pick.names.at(i), QString(), false, true});
}

// A report of the run: the end box waits for its answer, or for the time it
// is given, and says whether the back end has the photos on record.
QNetworkReply *SingleImportRun::report(const QString &url, const QByteArray &body)
{
    QNetworkReply *reply = BackendRequest::post(m_manager, url, body);
    ++m_pendingReports;
    QTimer::singleShot(kReportWaitMs, reply, &QNetworkReply::abort);
    return reply;
}

void SingleImportRun::onStartReported(QNetworkReply *reply)
{
    const BackendReply r = BackendReply::take(reply);
    qCDebug(lcSingleImport).noquote() << "上传路径obj" << r.logText();
    --m_pendingReports;
    if (!r.ok())
        m_outcomes.addReportFailure(QStringLiteral("提交订单路径失败：") + r.refusalText());
    finishWhenReported();
}

void SingleImportRun::onImportOutcome(QString imageTime, QString source, QString storedName, QString failure,
                                      bool alreadyThere)
{
    if (!m_running)
        return;
    ++m_workerReports;
    // A photo that is not there has no shooting time to record; one the
    // order held already is recorded once (the file keeps no record twice).
    if (failure.isEmpty())
        m_records += imageTime;
    settle(m_pick.sources.indexOf(source), {source, storedName, failure, alreadyThere});
}

// One picked photo of the run has ended, and with it the ones picked twice
// that follow it: what became of it became of them (the order holds them
// under its name, or they are left out or failed for its reason).
void SingleImportRun::settle(int pick, const SingleImportOutcomes::Photo &photo)
{
    m_outcomes.add(photo);
    ++m_done;
    for (int j = 0; pick >= 0 && j < m_pick.sameAs.size(); ++j) {
        if (m_pick.sameAs.at(j) != pick)
            continue;
        const bool inOrder = photo.failure.isEmpty() && !photo.leftOut;
        m_outcomes.add({m_pick.sources.at(j), photo.name, photo.failure, inOrder, photo.leftOut});
        ++m_done;
    }
    // The folder as the run leaves it: what it held, and what was added.
    emit progressed(m_done, m_before.kind + m_outcomes.storedCount());
    if (m_done < m_pick.names.size() || m_handedOver)
        return;
    if (m_holdEnd)
        m_endHeld = true;
    else
        finish();
}

void SingleImportRun::releaseEnd(bool closing)
{
    m_holdEnd = false;
    if (std::exchange(m_endHeld, false) && !closing)
        finish();
}

// The run's records go to "ImageTime.txt" and its folders are counted on
// the folder pool.
void SingleImportRun::finish()
{
    m_running = false;
    m_store.reset();
    m_ending = true;
    m_tail->end(m_folderWork, m_records, !m_handedOver, ImageTimeFile::pathIn(m_target.folder), counter(m_target));
}

void SingleImportRun::onEnded(const SingleImportRunEnd &end)
{
    m_ending = false;
    m_tail->deleteLater();
    m_tail = nullptr;
    // Records that cannot be written stay for the next run and are not lost.
    if (end.recorded)
        m_records.clear();
    else
        emit recordsRefused(ImageTimeFile::pathIn(m_target.folder));
    m_after = end.after;
    emit ended(m_after);
    m_outcomes.orderBy(m_pick.sources);
    // The back end hears of the photos stored (none, when the order held
    // them all already), and of nothing when no photo is in the order. The
    // end box waits for its answer: it says whether the back end has them.
    m_endPending = true;
    if (m_outcomes.storedCount() + m_outcomes.alreadyCount() > 0) {
        const int picNumber = added(m_before.kind, m_after.kind);
        const int picBakNumber = m_target.kind.countsBackup ? added(m_before.backup, m_after.backup) : 0;
        const QByteArray body = endReportBody()(picNumber, picBakNumber);
        qCDebug(lcSingleImport) << "提交路径地址2 url" << m_session.actions.updatepicpath;
        qCDebug(lcSingleImport) << "copyF post paras" << body;
        QNetworkReply *reply = report(m_session.actions.updatepicpath, body);
        connect(reply, &QNetworkReply::finished, this, [this, reply] { onEndReported(reply); });
    }
    finishWhenReported();
}

std::function<QByteArray(int, int)> SingleImportRun::endReportBody() const
{
    return [session = m_session, shop = m_shop, id = m_orderPhotoId, path = m_target.sentFolder,
            bak = m_target.sentBackupFolder, typeId = m_target.kind.typeId](int picNumber, int picBakNumber) {
        return SingleImportRequests::picPathBody(session, shop, id, path, bak, picNumber, picBakNumber, typeId);
    };
}

void SingleImportRun::onEndReported(QNetworkReply *reply)
{
    const BackendReply r = BackendReply::take(reply);
    qCDebug(lcSingleImport).noquote() << "copyF Json:" << r.logText();
    --m_pendingReports;
    if (r.ok())
        m_reportAccepted = true;
    else
        m_outcomes.addReportFailure(QStringLiteral("提交导入数量失败：") + r.refusalText());
    finishWhenReported();
}

// The end box, once every report of the run has its answer.
void SingleImportRun::finishWhenReported()
{
    if (!m_endPending || m_pendingReports > 0)
        return;
    m_endPending = false;
    emit finished(m_before, m_after);
}

void SingleImportRun::handOver()
{
    m_handedOver = true;
    SingleImportRunTail::Alone alone;
    alone.stored = m_outcomes.storedCount();
    alone.notStored = m_outcomes.failed().size();
    alone.already = m_outcomes.alreadyCount();
    alone.records = m_records;
    alone.outstanding = m_running ? m_workers - m_workerReports : 0;
    alone.endUnderWay = m_ending;
    alone.before = m_before;
    alone.countsBackup = m_target.kind.countsBackup;
    alone.recordsFile = ImageTimeFile::pathIn(m_target.folder);
    alone.counter = counter(m_target);
    alone.reportUrl = m_session.actions.updatepicpath;
    alone.reportBody = endReportBody();
    m_running = false;
    m_ending = false;
    m_store.reset();
    std::exchange(m_tail, nullptr)->handOver(std::move(alone));
}
