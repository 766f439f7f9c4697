#include "importrun.h"

#include "fileoperation.h"
#include "httprequest.h"
#include "importordermodel.h"
#include "importorderthread.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "safepath.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace {

const QStringList kVideoFilters = {QStringLiteral("*.mp4"), QStringLiteral("*.avi"), QStringLiteral("*.m4v"),
                                   QStringLiteral("*.wmv")};

int countEntries(const QString &dir, const QStringList &filters)
{
    QDir folder(PathUtil::normalize(dir));
    if (!folder.exists())
        return 0;
    return folder.entryList(filters, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted).size();
}

// How long a closing window's report may keep the program from ending.
constexpr int kStopReportPatienceMs = 30000;

} // namespace

ImportRun::ImportRun(const ShopContext &shop, const Session &session, QObject *parent)
    : QObject(parent)
    , m_shop(shop)
    , m_session(session)
{
    qRegisterMetaType<QList<N8FileInfo>>("QList<N8FileInfo>");
    qRegisterMetaType<N8FileInfo>("N8FileInfo");
}

ImportRun::~ImportRun()
{
    stopAndWait();
}

// --- Counters ----------------------------------------------------------------------

int ImportRun::countJpgFiles(const QString &dir)
{
    return countEntries(dir, {QStringLiteral("*.jpg"), QStringLiteral("*.JPG")});
}

int ImportRun::countVideoFiles(const QString &dir)
{
    return countEntries(dir, kVideoFilters);
}

void ImportRun::countServerFiles(ImportOrderModel *order, int importType)
{
    const QString path = PathUtil::withSeparator(order->getCurOrderPath());
    if (path.isEmpty())
        return;
    if (isVideoImport(importType)) {
        const QString folder = path + OrderFolderTree::foldersOf(importType).store;
        if (QDir(PathUtil::normalize(folder)).exists())
            order->setSelectedCountOfType(importType, quint16(countVideoFiles(folder)));
        return;
    }
    // An image type counts its folder once the tree has its thumbnail folder.
    const OrderFolderTree::KindFolders folders =
        OrderFolderTree::foldersOf(importType <= ImportDesign ? importType : ImportPhoto);
    if (!QDir(PathUtil::normalize(path + folders.thumb1000)).exists())
        return;
    const int count = countEntries(path + folders.store,
                                   {QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.jpeg")});
    if (importType <= ImportDesign)
        order->setSelectedCountOfType(importType, quint16(count));
}

int ImportRun::serverCount(ImportOrderModel *order) const
{
    const QString folder = PathUtil::withSeparator(order->getCurOrderPath());
    if (folder.isEmpty() || m_importType > ImportFineVideo)
        return 0;
    const QString store = folder + OrderFolderTree::foldersOf(m_importType).store;
    return isVideoImport(m_importType) ? countVideoFiles(store) : countJpgFiles(store);
}

// Photos have their backup copies in "照片/"; finished photos are counted in
// the backup's "成品/" as the back end expects, though nothing is written there.
int ImportRun::backupCount(ImportOrderModel *order) const
{
    const QString folder = PathUtil::withSeparator(order->getCurOrderBakPath());
    if (folder.isEmpty() || (m_importType != ImportPhoto && m_importType != ImportFine))
        return 0;
    return countJpgFiles(folder + OrderFolderTree::foldersOf(m_importType).store);
}

// --- Start --------------------------------------------------------------------------

// Proves that a folder can be written below the server root. The test folder
// has a name no one else uses, is made as one level and is removed only when
// this test made it, so nothing that was there before is ever touched.
bool ImportRun::writeTestRoot(const QString &root) const
{
    const QString path = PathUtil::normalize(PathUtil::withSeparator(root)) + QStringLiteral("Vantor-write-test-")
                         + QUuid::createUuid().toString(QUuid::WithoutBraces);
    qDebug() << "delPath==" << path;
    if (QFileInfo::exists(path))
        return true;  // cannot happen with a fresh id; never touch what exists
    if (!QDir().mkdir(path))
        return false;
    QDir().rmdir(path);
    return true;
}

ImportRun::StartCheck ImportRun::check(const QList<ImportOrderModel *> &orders) const
{
    StartCheck result;
    if (orders.isEmpty()) {
        result.refusal = Refusal::NothingToImport;
        return result;
    }
    int open = 0;
    for (ImportOrderModel *order : orders) {
        const QString root = order->getPicRoot();
        // An unusable root is refused when its order starts; it is not written to.
        if (SafePath::isUsableRoot(root) && QDir(PathUtil::normalize(root)).exists() && !writeTestRoot(root)) {
            result.refusal = Refusal::NoWriteAccess;
            return result;
        }
        if (isVideoImport(m_importType) && order->fileListOfType(m_importType).isEmpty())
            result.refusal = Refusal::NoVideosPicked;
        else if (m_importType == ImportN8Dir && order->getN8Str1().isEmpty())
            result.refusal = Refusal::NoN8FolderPicked;
        else if (m_importType <= ImportDesign && order->fileListOfType(m_importType).isEmpty())
            result.refusal = Refusal::NoPhotosPicked;
        if (result.refusal != Refusal::None)
            return result;
        qDebug() << "orderMdl is:" << order->getOrderFolderName();
        qDebug() << "orderMdl isImported:" << order->isImportedOfType(m_importType);
        if (isOpen(order))
            ++open;
    }
    if (open == 0) {
        result.refusal = Refusal::NothingToImport;
        return result;
    }
    if (m_importType != ImportN8Dir) {
        for (ImportOrderModel *order : orders) {
            // A folder that is not usable is refused with its reason when its order starts.
            const QString path = order->getCurOrderPath();
            if (!path.isEmpty() && SafePath::isUsableRoot(path)
                && !FileOperation::isDirExist(PathUtil::withSeparator(path) + OrderFolderTree::finished))
                result.orders << order->getOrderFolderName();
        }
        if (!result.orders.isEmpty())
            result.refusal = Refusal::FinishedFolderMissing;
    }
    return result;
}

ImportRun::StartCheck ImportRun::start(const QList<ImportOrderModel *> &orders, int importType)
{
    if (m_running)
        return {Refusal::NothingToImport, {}};
    m_importType = importType;
    const StartCheck result = check(orders);
    if (result.refusal != Refusal::None)
        return result;

    m_orders = orders;
    m_ordersToImport = 0;
    for (ImportOrderModel *order : orders)
        m_ordersToImport += isOpen(order) ? 1 : 0;
    m_running = true;
    m_closing = false;
    m_n8Cancelled = std::make_shared<std::atomic<bool>>(false);
    m_finishedOrders.clear();
    m_unfinishedOrders.clear();
    m_stop = ImportStop::forRun();
    emit runStarted();
    if (!startNextOrder(0))
        checkRunEnd();
    return result;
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
            qDebug() << order->getOrderFolderName() << "reported again";
            emit orderStarted(r);
            m_finishedOrders << order;
            sendFinishReport(r, order->unrecordedOfType(m_importType));
        }
    }
    return false;
}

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
    } else {
        m_inWork.picCountBefore = serverCount(order);
        m_inWork.bakPicCountBefore = backupCount(order);
    }

    // The order folder is composed as root + month folder, so a root without
    // its trailing separator would put the tree beside the root. A root that
    // cannot be used goes on empty, and the folder builder refuses it.
    auto root = [](const QString &path) {
        return SafePath::isUsableRoot(path) ? PathUtil::withSeparator(path) : QString();
    };
    // The order's roots and N8 target root belong to this order's thread; the
    // shop's roots are not touched.
    ImportOrderThread::Targets targets;
    targets.picRoot = root(order->getPicRoot().trimmed());
    targets.bakPicRoot = root(order->getBakPicRoot());
    targets.n8Path = order->getN8ServerPath();
    targets.yptbcp = m_shop.yptbcp;

    m_orderInWork = order;
    m_stage = Stage::Importing;
    {
        QMutexLocker lock(&m_storedMutex);
        m_stored.clear();
    }
    m_storedInWork = 0;
    emit orderStarted(row);
    auto *thread = new ImportOrderThread(order, static_cast<ImportTypeEnum>(m_importType), targets, nullptr);
    thread->setObjectName(order->getOrderFolderName());
    thread->setProperty("row", row);
    thread->setStop(m_stop);

    // What the folder builders report on this thread decides whether the order
    // can start at all; it is read right here, not left to a later signal.
    int builderError = 0;
    bool folderMissing = false;
    bool n8DirFailed = false;
    QString refusal;
    {
        const QMetaObject::Connection errors = connect(
            thread, &ImportOrderThread::importImageThreadError, this,
            [&builderError](uchar code) { builderError = code; }, Qt::DirectConnection);
        const QMetaObject::Connection folder = connect(
            thread, &ImportOrderThread::checkOrderPicPathSigl, this, [&folderMissing] { folderMissing = true; },
            Qt::DirectConnection);
        const QMetaObject::Connection n8 = connect(
            thread, &ImportOrderThread::importDirN8ThreadError, this, [&n8DirFailed] { n8DirFailed = true; },
            Qt::DirectConnection);
        const QMetaObject::Connection refused = connect(
            thread, &ImportOrderThread::orderRefusedSigl, this, [&refusal](const QString &why) { refusal = why; },
            Qt::DirectConnection);
        if (m_importType == ImportN8Dir) {
            thread->createN8Dir(targets.n8Path);
        } else {
            thread->createOrderDir(targets.picRoot, targets.bakPicRoot);
            if (order->getCurOrderPath().isEmpty())
                folderMissing = true;
        }
        disconnect(errors);
        disconnect(folder);
        disconnect(n8);
        disconnect(refused);
    }

    if (builderError != 0 || folderMissing || n8DirFailed || !refusal.isEmpty()) {
        delete thread;
        m_stage = Stage::None;
        if (!refusal.isEmpty() && !n8DirFailed) {
            // An order whose folders cannot be named is named at the end; the run goes on.
            endOrderWithoutImport(row, refusal);
        } else if (builderError == 1 || builderError == 2) {
            emit rootError(builderError);
            endOrderWithoutImport(row);
        } else if (n8DirFailed) {
            emit n8TargetFailed(targets.n8Path);
            endOrderWithoutImport(row, refusal);
        } else {
            stopRun(&ImportRun::folderNameRefused);  // the builder has stopped the import
        }
        return;
    }

    if (m_importType != ImportN8Dir)
        updateFinishInfo(order, m_importType, QStringLiteral("0"), 0, 0, {}, VideoNames::StoredOrPicked,
                         Delivery::Quiet);

    // The end-of-thread check runs before the thread object is released.
    connect(thread, &QThread::finished, this, &ImportRun::importThreadFinishedSlot);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &ImportOrderThread::hasImportedImgCount, this, &ImportRun::importProgressSlot);
    connect(thread, &ImportOrderThread::hasFinishedImportSigl, this, &ImportRun::finishedImportOrderSlot);
    connect(thread, &ImportOrderThread::importImageThreadError, this, &ImportRun::handleImportImageError);
    connect(thread, &ImportOrderThread::checkDiskSizeSigl, this, &ImportRun::lookDiskSizeSlot);
    connect(thread, &ImportOrderThread::checkOrderPicPathSigl, this, &ImportRun::lookPicPathSlot);
    connect(thread, &ImportOrderThread::startImportDirN8ThreadSigl, this, &ImportRun::startImportCopyN8ProgressSlot);
    connect(thread, &ImportOrderThread::importFileFailedSigl, this, &ImportRun::importFileFailedSlot);
    // Recorded as the files are placed, so the record is exact even when the
    // window goes before the queued reports arrive.
    // (The thread is the context: the record goes on while the run waits for
    // a thread it stopped; the run outlives its threads.)
    connect(
        thread, &ImportOrderThread::fileStoredSigl, thread,
        [this](const QString &picPath, const QString &storedName) {
            QMutexLocker lock(&m_storedMutex);
            m_stored.append({picPath, storedName});
            ++m_storedInWork;
        },
        Qt::DirectConnection);
    m_importThread = thread;
    thread->start();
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
QStringList ImportRun::storedNamesInPickOrder(ImportOrderModel *order, Stored which) const
{
    QList<QPair<QString, QString>> stored;
    {
        QMutexLocker lock(&m_storedMutex);
        stored = m_stored;
    }
    QStringList names;
    for (const QString &picked : order->fileListOfType(m_importType)) {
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

void ImportRun::importFileFailedSlot(QString picPath)
{
    if (m_closing || !m_running)
        return;
    qDebug() << "import failed for" << picPath;
    ++m_inWork.failedFiles;
}

void ImportRun::finishedImportOrderSlot(ushort totalCount)
{
    if (m_closing || !m_running)
        return;
    const int row = rowOfSender();
    if (!validRow(row) || m_orders.at(row) != m_orderInWork)
        return;
    m_stage = Stage::None;
    ImportOrderModel *order = m_orders.at(row);
    m_finishedOrders << order;
    qDebug() << QStringLiteral("%1 import finished").arg(sender()->objectName());

    ImportOrderModel::Unrecorded basis;
    basis.serverBefore = m_inWork.picCountBefore;
    basis.backupBefore = m_inWork.bakPicCountBefore;
    if (isVideoImport(m_importType)) {
        // Videos are reported under the names they were stored with (two
        // clips of one name in one pick get two names), else as picked.
        QStringList videos = storedNamesInPickOrder(order, Stored::All);
        if (videos.isEmpty())
            videos = order->fileListOfType(m_importType);
        basis.storedVideos = m_inWork.earlierVideos + videos;
        basis.storedVideos.removeDuplicates();
    }
    qDebug() << "updateFinishInfo2----";
    sendFinishReport(row, basis);
    qDebug() << "updateFinishInfo1----";
    countServerFiles(order, m_importType);
    order->setImportedCountOfType(m_importType, totalCount);
    order->setImportedOfType(m_importType, true);
    qDebug() << "2orderMdl row is:" << row;
    emit orderImported(row);

    if (!startNextOrder(row + 1))
        checkRunEnd();
}

void ImportRun::handleImportImageError(uchar errorCode)
{
    // The thread goes on with the order; the window says what went wrong.
    if (!m_closing && (errorCode == 1 || errorCode == 2))
        emit rootError(errorCode);
}

void ImportRun::lookDiskSizeSlot(QString picPath)
{
    Q_UNUSED(picPath)
    if (m_closing || !m_running)
        return;
    stopRun(&ImportRun::diskFull);
}

void ImportRun::lookPicPathSlot()
{
    if (m_closing || !m_running)
        return;
    stopRun(&ImportRun::folderNameRefused);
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

void ImportRun::importThreadFinishedSlot()
{
    auto *thread = qobject_cast<ImportOrderThread *>(sender());
    if (m_closing || !thread || thread != m_importThread)
        return;
    m_importThread = nullptr;
    if (!m_running || m_stage != Stage::Importing)
        return;
    // The thread ended without finishing its order and without a stop warning
    // (a file failed, a root vanished, no N8 plan came).
    qDebug() << thread->objectName() << "ended without finishing its order";
    endOrderWithoutImport(m_orders.indexOf(m_orderInWork));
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
    qDebug() << "finishtCount:" << m_finishedOrders.size() << m_orders.size() << m_ordersToImport
             << "reports unanswered:" << m_pendingReports;
    if (m_finishedOrders.size() + m_unfinishedOrders.size() < m_ordersToImport || m_stage != Stage::None
        || m_pendingReports > 0)
        return;
    qDebug() << "All orders import finished";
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
    m_n8Pool.clear();
    *m_n8Cancelled = true;
    m_n8Pool.waitForDone();
    m_running = false;
    m_stage = Stage::None;
}

bool ImportRun::stopAndReport()
{
    ImportOrderModel *order = m_running && m_stage == Stage::Importing ? m_orderInWork : nullptr;
    stopAndWait();
    if (!order || m_storedInWork == 0)
        return false;
    // The thread has ended: every file it placed is in the folders and in
    // the record, and nothing half written is left under a final name.
    const int picnumber = serverCount(order) - m_inWork.picCountBefore;
    const int picbacknumber = backupCount(order) - m_inWork.bakPicCountBefore;
    qDebug() << "stopped import of" << order->getOrderFolderName() << "stored" << m_storedInWork.load();
    HttpRequest *request = updateFinishInfo(order, m_importType, QStringLiteral("1"), picnumber, picbacknumber,
                                            storedNamesInPickOrder(order, Stored::SoFar), VideoNames::AsGiven);
    // The window closes right after, and it may be the program's last.
    if (request)
        request->keepProgramUntilAnswered(kStopReportPatienceMs);
    return true;
}
