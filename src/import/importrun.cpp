// The steps of a batch import run, in the order an order goes through them:
// the start and its checks, the order handed to its thread, its N8 copies,
// and the back end's answers (the end and the close: importrun_end.cpp).

#include "importrun.h"

#include "importlog.h"
#include "importordermodel.h"
#include "importrunsharework.h"

ImportRun::ImportRun(const ShopContext &shop, const Session &session, QObject *parent)
    : QObject(parent)
    , m_shop(shop)
    , m_reports(new ImportRunReports(shop, session, this))
{
    qRegisterMetaType<ImportRun::Refusal>("ImportRun::Refusal");
    connect(m_reports, &ImportRunReports::finishAnswered, this, &ImportRun::finishReportAnswered);
    connect(m_reports, &ImportRunReports::recounted, this, &ImportRun::recounted);
    connect(m_reports, &ImportRunReports::startAnswered, this, [this] {
        if (m_running)
            checkRunEnd();
    });
    connect(m_reports, &ImportRunReports::closingAnswered, this, &ImportRun::closingAnswered);
    connect(m_reports, &ImportRunReports::videoListAnswered, this, &ImportRun::videoListAnswered);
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
}

void ImportRun::setWindow(QWidget *window)
{
    m_window = window;
    m_reports->setWindow(window);
}

// --- Start ------------------------------------------------------------------------

ImportRun::StartCheck ImportRun::start(const QList<ImportOrderModel *> &orders, ImportKind importType)
{
    if (m_running)
        return {Refusal::NothingToImport, {}};
    m_importType = importType;
    const StartCheck result = ImportRunChecks::picks(orders, importType);
    if (result.refusal != Refusal::None)
        return result;

    m_queue.take(orders, importType);
    m_running = true;
    m_checking = true;
    m_closing = false;
    ImportRunShareWork::run(
        this, m_window,
        [folders = ImportRunChecks::Folders::of(orders), importType] {
            return ImportRunChecks::folders(folders, importType);
        },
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
        m_queue.clear();
        emit startRefused(check.refusal, check.orders);
        return;
    }
    m_queue.begin();
    m_n8Copy.renew();
    m_stop = ImportStop::forRun();
    emit runStarted();
    if (!startNextOrder(0))
        checkRunEnd();
}

// Starts the first order from `fromRow` on whose import of the type is still
// open. An imported order the back end has no record of gets its report again
// on the way: its files are in its folders. Returns false when no order starts.
bool ImportRun::startNextOrder(int fromRow)
{
    for (int row = m_queue.nextOpen(fromRow); row >= 0; row = m_queue.nextOpen(row + 1)) {
        if (m_queue.hasFilesToImport(row)) {
            startOrder(row);
            return true;
        }
        ImportOrderModel *order = m_queue.at(row);
        qCDebug(lcImport) << order->getOrderFolderName() << "reported again";
        emit orderStarted(row);
        m_queue.finished(row);
        if (m_importType == ImportKind::N8Dir)
            m_reports->sendFinish(order, m_importType, order->unrecordedOfType(m_importType), {});
        else
            m_reports->recount(order, m_importType);  // its folders are counted first: see recounted()
    }
    return false;
}

// --- An order: the job handed to its thread ---------------------------------------

void ImportRun::startOrder(int row)
{
    ImportOrderModel *order = m_queue.at(row);
    m_inWork = ImportOrderInWork(*order, m_importType, m_shop);
    m_orderInWork = order;
    m_stage = Stage::Importing;
    emit orderStarted(row);

    // What the order's texts rule out is known right here; its folders are
    // made and counted by its thread, which tells with `prepared`.
    ImportJob::Preparation prep;
    ImportJob job = ImportJob::describe(*order, m_importType, m_inWork.targets(), &prep);
    if (prep.refusal != ImportJob::Refusal::None) {
        orderNotStarted(row, prep);
        return;
    }
    job.stop = m_stop;
    job.counts = true;
    auto *thread = new ImportOrderThread(job, nullptr);
    thread->setObjectName(order->getOrderFolderName());
    m_inWork.handOver(job, thread);
    wireOrderThread(thread, row);
    m_importThread = thread;
    thread->start();
}

// The thread lives on after its order (it deletes itself once it has
// finished, also after the run); its answers are queued to the run, which is
// the context of each connection, and count only while it is the run's
// current thread.
void ImportRun::wireOrderThread(ImportOrderThread *thread, int row)
{
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &ImportOrderThread::prepared, this,
            [this, thread, row](ImportJob::Preparation prep, OrderFolderTree folders, int serverBefore,
                                int backupBefore) {
                if (thread == m_importThread)
                    orderPrepared(row, prep, folders, serverBefore, backupBefore);
            },
            Qt::QueuedConnection);
    connect(thread, &ImportOrderThread::hasImportedImgCount, this,
            [this, row](ushort done, ushort total) {
                if (!m_closing && m_queue.validRow(row))
                    emit progress(row, done, total);
            },
            Qt::QueuedConnection);
    connect(thread, &ImportOrderThread::jobDone, this,
            [this, thread, row](ImportOrderThread::Result result) {
                if (thread != m_importThread)
                    return;
                if (m_reports->closingDue())
                    closingJobDone(result);
                else
                    orderJobDone(row, result);
            },
            Qt::QueuedConnection);
}

bool ImportRun::importing(int row) const
{
    return !m_closing && m_running && m_stage == Stage::Importing && m_queue.validRow(row)
           && m_queue.at(row) == m_orderInWork;
}

// The order's folders are made (or refused) and counted: new folders are
// recorded in the order, and the back end learns that its import starts.
void ImportRun::orderPrepared(int row, const ImportJob::Preparation &prep, const OrderFolderTree &folders,
                              int serverBefore, int backupBefore)
{
    if (!importing(row))
        return;
    ImportOrderModel *order = m_orderInWork;
    if (prep.foldersMade) {
        order->setCurOrderPath(folders.serverFolder());
        order->setCurOrderBakPath(folders.backupFolder());
    }
    if (prep.refusal != ImportJob::Refusal::None) {
        orderNotStarted(row, prep);
        return;
    }
    if (!order->unrecordedOfType(m_importType).pending)
        m_inWork.countedBefore(serverBefore, backupBefore);
    if (m_importType != ImportKind::N8Dir)
        m_reports->sendStart(order, m_importType);
}

void ImportRun::orderNotStarted(int row, const ImportJob::Preparation &prep)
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
        emit rootError(prep.refusal == ImportJob::Refusal::ServerRoot ? Root::Server : Root::Backup);
        endOrderWithoutImport(row);
        return;
    case ImportJob::Refusal::N8Root:
        emit n8TargetFailed(m_inWork.targets().n8Path);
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

void ImportRun::orderJobDone(int row, const ImportOrderThread::Result &result)
{
    if (!importing(row))
        return;
    if (m_importType == ImportKind::N8Dir) {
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
    qCDebug(lcImport) << m_orderInWork->getOrderFolderName() << "ended without finishing its order";
    endOrderWithoutImport(row);
}

// Every picked file of the order at `row` is stored: the back end learns
// what its folders gained, the order is marked imported.
void ImportRun::finishOrder(int row, const ImportOrderThread::Result &result)
{
    m_stage = Stage::None;
    ImportOrderModel *order = m_queue.at(row);
    m_queue.finished(row);
    qCDebug(lcImport) << QStringLiteral("%1 import finished").arg(m_importThread ? m_importThread->objectName() : QString());
    m_reports->sendFinish(order, m_importType, m_inWork.finishBasis(m_importType), result.after);
    if (result.after.selected >= 0 && m_importType != ImportKind::N8Dir)
        order->setSelectedCountOfType(m_importType, quint16(result.after.selected));
    order->setImportedCountOfType(m_importType, quint16(result.stored));
    order->setImportedOfType(m_importType, true);
    emit orderImported(row);

    if (!startNextOrder(row + 1))
        checkRunEnd();
}

// --- An order's N8 directory ------------------------------------------------------

void ImportRun::startN8Copies(int row, const ImportOrderThread::Result &result)
{
    emit progress(row, 0, result.n8Plan.size());
    m_stage = Stage::Copying;
    switch (m_n8Copy.start(row, result.n8Plan, result.n8Folder, result.n8DirExists,
                           RelayTo<N8CopyReceiver>(this))) {
    case ImportN8Copy::State::Copying:
        return;
    case ImportN8Copy::State::Complete:
        finishOrderN8(row, result.n8Folder);
        return;
    case ImportN8Copy::State::Failed:
        endOrderWithoutImport(row);
        return;
    }
}

void ImportRun::importCopyN8ProgressSlot(int row, int currentCount, int totalCount, QString toDir)
{
    Q_UNUSED(currentCount)
    n8CopyReported(row, totalCount, toDir, true);
}

void ImportRun::importCopyN8FailedSlot(int row, int currentCount, int totalCount, QString toDir,
                                       QString sourcePath)
{
    Q_UNUSED(currentCount)
    if (!m_closing && m_running && m_stage == Stage::Copying)
        qCDebug(lcImport) << "N8 copy failed:" << sourcePath;
    n8CopyReported(row, totalCount, toDir, false);
}

void ImportRun::slt_n8threadmsg(QString str)
{
    qCDebug(lcImport) << "N8 copy:" << str;
}

// After the last report the order is finished, unless a copy failed: then it
// stays open for a new run.
void ImportRun::n8CopyReported(int row, int totalCount, const QString &toDir, bool stored)
{
    if (m_closing || !m_running || m_stage != Stage::Copying || !m_queue.validRow(row))
        return;
    const ImportN8Copy::Tally tally = m_n8Copy.reported(stored, totalCount);
    qCDebug(lcImport) << "开始导入=" << tally.done << "--" << totalCount;
    emit progress(row, tally.done, totalCount);
    if (tally.state == ImportN8Copy::State::Copying)
        return;
    m_inWork.failedFiles = tally.failed;
    if (tally.state == ImportN8Copy::State::Failed)
        endOrderWithoutImport(row);
    else
        finishOrderN8(row, toDir);
}

void ImportRun::finishOrderN8(int row, const QString &picPath)
{
    m_stage = Stage::None;
    ImportOrderModel *order = m_queue.at(row);
    m_queue.finished(row);
    order->setImportedOfType(ImportKind::N8Dir, true);
    order->setN8PathTop(picPath);
    m_reports->sendFinish(order, ImportKind::N8Dir, ImportOrderModel::Unrecorded(), ImportCounts::Counts());
    emit orderImported(row);
    if (!startNextOrder(row + 1))
        checkRunEnd();
}

// --- The back end's answers -------------------------------------------------------

// A finish report taken: the order is recorded. Not taken (no answer, a
// refusal): the order is marked unrecorded with the reason, for the run's
// end and for a later run.
void ImportRun::finishReportAnswered(const QPointer<ImportOrderModel> &guard, ImportKind importType,
                                     ImportOrderModel::Unrecorded basis, const QString &failure)
{
    ImportOrderModel *order = guard.data();
    if (m_closing)
        return;
    // Rows are the run's list only while it goes (see the class comment).
    const int row = m_running && order ? m_queue.rowOf(order) : -1;
    if (order && failure.isEmpty()) {
        const bool wasUnrecorded = order->isUnrecordedOfType(importType);
        order->setUnrecordedOfType(importType, ImportOrderModel::Unrecorded());
        if (wasUnrecorded && m_queue.validRow(row))
            emit orderImported(row);
    } else if (order) {
        qCDebug(lcImport) << "the back end has no record of" << order->getOrderFolderName() << failure;
        basis.pending = true;
        basis.reason = failure;
        order->setUnrecordedOfType(importType, basis);
        if (m_queue.validRow(row))
            emit orderUnrecorded(row);
    }
    if (m_running)
        checkRunEnd();
}

// The folders of an order reported again are counted: its report goes with
// what they hold now, unless the run went on to another.
void ImportRun::recounted(const QPointer<ImportOrderModel> &guard, ImportKind importType,
                          const ImportCounts::Counts &now)
{
    const int row = guard && m_running && !m_closing && importType == m_importType ? m_queue.rowOf(guard) : -1;
    if (m_queue.validRow(row))
        m_reports->sendFinish(guard, importType, guard->unrecordedOfType(importType), now);
    if (m_running)
        checkRunEnd();
}

void ImportRun::resetForReImport(ImportOrderModel *order, ImportKind importType)
{
    if (!order || m_orderInWork == order)
        return;
    // The folders are forgotten: a report of an earlier import into them
    // that the back end did not take can no longer be counted.
    order->setUnrecordedOfType(importType, ImportOrderModel::Unrecorded());
    order->setCurOrderPath(QString());
    order->setCurOrderBakPath(QString());
    if (ImportKinds::isPicture(importType)) {  // video and N8 picks stay as they are
        order->setFileListOfType(importType, {});
        order->setSelectedCountOfType(importType, 0);
        order->setImportedCountOfType(importType, 0);
        order->setImportedOfType(importType, false);
    }
    m_reports->sendReset(order, importType);
}

ImportRun::VideoListing ImportRun::listVideos(const QString &orderFolder, ImportKind importType)
{
    return ImportRunReports::listVideos(orderFolder, importType);
}

void ImportRun::sendVideoList(ImportOrderModel *order, ImportKind importType, const QString &videofiles,
                              const QString &videopaths)
{
    m_reports->sendVideoList(order, importType, videofiles, videopaths);
}
