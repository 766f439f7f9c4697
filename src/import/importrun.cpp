// The steps of a batch import run, in the order an order goes through them:
// the start and its checks, the order handed to its thread, its N8 copies,
// and the back end's answers (the end and the close: importrun_end.cpp).

#include "importrun.h"

#include "importlog.h"
#include "platform.h"

ImportRun::ImportRun(const ShopContext &shop, const Session &session, QObject *parent)
    : JobOf(QStringLiteral("导片工具"), parent)
    , m_shop(shop)
    , m_userId(session.uid)
    , m_reports(new ImportRunReports(shop, session, &m_pool, this))
{
    m_files.setMaxThreadCount(Platform::usableCores());
    declareSteps<Phase>({{Phase::Checking, {}},
                         {Phase::Importing, {Phase::Checking, Phase::Importing, Phase::Copying}},
                         {Phase::Copying, {Phase::Importing}},
                         {Phase::Answers, {Phase::Checking, Phase::Importing, Phase::Copying}}});
    qRegisterMetaType<ImportOrderResult>();
    connect(m_reports, &ImportRunReports::finishAnswered, this, &ImportRun::finishReportAnswered);
    connect(m_reports, &ImportRunReports::closingAnswered, this, &ImportRun::closingAnswered);
    connect(m_reports, &ImportRunReports::awaitingChanged, this, &ImportRun::updateUnrecorded);
    connect(m_reports, &ImportRunReports::owedAnswered, this, &ImportRun::owedAnswered);
}

ImportRun::~ImportRun()
{
    // Nothing here waits on a share: the order's thread and the copies not
    // begun hear the stop and end on their own (a run is deleted once it
    // has ended; only a test's run goes earlier).
    stopToken().stop();
}

void ImportRun::enter(Phase phase)
{
    enterStep(phase);
    if (phase == Phase::Checking)
        setDoing(QStringLiteral("正在检查服务器路径..."));
    else if (phase == Phase::Answers)
        setDoing(QStringLiteral("向后台提交导入数量"));
}

const ImportOrder *ImportRun::orderInWork() const
{
    if (phase() != Phase::Importing && phase() != Phase::Copying)
        return nullptr;
    return m_queue.validRow(m_rowInWork) ? &m_queue.at(m_rowInWork) : nullptr;
}

QString ImportRun::nameInWork() const
{
    return m_queue.validRow(m_rowInWork) ? m_queue.at(m_rowInWork).getOrderFolderName() : QString();
}

void ImportRun::tell(int row)
{
    if (running())
        emit orderResult(m_queue.result(row));
}

// --- Start ------------------------------------------------------------------------

ImportRun::StartAnswer ImportRun::start(const QList<ImportOrder> &orders, ImportKind importType)
{
    const StartAnswer answer = beginRun(ImportRunChecks::picks(orders, importType).refusal, [&] {
        m_importType = importType;
        m_queue.take(orders, importType);
        m_rowInWork = -1;
    });
    if (!answer.started())
        return answer;
    enter(Phase::Checking);
    const ImportRunChecks::Folders folders = ImportRunChecks::Folders::of(orders);
    onPool(&m_pool, folders.roots.value(0), [folders, importType] { return ImportRunChecks::folders(folders, importType); },
           [this](const StartCheck &check) { foldersChecked(check); });
    return answer;
}

void ImportRun::foldersChecked(const StartCheck &check)
{
    if (check.refusal != Refusal::None) {
        Outcome &outcome = resultSoFar();
        outcome.end = Outcome::End::Refused;
        outcome.refusal = check.refusal;
        outcome.refused = check.orders;
        finish();
        return;
    }
    emit runStarted();
    // What an earlier run owes for these orders goes beside this one; of
    // the kind of the orders this run reports, once their reports have
    // their answers (see ImportRunReports::sendOwed).
    QStringList reported;
    for (int row = m_queue.nextOpen(0); row >= 0; row = m_queue.nextOpen(row + 1))
        reported << m_queue.at(row).getOrderPhotoId();
    m_reports->sendOwed(report(), m_queue.orders(), m_importType, reported);
    nextOrder(0);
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
        const ImportOrder &order = m_queue.at(row);
        qCDebug(lcImport) << order.getOrderFolderName() << "reported again";
        emit orderStarted(row);
        m_queue.begin(row).end = ImportOrderResult::End::ReportedAgain;
        tell(row);
        // Its count is what its records still hold.
        m_reports->sendFinish(report(), order, m_importType, order.unrecordedOfType(m_importType));
    }
    return false;
}

// --- An order: the job handed to its thread ---------------------------------------

void ImportRun::startOrder(int row)
{
    const ImportOrder &order = m_queue.at(row);
    m_inWork = ImportOrderInWork(order, m_importType, m_shop, m_userId);
    m_unkeptNamed = false;
    m_rowInWork = row;
    m_queue.begin(row);
    // Afresh for each order: what the work of an order given up still
    // says goes unread.
    enter(Phase::Importing);
    emit orderStarted(row);

    // What the order's texts rule out is known right here; its folders are
    // made by its work, which tells with `prepared`.
    ImportJob::Preparation prep;
    ImportJob job = ImportJob::describe(order, m_importType, m_inWork.targets(), &prep);
    if (prep.refusal != ImportJob::Refusal::None) {
        orderNotStarted(row, prep);
        return;
    }
    // The order's work is a piece of the order's step: its pieces, each
    // photo one of them, are in hand until the last is back (jobDone); it
    // obeys the piece's stop and calls on the shares as the piece's watch
    // sees them. Its answers are queued to the run and go unread once the
    // run went on to another order. A stop lets its answers through: the
    // run reports what the stopped order holds.
    const JobPiece held = piece(JobPiece::OnStop::Finish);
    job.stop = held.stopToken();
    job.watch = held.watch();
    job.owed = m_inWork.record();
    job.counts = true;
    showInWork(0, job.files.size());
    auto *work = new ImportOrderThread(job, this);
    work->setObjectName(order.getOrderFolderName());
    m_inWork.handOver(job, work);
    m_placedTold = -1;
    listenTo(work, held, row);
}

void ImportRun::listenTo(ImportOrderThread *thread, const JobPiece &held, int row)
{
    listen(held, thread, &ImportOrderThread::prepared, [this, row](ImportJob::Preparation prep, OrderFolderTree folders) {
        if (running())
            orderPrepared(row, prep, folders);
    });
    listen(held, thread, &ImportOrderThread::photoKept, [this, row] {
        // The record knows the photo before it counts as stored: the lines
        // and the row count it at once, also while the rest of it (its
        // thumbnails) waits on the share.
        if (running() || isStopping()) {
            showStoredInWork();
            updateUnrecorded();
        }
        if (running())
            tellPlaced(row, m_inWork.placed(), m_inWork.handedOver());
    });
    listen(held, thread, &ImportOrderThread::hasImportedImgCount, [this, row](ushort done, ushort total) {
        if (running()) {
            // The photos placed, as the quit question counts them.
            const int placed = qMax(int(done), m_inWork.placed());
            showInWork(placed, total);
            updateUnrecorded();
            nameUnkeptRecord();
            tellPlaced(row, placed, total);
        } else if (isStopping()) {
            // Stopped (the run has let go of its orders), the order's thread
            // still ends the photos in work: the ending window says how far
            // it has come. From the record, as a count queued before the stop
            // is behind it.
            showStoredInWork();
        }
    });
    listen(held, thread, &ImportOrderThread::jobDone, [this, row](ImportOrderThread::Result result) {
        if (isStopping())
            closingJobDone(result);
        else
            orderJobDone(row, result);
    });
    // Its answers hold the piece: once the last is read (jobDone comes last,
    // when every piece of the work is back; the run leaves no step before
    // it), the work goes and lets go of the piece.
    connect(thread, &ImportOrderThread::jobDone, thread, &QObject::deleteLater, Qt::QueuedConnection);
    thread->start(held, &m_files);
}

// The order's folders are made and counted: new folders are recorded in the
// order's result (and the run's values, which its reports read), and the
// back end learns that its import starts. A refusal ends the order once its
// thread has ended (orderJobDone).
void ImportRun::orderPrepared(int row, const ImportJob::Preparation &prep, const OrderFolderTree &folders)
{
    ImportOrder &order = m_queue.at(row);
    if (prep.foldersMade) {
        order.setCurOrderPath(folders.serverFolder());
        order.setCurOrderBakPath(folders.backupFolder());
        ImportOrderResult &result = m_queue.result(row);
        result.serverFolder = folders.serverFolder();
        result.backupFolder = folders.backupFolder();
        tell(row);
    }
    if (prep.refusal != ImportJob::Refusal::None)
        return;
    if (m_importType != ImportKind::N8Dir)
        m_reports->sendStart(report(), order, m_importType);
}

void ImportRun::orderNotStarted(int row, const ImportJob::Preparation &prep)
{
    switch (prep.refusal) {
    case ImportJob::Refusal::None:
        return;
    case ImportJob::Refusal::OrderFolders:
        // An order whose folders cannot be named is named at the end; the run goes on.
        endOrderWithoutImport(row, prep.reason);
        return;
    case ImportJob::Refusal::ServerRoot:
    case ImportJob::Refusal::BackupRoot: {
        const Root root = prep.refusal == ImportJob::Refusal::ServerRoot ? Root::Server : Root::Backup;
        if (!hasWindow())
            qCWarning(lcImport) << nameInWork() << "root cannot be used or made:" << root;
        emit rootError(root);
        endOrderWithoutImport(row);
        return;
    }
    case ImportJob::Refusal::N8Root:
        if (!hasWindow())
            qCWarning(lcImport) << nameInWork() << "N8 root cannot be made:" << m_inWork.targets().n8Path;
        emit n8TargetFailed(m_inWork.targets().n8Path);
        endOrderWithoutImport(row, prep.reason);
        return;
    case ImportJob::Refusal::FoldersNotMade:
        // Names the file system refuses: the import stops.
        stopRun(&ImportRun::folderNameRefused, "the order folder's name is refused");
        return;
    }
}

// The order's thread has ended: the order is refused, imported, or ends
// without its import.
void ImportRun::orderJobDone(int row, const ImportOrderThread::Result &result)
{
    if (result.preparation.refusal != ImportJob::Refusal::None) {
        orderNotStarted(row, result.preparation);
        return;
    }
    if (m_importType == ImportKind::N8Dir) {
        if (result.n8Planned)
            startN8Copies(row, result);
        else
            endOrderWithoutImport(row);  // the target folder of the picked directory cannot be made
        return;
    }
    if (result.diskFull()) {
        stopRun(&ImportRun::diskFull, "the server's disk is full");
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
    qCDebug(lcImport) << nameInWork() << "ended without finishing its order";
    endOrderWithoutImport(row);
}

// Every picked file of the order at `row` is stored: the back end learns
// the photos the run placed there, the order is imported.
void ImportRun::finishOrder(int row, const ImportOrderThread::Result &result)
{
    qCDebug(lcImport) << QStringLiteral("%1 import finished").arg(nameInWork());
    m_reports->sendFinish(report(), m_queue.at(row), m_importType, m_inWork.finishBasis(m_importType));
    ImportOrderResult &imported = m_queue.result(row);
    imported.end = ImportOrderResult::End::Imported;
    imported.stored = result.stored;
    imported.selected = m_importType != ImportKind::N8Dir ? result.after.selected : -1;
    tell(row);
    nextOrder(row + 1);
}

// Each count once: a photo is told as it is placed, its stored count after
// says nothing new.
void ImportRun::tellPlaced(int row, int placed, int total)
{
    if (placed == m_placedTold)
        return;
    m_placedTold = placed;
    emit progress(row, placed, total);
}

// --- An order's N8 directory ------------------------------------------------------

// The copies are a group of the Copying step, told once every copy is back:
// a stop drops the copies not begun and stops the running ones, and the
// group's end goes unread.
void ImportRun::startN8Copies(int row, const ImportOrderThread::Result &result)
{
    enter(Phase::Copying);
    showInWork(0, result.n8Plan.size());
    emit progress(row, 0, result.n8Plan.size());
    const JobGroup copies = group([this, row, folder = result.n8Folder] { n8CopiesBack(row, folder); });
    m_n8Copy.start(row, result.n8Plan, result.n8Folder, result.n8DirExists,
                   [this, &copies] { return N8ImportThread::Answer(copies.piece(), this, &ImportRun::n8Copied); });
}

void ImportRun::n8Copied(N8CopyReport report)
{
    if (!report.folderNote.isEmpty())
        qCDebug(lcImport) << "N8 copy:" << report.folderNote;
    if (!report.stored)
        qCDebug(lcImport) << "N8 copy failed:" << report.sourcePath;
    const int done = m_n8Copy.reported(report.stored);
    qCDebug(lcImport) << "开始导入=" << done << "--" << report.total;
    showInWork(done, report.total);
    emit progress(report.row, done, report.total);
}

// Every copy is back: the order is finished, unless a copy failed; then it
// stays open for a new run.
void ImportRun::n8CopiesBack(int row, const QString &picPath)
{
    m_inWork.failedFiles = m_n8Copy.failed();
    if (m_n8Copy.complete())
        finishOrderN8(row, picPath);
    else
        endOrderWithoutImport(row);
}

void ImportRun::finishOrderN8(int row, const QString &picPath)
{
    // The report names where the directory went.
    m_queue.at(row).setN8PathTop(picPath);
    m_reports->sendFinish(report(), m_queue.at(row), ImportKind::N8Dir, ImportOrder::Unrecorded());
    ImportOrderResult &imported = m_queue.result(row);
    imported.end = ImportOrderResult::End::Imported;
    imported.n8Folder = picPath;
    tell(row);
    nextOrder(row + 1);
}

// --- The back end's answers -------------------------------------------------------

// A finish report taken: the order is recorded. Not taken (no answer, a
// refusal): its result says why, with what a report sent again counts from,
// for the run's end and for a later run. A stopped run names the order in
// its result and the log.
void ImportRun::finishReportAnswered(const QString &order, ImportKind importType, ImportOrder::Unrecorded basis,
                                     const QString &failure)
{
    const int row = m_queue.rowOf(order);
    if (!running()) {
        if (!failure.isEmpty()) {
            qCWarning(lcImport) << (basis.unanswered ? "the back end did not answer the report of"
                                                     : "the back end has no record of")
                                << order << failure;
            (basis.unanswered ? resultSoFar().unanswered : resultSoFar().unrecorded)
                << ImportOrderNote{order, failure};
        }
    } else if (!failure.isEmpty()) {
        qCDebug(lcImport) << "the back end has no record of" << order << failure;
    }
    if (!m_queue.validRow(row) || importType != m_importType)
        return;
    ImportOrderResult &result = m_queue.result(row);
    if (failure.isEmpty()) {
        result.record = ImportOrderResult::Record::Recorded;
        result.unrecorded = ImportOrder::Unrecorded();
    } else {
        basis.pending = true;
        basis.reason = failure;
        result.record = ImportOrderResult::Record::Unrecorded;
        result.unrecorded = basis;
    }
    tell(row);
}
