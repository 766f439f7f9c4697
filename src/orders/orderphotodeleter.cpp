#include "orderphotodeleter.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "fileoperation.h"
#include "formbody.h"
#include "orderfolderthread.h"
#include "orderfoldertree.h"
#include "orderslog.h"
#include "pathutil.h"
#include "safepath.h"
#include "windowrelay.h"

#include <algorithm>

#include <QDir>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>

QSet<QString> OrderPhotoDeleter::s_foldersInWork;
int OrderPhotoDeleter::s_runs = 0;
quint64 OrderPhotoDeleter::s_steps = 0;

quint64 OrderPhotoDeleter::progressSoFar()
{
    return s_steps + FileOperation::removalStepsSoFar();
}

namespace {

const QString kEmptyPath = QStringLiteral("订单路径为空");
const QString kRelativePath = QStringLiteral("订单路径不是完整路径");
const QString kRootPath = QStringLiteral("订单路径是根目录");
const QString kOutsideRoots = QStringLiteral("订单路径不在店铺照片目录下");
const QString kMissingFolder = QStringLiteral("订单路径不存在");
const QString kSameFolder = QStringLiteral("与订单 %1 的路径相同，只删除一次");
const QString kInsideFolder = QStringLiteral("在订单 %1 的路径内，随之删除");
const QString kFolderInWork = QStringLiteral("订单路径正在删除中");
const QString kNoUsableRoot = QStringLiteral("店铺和订单的照片目录都不可用");
const QString kHoldsRoot = QStringLiteral("订单路径是照片根目录或包含照片根目录");
const QString kDateFolder = QStringLiteral("订单路径是拍摄月份或日期的目录，其中有其他订单的照片");

// Only usable roots count: a root of "/" or one that folds to an ancestor
// ("photos/../..") would make every folder below it deletable.
QStringList usableRoots(const QStringList &roots)
{
    QStringList usable;
    for (const QString &root : roots) {
        if (SafePath::isUsableRoot(root))
            usable << root;
    }
    return usable;
}

// A month or day folder of a root's tree holds the folders of many orders:
// an order path that names one would take them all with it.
bool isDateFolderOfAnyRoot(const QString &path, const QStringList &roots)
{
    for (const QString &root : usableRoots(roots)) {
        if (OrderFolderTree::isDateFolder(SafePath::pathBelow(path, root, Qt::CaseInsensitive)))
            return true;
    }
    return false;
}

// The file servers ignore case, so the text check does too.
bool isBelowAnyRoot(const QString &path, const QStringList &roots)
{
    for (const QString &root : usableRoots(roots)) {
        if (SafePath::isBelow(path, root, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A folder below one root may itself be another root or hold one (a backup
// or home root inside the photo root): deleting it would take every order
// folder of that root with it.
bool holdsAnyRoot(const QString &path, const QStringList &roots, Qt::CaseSensitivity cs)
{
    return std::any_of(roots.cbegin(), roots.cend(),
                       [&](const QString &root) { return SafePath::isWithin(root, path, cs); });
}

QString folderKey(const QString &resolved)
{
#ifdef Q_OS_WIN
    return resolved.toCaseFolded();
#else
    return resolved;
#endif
}

// The folders above a resolved folder path, nearest first. Resolved paths
// are clean, so a lookup of these finds every folder that holds it.
QStringList ancestorsOf(const QString &key)
{
    QStringList up;
    QString p = key;
    for (int cut = p.lastIndexOf(QLatin1Char('/')); cut > 0; cut = p.lastIndexOf(QLatin1Char('/'))) {
        p.truncate(cut);
        up << p;
    }
    return up;
}

// The folders that running deletions remove: a folder is busy when it is
// one of them, or lies inside or around one. Lookups instead of comparing
// every pair: a run may hold thousands of orders.
class FoldersInWork
{
public:
    explicit FoldersInWork(const QSet<QString> &inWork) : m_inWork(inWork), m_sorted(inWork.values())
    {
        std::sort(m_sorted.begin(), m_sorted.end());
    }
    bool isBusy(const QString &key) const
    {
        if (m_inWork.contains(key))
            return true;
        for (const QString &up : ancestorsOf(key)) {
            if (m_inWork.contains(up))
                return true;
        }
        const QString below = key + QLatin1Char('/');
        const auto next = std::lower_bound(m_sorted.cbegin(), m_sorted.cend(), below);
        return next != m_sorted.cend() && next->startsWith(below);
    }

private:
    const QSet<QString> &m_inWork;
    QStringList m_sorted;
};

// The checks of a window's run: a pool of the program's own, never waited
// for, as a check on a share that stopped answering may never come back.
QThreadPool *planners()
{
    static QThreadPool *pool = new QThreadPool;
    return pool;
}

QString orderLabel(const OrderInfo &order)
{
    return order.orderPayForKey.isEmpty() ? order.orderPhotoId : order.orderPayForKey;
}

// Orders whose folder was refused as unsafe keep their photos: the run did
// not do all it was asked. An order with no folder, or one deleted with
// another order's folder, is no such order.
bool anyRefused(const QList<OrderPhotoDeleter::Skipped> &skipped)
{
    static const QStringList refusals{kRelativePath, kRootPath, kOutsideRoots, kNoUsableRoot, kHoldsRoot,
                                      kDateFolder};
    return std::any_of(skipped.begin(), skipped.end(),
                       [](const OrderPhotoDeleter::Skipped &s) { return refusals.contains(s.reason); });
}

// The first line of the box when no folder may be removed: "订单路径不存在"
// only where that is why (no order names a folder that is there); a folder
// refused for a reason of its own is no missing folder.
QString nothingDeletedHeading(const QList<OrderPhotoDeleter::Skipped> &skipped)
{
    const bool missing = std::all_of(skipped.begin(), skipped.end(), [](const OrderPhotoDeleter::Skipped &s) {
        return s.reason == kMissingFolder || s.reason == kEmptyPath;
    });
    return missing ? kMissingFolder : QStringLiteral("订单照片没有删除");
}

} // namespace

OrderPhotoDeleter::OrderPhotoDeleter(const ShopContext &shop, const Session &session, QObject *parent)
    : QObject(parent), m_shop(shop), m_session(session)
{
    // A log request that the back end never answers must not keep the
    // deleter, and with it the program, alive: it gives up after a while
    // without data and is told as a network error.
    m_manager = new QNetworkAccessManager(this);
    m_manager->setTransferTimeout();
    connect(m_manager, &QNetworkAccessManager::finished, this, &OrderPhotoDeleter::submitDeleteMessageCallBack);
    ++s_runs;
}

OrderPhotoDeleter::~OrderPhotoDeleter()
{
    for (const QString &key : qAsConst(m_folderKeys))
        s_foldersInWork.remove(key);
    --s_runs;
}

QString OrderPhotoDeleter::unsafeReason(const QString &orderPath, const QStringList &photoRoots)
{
    if (orderPath.trimmed().isEmpty())
        return kEmptyPath;
    if (QDir::isRelativePath(PathUtil::normalize(orderPath.trimmed())))
        return kRelativePath;
    if (SafePath::hasDotLevel(orderPath))
        return kOutsideRoots;
    if (!PathUtil::isDeletableFolderPath(orderPath))
        return kRootPath;
    if (!isBelowAnyRoot(orderPath, photoRoots))
        return kOutsideRoots;
    if (holdsAnyRoot(orderPath, usableRoots(photoRoots), Qt::CaseInsensitive))
        return kHoldsRoot;
    if (isDateFolderOfAnyRoot(orderPath, photoRoots))
        return kDateFolder;
    return QString();
}

OrderPhotoDeleter::Plan OrderPhotoDeleter::plan(const QList<OrderInfo> &orders, const QStringList &photoRoots,
                                                const QSet<QString> &inWork)
{
    // The roots as they really are on disk, to catch a link inside a root
    // that leads out of it.
    QHash<QString, QString> resolvedRootOf;
    const auto resolvedRoots = [&resolvedRootOf](const QStringList &roots) {
        QStringList resolved;
        for (const QString &root : roots) {
            if (root.trimmed().isEmpty())
                continue;
            if (!resolvedRootOf.contains(root))
                resolvedRootOf.insert(root, SafePath::resolvedFolder(root));
            if (!resolvedRootOf.value(root).isEmpty())
                resolved << resolvedRootOf.value(root);
        }
        return resolved;
    };

    Plan result;
    const auto skip = [&result](const OrderInfo &order, const QString &reason) {
        result.skipped.append({orderLabel(order), order.backendOrderPath(), reason});
    };
    const FoldersInWork busy(inWork);
    QList<OrderInfo> candidates;
    QStringList candidateKeys;
    QHash<QString, int> candidateOf;
    for (const OrderInfo &order : orders) {
        if (!order.checked)
            continue;
        // A shop's stores may keep their photos on servers of their own: an
        // order folder may also lie below its own store's roots.
        const QStringList roots =
            usableRoots(photoRoots + QStringList{order.picPath, order.bakPicPath, order.homePicPath});
        if (roots.isEmpty()) {
            skip(order, kNoUsableRoot);
            continue;
        }
        const QString reason = unsafeReason(order.orderPath, roots);
        if (!reason.isEmpty()) {
            skip(order, reason);
            continue;
        }
        const QString resolved = SafePath::resolvedFolder(order.orderPath);
        if (resolved.isEmpty()) {
            // A running deletion may have removed it a moment ago.
            const QString gone = folderKey(QDir::cleanPath(PathUtil::normalize(order.orderPath.trimmed())));
            skip(order, busy.isBusy(gone) ? kFolderInWork : kMissingFolder);
            continue;
        }
        const QStringList realRoots = resolvedRoots(roots);
        bool inRoot = false;
        for (const QString &root : realRoots)
            inRoot = inRoot || SafePath::isRealFolderBelow(resolved, root);
        if (!inRoot) {
            skip(order, kOutsideRoots);
            continue;
        }
        if (holdsAnyRoot(resolved, realRoots, Qt::CaseSensitive)) {
            skip(order, kHoldsRoot);
            continue;
        }
        // A link on the way may lead into a month or day folder ("lnk/21"
        // with lnk a link to a month): the folder is judged where it lies.
        if (isDateFolderOfAnyRoot(resolved, realRoots)) {
            skip(order, kDateFolder);
            continue;
        }
        const QString key = folderKey(resolved);
        const int same = candidateOf.value(key, -1);
        if (same >= 0) {
            skip(order, kSameFolder.arg(orderLabel(candidates.at(same))));
            continue;
        }
        if (busy.isBusy(key)) {
            skip(order, kFolderInWork);
            continue;
        }
        candidateOf.insert(key, candidates.size());
        candidates.append(order);
        candidateKeys.append(key);
    }

    // A folder inside another ticked order's folder goes with that one; two
    // threads on one tree would race and one of them would fail.
    for (int i = 0; i < candidates.size(); ++i) {
        int outer = -1;
        for (const QString &up : ancestorsOf(candidateKeys.at(i))) {
            const int j = candidateOf.value(up, -1);
            if (j >= 0 && (outer < 0 || j < outer))
                outer = j;
        }
        if (outer >= 0) {
            skip(candidates.at(i), kInsideFolder.arg(orderLabel(candidates.at(outer))));
            continue;
        }
        result.toDelete.append(candidates.at(i));
        result.folderKeys.append(candidateKeys.at(i));
    }
    return result;
}

OrderPhotoDeleter::Plan OrderPhotoDeleter::currentPlan(const QList<OrderInfo> &orders, const ShopContext &shop)
{
    // Besides its own store roots, an order folder may lie below the server,
    // backup and home photo roots of the shop the window was opened for.
    return plan(orders, shop.photoRoots(), s_foldersInWork);
}

int OrderPhotoDeleter::startDel(const QList<OrderInfo> &orders)
{
    if (m_started) {
        qCWarning(lcOrders) << "OrderPhotoDeleter serves one run; a second start is ignored";
        return 0;
    }
    m_started = true;
    return startPlanned(currentPlan(orders, m_shop));
}

void OrderPhotoDeleter::startDelLater(const QList<OrderInfo> &orders, Confirm confirm)
{
    if (m_started) {
        qCWarning(lcOrders) << "OrderPhotoDeleter serves one run; a second start is ignored";
        return;
    }
    m_started = true;
    m_planning = true;
    emit planning();
    // The folders that running deletions remove as they are now; a run that
    // starts while this one is checked is caught when the plan is back.
    const QStringList roots = m_shop.photoRoots();
    const QSet<QString> inWork = s_foldersInWork;
    planners()->start([this, orders, roots, inWork, confirm] {
        const Plan p = plan(orders, roots, inWork);
        // The deleter waits for this answer: it ends only once its run has.
        QMetaObject::invokeMethod(this, [this, p, confirm] { planned(p, confirm); }, Qt::QueuedConnection);
    });
}

void OrderPhotoDeleter::planned(const Plan &p, const Confirm &confirm)
{
    m_planning = false;
    // Nothing to remove asks nothing: the run says why.
    if (confirm && !p.toDelete.isEmpty()) {
        if (!windowOpen() || !confirm(p)) {
            m_ending = true;
            m_ended = true;
            emit declined();
            releaseWhenIdle();
            return;
        }
    }
    startPlanned(p);
}

int OrderPhotoDeleter::startPlanned(Plan p)
{
    // Another run may have taken some of the folders since they were checked.
    const FoldersInWork busy(s_foldersInWork);
    for (int i = p.toDelete.size() - 1; i >= 0; --i) {
        if (!busy.isBusy(p.folderKeys.at(i)))
            continue;
        const OrderInfo &order = p.toDelete.at(i);
        p.skipped.append({orderLabel(order), order.backendOrderPath(), kFolderInWork});
        p.toDelete.removeAt(i);
        p.folderKeys.removeAt(i);
    }
    m_skipped = p.skipped;
    m_deletenum = 0;
    m_checkOrdersNum = p.toDelete.size();
    if (m_checkOrdersNum == 0) {
        m_ending = true;
        emit nothingToDelete();
        tell(QStringLiteral("警告"), nothingDeletedHeading(m_skipped) + skippedText());
        m_ended = true;
        releaseWhenIdle();
        return 0;
    }

    qCDebug(lcOrders) << "checkOrdersNum==" << m_checkOrdersNum;
    m_folderKeys = p.folderKeys;
    for (const QString &key : qAsConst(m_folderKeys))
        s_foldersInWork.insert(key);
    m_inWork = p.toDelete;
    emit runStarted(m_checkOrdersNum);

    // Every folder at once, each on its own thread; the threads report back
    // queued, so everything below runs on this object's thread.
    for (const OrderInfo &order : p.toDelete) {
        auto *worker = new OrderFolderThread(order, nullptr);
        connect(worker, &OrderFolderThread::deleteSucceed, this, &OrderPhotoDeleter::updatedata);
        connect(worker, &QThread::finished, this, &OrderPhotoDeleter::workerFinished);
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        ++m_runningWorkers;
        worker->start();
    }
    return m_checkOrdersNum;
}

void OrderPhotoDeleter::updatedata(QString mOrderid, QString deleteDir)
{
    ++s_steps;
    qCDebug(lcOrders) << "mOrderid==" << mOrderid;
    qCDebug(lcOrders) << "deleteDir==" << deleteDir;
    // The log names the folder as the back end named it.
    QString logged = deleteDir;
    for (int i = 0; i < m_inWork.size(); ++i) {
        if (m_inWork.at(i).orderPhotoId == mOrderid && m_inWork.at(i).orderPath == deleteDir) {
            logged = m_inWork.at(i).backendOrderPath();
            m_inWork.removeAt(i);
            break;
        }
    }
    submitDeleteMessage(mOrderid, logged);
    ++m_deletenum;
    qCDebug(lcOrders) << "deletenum==" << m_deletenum;
    emit progressChanged(m_deletenum, m_checkOrdersNum);
    if (m_deletenum == m_checkOrdersNum && !m_ending)
        finishRun(true);
}

QByteArray OrderPhotoDeleter::deleteMessageBody(const Session &session, const ShopContext &shop,
                                                const QString &orderId, const QString &path)
{
    return FormBody()
        .add(QStringLiteral("token"), session.token)
        .add(QStringLiteral("shopid"), shop.shopId)
        .add(QStringLiteral("superid"), shop.superId)
        .add(QStringLiteral("orderphotoid"), orderId)
        .add(QStringLiteral("path"), path)
        .add(QStringLiteral("MANAGER_ID"), shop.eid);
}

void OrderPhotoDeleter::submitDeleteMessage(QString orderId, QString path)
{
    const QByteArray body = deleteMessageBody(m_session, m_shop, orderId, path);
    qCDebug(lcOrders) << "url_submit_delete_log" << m_session.actions.order_photo_del;
    qCDebug(lcOrders) << "postData" << body;
    ++m_pendingReports;
    BackendRequest::post(m_manager, m_session.actions.order_photo_del, body);
}

void OrderPhotoDeleter::submitDeleteMessageCallBack(QNetworkReply *reply)
{
    // The folder is gone whatever the back end answers; a failed log is told once.
    const BackendReply r = BackendReply::read(reply);
    if (r.networkError)
        tell(QStringLiteral("警告"), r.networkErrorText(QStringLiteral("请检查网络连接\n")));
    else if (r.refused())
        tell(QStringLiteral("警告"), r.message + QLatin1Char('\t') + r.code);
    reply->deleteLater();
    ++s_steps;
    --m_pendingReports;
    releaseWhenIdle();
}

void OrderPhotoDeleter::workerFinished()
{
    --m_runningWorkers;
    if (m_runningWorkers > 0)
        return;
    for (const QString &key : qAsConst(m_folderKeys))
        s_foldersInWork.remove(key);
    m_folderKeys.clear();
    // Every thread has ended and some folder was not removed: say which.
    if (!m_ending)
        finishRun(false);
    releaseWhenIdle();
}

void OrderPhotoDeleter::finishRun(bool allRemoved)
{
    m_ending = true;
    emit runEnding(allRemoved && !anyRefused(m_skipped));
    if (allRemoved) {
        tell(QStringLiteral("提示"), QStringLiteral("订单照片删除成功") + skippedText());
    } else {
        QStringList left;
        for (const OrderInfo &order : qAsConst(m_inWork))
            left << QStringLiteral("%1（%2）").arg(orderLabel(order), order.backendOrderPath());
        tell(QStringLiteral("警告"),
             QStringLiteral("部分订单照片未能删除：\n") + left.join(QLatin1Char('\n')) + skippedText());
    }
    m_checkOrdersNum = 0;
    m_deletenum = 0;
    m_ended = true;
    emit runEnded(allRemoved);
    releaseWhenIdle();
}

void OrderPhotoDeleter::setWindow(QWidget *window)
{
    m_window = window;
    m_hasWindow = window != nullptr;
}

bool OrderPhotoDeleter::windowOpen() const
{
    return !m_hasWindow || (m_window && !WindowRelay::isClosed(m_window));
}

void OrderPhotoDeleter::tell(const QString &title, const QString &text)
{
    // A window closed meanwhile (gone, or only hidden) gets no box.
    if (!windowOpen()) {
        qCWarning(lcOrders).noquote() << title << text;
        return;
    }
    AppMessageBox::information(m_window, title, text);
}

void OrderPhotoDeleter::releaseWhenIdle()
{
    // Only once nothing can call back any more: the end message has been
    // closed, every thread has ended and every log request is answered.
    if (m_ended && m_runningWorkers == 0 && m_pendingReports == 0)
        deleteLater();
}

QString OrderPhotoDeleter::skippedText() const
{
    if (m_skipped.isEmpty())
        return QString();
    QStringList lines;
    for (const Skipped &s : m_skipped)
        lines << QStringLiteral("%1（%2）：%3").arg(s.order, s.path, s.reason);
    return QStringLiteral("\n\n以下订单未删除：\n") + lines.join(QLatin1Char('\n'));
}
