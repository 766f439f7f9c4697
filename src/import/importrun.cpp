#include "importrun.h"

#include "backendreply.h"
#include "httprequest.h"
#include "importlog.h"
#include "importordermodel.h"
#include "leftoverwork.h"
#include "pathutil.h"
#include "safepath.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <algorithm>
#include <utility>

namespace {

// How long a closing window's report may keep the window, or the program,
// waiting for the back end's answer.
constexpr int kClosingReportPatienceMs = 5000;

} // namespace

ImportRun::ImportRun(const ShopContext &shop, const Session &session, QObject *parent)
    : QObject(parent)
    , m_shop(shop)
    , m_session(session)
    , m_n8Pool(new QThreadPool)
{
    qRegisterMetaType<ImportRun::Refusal>("ImportRun::Refusal");
}

ImportRun::~ImportRun()
{
    // Nothing here waits on a share: the order's thread and the N8 copies
    // are told to stop and end on their own.
    m_closing = true;
    if (m_importThread) {
        disconnect(m_importThread, nullptr, this, nullptr);
        m_importThread->requestInterruption();
    }
    if (m_stop)
        m_stop->request();
    *m_n8Cancelled = true;
    LeftoverWork::adopt(m_n8Pool);
    for (const WaitingFinish &finish : std::exchange(m_afterStartReport, {}))
        finish.send();
}

// --- Start ------------------------------------------------------------------------

ImportRun::StartCheck ImportRun::start(const QList<ImportOrderModel *> &orders, ImportTypeEnum importType)
{
    if (m_running)
        return {Refusal::NothingToImport, {}};
    m_importType = importType;
    const StartCheck result = checkPicks(orders);
    if (result.refusal != Refusal::None)
        return result;

    m_orders = orders;
    m_running = true;
    m_checking = true;
    m_closing = false;
    QStringList roots;
    QStringList folders;
    QStringList names;
    for (ImportOrderModel *order : orders) {
        roots << order->getPicRoot();
        folders << order->getCurOrderPath();
        names << order->getOrderFolderName();
    }
    offThread([roots, folders, names, importType] { return checkFolders(roots, folders, names, importType); },
              [this](const StartCheck &check) { foldersChecked(check); });
    return result;
}

void ImportRun::foldersChecked(const StartCheck &check)
{
    m_checking = false;
    if (m_closing)
        return;
    if (check.refusal != Refusal::None) {
        m_running = false;
        m_orders.clear();
        emit startRefused(check.refusal, check.orders);
        return;
    }
    m_ordersToImport = 0;
    for (ImportOrderModel *order : qAsConst(m_orders))
        m_ordersToImport += isOpen(order) ? 1 : 0;
    m_n8Cancelled = std::make_shared<std::atomic<bool>>(false);
    m_finishedOrders.clear();
    m_unfinishedOrders.clear();
    m_stop = ImportStop::forRun();
    emit runStarted();
    if (!startNextOrder(0))
        checkRunEnd();
}

QThreadPool *ImportRun::sharePool()
{
    // One pool for the runs' calls on the shares, never waited for: a share
    // that stopped answering holds up its task, not a window or the
    // program's end.
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(4);
        return p;
    }();
    return pool;
}

bool ImportRun::isOpen(const ImportOrderModel *order) const
{
    return !order->isImportedOfType(m_importType) || order->isUnrecordedOfType(m_importType);
}

// Starts the first order from `fromRow` on whose import of the type is still
// open. An imported order the back end has no record of gets its report again
// on the way: its files are in its folders. Returns false when no order starts.
bool ImportRun::startNextOrder(int fromRow)
{
    for (int r = qMax(0, fromRow); r < m_orders.size(); ++r) {
        ImportOrderModel *order = m_orders.at(r);
        if (!order->isImportedOfType(m_importType)) {
            startOrder(r);
            return true;
        }
        if (order->isUnrecordedOfType(m_importType)) {
            qCDebug(lcImport) << order->getOrderFolderName() << "reported again";
            emit orderStarted(r);
            m_finishedOrders << order;
            reportAgain(r);
        }
    }
    return false;
}

// --- Order start: the job handed to the order's thread ----------------------------

void ImportRun::startOrder(int row)
{
    ImportOrderModel *order = m_orders.at(row);
    m_inWork = InWork();
    const ImportOrderModel::Unrecorded earlier = order->unrecordedOfType(m_importType);
    if (earlier.pending) {
        // The back end has no record of the type's last import either: the
        // finish report counts the files of both.
        m_inWork.picCountBefore = earlier.serverBefore;
        m_inWork.bakPicCountBefore = earlier.backupBefore;
        m_inWork.earlierVideos = earlier.storedVideos;
    }

    // The order folder is composed as root + month folder, so a root without
    // its trailing separator would put the tree beside the root. A root that
    // cannot be used goes on empty, and the job is refused for it. Blanks
    // around a root are no part of it, on either root.
    auto root = [](const QString &text) {
        const QString path = text.trimmed();
        return SafePath::isUsableRoot(path) ? PathUtil::withSeparator(path) : QString();
    };
    // The order's roots and N8 target root go with this order's job; the
    // shop's roots are not touched.
    ImportJob::Targets targets;
    targets.picRoot = root(order->getPicRoot());
    targets.bakPicRoot = root(order->getBakPicRoot());
    targets.n8Path = order->getN8ServerPath();
    targets.yptbcp = m_shop.yptbcp;

    m_orderInWork = order;
    m_stage = Stage::Importing;
    m_record = std::make_shared<StoredRecord>();
    emit orderStarted(row);

    // What the order's texts rule out is known right here; its folders are
    // made and counted by its thread, which tells with `prepared`.
    ImportJob::Preparation prep;
    ImportJob job = ImportJob::describe(*order, m_importType, targets, &prep);
    if (prep.refusal != ImportJob::Refusal::None) {
        orderNotStarted(row, prep, targets.n8Path);
        return;
    }
    job.stop = m_stop;
    job.counts = true;
    m_inWork.files = job.files;
    m_inWork.n8Dir = job.n8Dir;
    m_inWork.n8Path = targets.n8Path;
    auto *thread = new ImportOrderThread(std::move(job), nullptr);
    thread->setObjectName(order->getOrderFolderName());
    thread->setProperty("row", row);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &ImportOrderThread::prepared, this, &ImportRun::orderPrepared);
    connect(thread, &ImportOrderThread::hasImportedImgCount, this, &ImportRun::importProgressSlot);
    connect(thread, &ImportOrderThread::jobDone, this, &ImportRun::orderJobDone);
    // Recorded as the files are placed, so the record is exact even when the
    // window goes before the queued reports arrive. (The record is shared:
    // the thread may outlive the run.)
    connect(
        thread, &ImportOrderThread::fileStoredSigl, thread,
        [record = m_record](const QString &picPath, const QString &storedName) {
            QMutexLocker lock(&record->mutex);
            record->stored.append({picPath, storedName});
            ++record->count;
        },
        Qt::DirectConnection);
    m_importThread = thread;
    thread->start();
}

// The order's folders are made (or refused) and counted: new folders are
// recorded in the order, and the back end learns that its import starts.
void ImportRun::orderPrepared(ImportJob::Preparation prep, OrderFolderTree folders, int serverBefore,
                              int backupBefore)
{
    auto *thread = qobject_cast<ImportOrderThread *>(sender());
    if (m_closing || !m_running || !thread || thread != m_importThread || m_stage != Stage::Importing)
        return;
    const int row = rowOfSender();
    if (!validRow(row) || m_orders.at(row) != m_orderInWork)
        return;
    ImportOrderModel *order = m_orderInWork;
    if (prep.foldersMade) {
        order->setCurOrderPath(folders.serverFolder());
        order->setCurOrderBakPath(folders.backupFolder());
    }
    if (prep.refusal != ImportJob::Refusal::None) {
        orderNotStarted(row, prep, m_inWork.n8Path);
        return;
    }
    if (!order->unrecordedOfType(m_importType).pending) {
        m_inWork.picCountBefore = serverBefore;
        m_inWork.bakPicCountBefore = backupBefore;
    }
    if (m_importType != ImportN8Dir) {
        m_startReport = updateFinishInfo(order, m_importType, QStringLiteral("0"), 0, 0, {},
                                         VideoNames::StoredOrPicked, Delivery::Quiet);
        m_startReportOrder = order;
    }
}

void ImportRun::orderNotStarted(int row, const ImportJob::Preparation &prep, const QString &n8Path)
{
    m_stage = Stage::None;
    switch (prep.refusal) {
    case ImportJob::Refusal::None:
        return;
    case ImportJob::Refusal::OrderFolders:
        // An order whose folders cannot be named is named at the end; the run goes on.
        endOrderWithoutImport(row, prep.reason);
        return;
    case ImportJob::Refusal::ServerRoot:
    case ImportJob::Refusal::BackupRoot:
        emit rootError(prep.refusal == ImportJob::Refusal::ServerRoot ? 1 : 2);
        endOrderWithoutImport(row);
        return;
    case ImportJob::Refusal::N8Root:
        emit n8TargetFailed(n8Path);
        endOrderWithoutImport(row, prep.reason);
        return;
    case ImportJob::Refusal::FoldersNotMade:
        // Names the file system refuses: the import stops.
        if (m_stop)
            m_stop->request();
        stopRun(&ImportRun::folderNameRefused);
        return;
    }
}

// --- Following the order in work --------------------------------------------------

int ImportRun::rowOfSender() const
{
    QObject *source = sender();
    if (!source)
        return -1;
    bool ok = false;
    const int row = source->property("row").toInt(&ok);
    return ok ? row : -1;
}

void ImportRun::importProgressSlot(ushort imgCount, ushort totalCount)
{
    if (m_closing)
        return;
    const int row = rowOfSender();
    if (validRow(row))
        emit progress(row, imgCount, totalCount);
}

// Files are placed in the order the workers finish them; the report lists
// them in the order they were picked.
QStringList ImportRun::storedNamesInPickOrder(Stored which) const
{
    QList<QPair<QString, QString>> stored;
    {
        QMutexLocker lock(&m_record->mutex);
        stored = m_record->stored;
    }
    QStringList names;
    for (const QString &picked : m_inWork.files) {
        auto it = std::find_if(stored.begin(), stored.end(),
                               [&picked](const QPair<QString, QString> &s) { return s.first == picked; });
        if (it == stored.end()) {
            if (which == Stored::All)
                return {};
            continue;
        }
        names << it->second;
        stored.erase(it);
    }
    return names;
}

void ImportRun::orderJobDone(ImportOrderThread::Result result)
{
    auto *thread = qobject_cast<ImportOrderThread *>(sender());
    if (!thread || thread != m_importThread)
        return;
    if (m_closingReport.waiting) {
        closingJobDone(result);
        return;
    }
    if (m_closing || !m_running || m_stage != Stage::Importing)
        return;
    const int row = rowOfSender();
    if (!validRow(row) || m_orders.at(row) != m_orderInWork)
        return;
    if (m_importType == ImportN8Dir) {
        if (result.n8Planned)
            startN8Copies(row, result);
        else
            endOrderWithoutImport(row);  // the target folder of the picked directory cannot be made
        return;
    }
    if (result.diskFull()) {
        stopRun(&ImportRun::diskFull);
        return;
    }
    for (const QString &picPath : qAsConst(result.failed))
        qCDebug(lcImport) << "import failed for" << picPath;
    m_inWork.failedFiles = result.failed.size();
    if (result.complete()) {
        finishOrder(row, result);
        return;
    }
    // A file failed, the folders were missing or the thread was stopped.
    qCDebug(lcImport) << thread->objectName() << "ended without finishing its order";
    endOrderWithoutImport(row);
}

void ImportRun::finishOrder(int row, const ImportOrderThread::Result &result)
{
    m_stage = Stage::None;
    ImportOrderModel *order = m_orders.at(row);
    m_finishedOrders << order;
    qCDebug(lcImport) << QStringLiteral("%1 import finished").arg(m_importThread ? m_importThread->objectName() : QString());

    ImportOrderModel::Unrecorded basis;
    basis.serverBefore = m_inWork.picCountBefore;
    basis.backupBefore = m_inWork.bakPicCountBefore;
    if (isVideoImport(m_importType)) {
        // Videos are reported under the names they were stored with (two
        // clips of one name in one pick get two names), else as picked.
        QStringList videos = storedNamesInPickOrder(Stored::All);
        if (videos.isEmpty())
            videos = m_inWork.files;
        basis.storedVideos = m_inWork.earlierVideos + videos;
        basis.storedVideos.removeDuplicates();
    }
    sendFinishReport(row, basis, result.after);
    if (result.after.selected >= 0 && m_importType <= ImportFineVideo)
        order->setSelectedCountOfType(m_importType, quint16(result.after.selected));
    order->setImportedCountOfType(m_importType, quint16(result.stored));
    order->setImportedOfType(m_importType, true);
    emit orderImported(row);

    if (!startNextOrder(row + 1))
        checkRunEnd();
}

// --- End ---------------------------------------------------------------------------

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

// The order at `row` could not be imported: it keeps its open flag, is named at
// the end of the run, and the run goes on with the following order.
void ImportRun::endOrderWithoutImport(int row, const QString &refusal)
{
    m_stage = Stage::None;
    if (validRow(row)) {
        QString entry = m_orders.at(row)->getOrderFolderName();
        const int failed = m_inWork.failedFiles + m_inWork.n8Failed;
        if (!refusal.isEmpty())
            entry += QStringLiteral("（") + refusal + QStringLiteral("）");
        else if (failed > 0)
            entry += QStringLiteral("（%1个文件未能导入）").arg(failed);
        m_unfinishedOrders << entry;
    }
    if (!m_running)
        return;
    if (!startNextOrder(row + 1))
        checkRunEnd();
}

void ImportRun::checkRunEnd()
{
    qCDebug(lcImport) << "finishtCount:" << m_finishedOrders.size() << m_orders.size() << m_ordersToImport
             << "reports unanswered:" << m_unansweredReports.size();
    if (m_finishedOrders.size() + m_unfinishedOrders.size() < m_ordersToImport || m_stage != Stage::None
        || !m_unansweredReports.isEmpty())
        return;
    qCDebug(lcImport) << "All orders import finished";
    int recorded = 0;
    QStringList unrecorded;
    for (const ImportOrderModel *order : qAsConst(m_finishedOrders)) {
        const ImportOrderModel::Unrecorded record = order->unrecordedOfType(m_importType);
        if (record.pending)
            unrecorded << order->getOrderFolderName() + QStringLiteral("（") + record.reason + QStringLiteral("）");
        else
            ++recorded;
    }
    emit allDone(recorded, m_unfinishedOrders, unrecorded);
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
    m_n8Pool->clear();
    *m_n8Cancelled = true;
    m_n8Pool->waitForDone();
    m_running = false;
    m_checking = false;
    m_stage = Stage::None;
}

bool ImportRun::stopForClose()
{
    ImportOrderModel *order = m_running && m_stage == Stage::Importing ? m_orderInWork : nullptr;
    m_closing = true;
    m_n8Pool->clear();
    *m_n8Cancelled = true;
    if (m_stop)
        m_stop->request();
    const bool threadDue = order && m_importThread && m_importType != ImportN8Dir;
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
    // What the report says of the order is taken now: the order goes with
    // the window, the report may go later.
    m_closingReport = Closing();
    m_closingReport.waiting = true;
    m_closingReport.order = order;
    m_closingReport.name = order->getOrderFolderName();
    m_closingReport.report = ImportReport::PicPathOrder::from(order, m_importType);
    m_closingReport.basis.serverBefore = m_inWork.picCountBefore;
    m_closingReport.basis.backupBefore = m_inWork.bakPicCountBefore;
    return true;
}

void ImportRun::outliveWindow()
{
    if (!m_closingReport.waiting)
        return;
    m_closingReport.orphan = true;
    m_window = nullptr;
    setParent(nullptr);
}

// The thread of a closing run has ended: every file it placed is in the
// folders and in the record, and nothing half written is left under a
// final name.
void ImportRun::closingJobDone(const ImportOrderThread::Result &result)
{
    if (!m_closingReport.orphan)
        emit closingStopped();
    const int stored = m_record->count;
    if (stored == 0 || result.preparation.refusal != ImportJob::Refusal::None) {
        closingAnswered(QString());
        return;
    }
    const int picnumber = result.after.server - m_closingReport.basis.serverBefore;
    const int picbacknumber = result.after.backup - m_closingReport.basis.backupBefore;
    qCDebug(lcImport) << "stopped import of" << m_closingReport.name << "stored" << stored;
    const QStringList names = storedNamesInPickOrder(Stored::SoFar);
    if (isVideoImport(m_importType))
        m_closingReport.basis.storedVideos = names;
    HttpRequest *request = updateFinishInfo(m_closingReport.report, m_importType, QStringLiteral("1"), picnumber,
                                            picbacknumber, names, VideoNames::AsGiven, Delivery::Quiet);
    if (!request) {
        closingAnswered(QString());
        return;
    }
    // The window may be the program's last: the program waits for the
    // answer, a few seconds at most.
    request->keepProgramUntilAnswered(kClosingReportPatienceMs);
    connect(request, &HttpRequest::netSuccessInfo, this, [this](const QJsonObject &reply) {
        closingAnswered(refusalOf(reply));
    }, Qt::QueuedConnection);
    connect(request, &HttpRequest::netFailed, this, [this](const QString &cause) {
        closingAnswered(cause.isEmpty() ? QStringLiteral("后台没有回复") : cause);
    }, Qt::QueuedConnection);
}

void ImportRun::closingAnswered(const QString &failure)
{
    if (!m_closingReport.waiting)
        return;
    m_closingReport.waiting = false;
    if (!failure.isEmpty()) {
        qCWarning(lcImport) << "the back end has no record of the stopped import of" << m_closingReport.name
                            << failure;
        if (ImportOrderModel *order = m_closingReport.order.data()) {
            ImportOrderModel::Unrecorded basis = m_closingReport.basis;
            basis.pending = true;
            basis.reason = failure;
            order->setUnrecordedOfType(m_importType, basis);
        }
    }
    if (m_closingReport.orphan) {
        deleteLater();
        return;
    }
    emit closingReported(failure.isEmpty(), m_closingReport.name, failure);
}
