#include "orderphotodeleter.h"

#include "deletionwords.h"
#include "formbody.h"
#include "jobrequest.h"
#include "orderfolderremoval.h"
#include "orderfoldertree.h"
#include "orderslog.h"
#include "pathutil.h"
#include "safepath.h"

#include <algorithm>

#include <QDir>
#include <QHash>
#include <QNetworkAccessManager>
#include <QThreadPool>

QSet<QString> OrderPhotoDeleter::s_foldersInWork;

namespace {

// Folders removed at once by one run.
constexpr int kRemovalsAtOnce = 4;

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

QString orderLabel(const OrderInfo &order)
{
    return order.orderPayForKey.isEmpty() ? order.orderPhotoId : order.orderPayForKey;
}

} // namespace

bool OrderDeletion::Outcome::everyOrderDeleted() const
{
    // Orders whose folder was refused as unsafe keep their photos: the run
    // did not do all it was asked.
    static const QStringList refusals{kRelativePath, kRootPath, kOutsideRoots, kNoUsableRoot, kHoldsRoot,
                                      kDateFolder};
    return allRemoved() && std::none_of(skipped.cbegin(), skipped.cend(), [](const Skipped &s) {
        return refusals.contains(s.reason);
    });
}

bool OrderDeletion::Outcome::onlyMissingFolders() const
{
    return std::all_of(skipped.cbegin(), skipped.cend(),
                       [](const Skipped &s) { return s.reason == kMissingFolder || s.reason == kEmptyPath; });
}

OrderPhotoDeleter::OrderPhotoDeleter(const ShopContext &shop, const Session &session, QObject *parent)
    : JobOf(QStringLiteral("批量删除"), parent)
    , m_shop(shop)
    , m_session(session)
    , m_manager(new QNetworkAccessManager(this))
    , m_pool(new QThreadPool(this))
{
    // A few folders at once: each removal is a long row of calls on a share.
    m_pool->setMaxThreadCount(kRemovalsAtOnce);
    declareSteps<Step>(
            {{Step::Planning, {}}, {Step::Asking, {Step::Planning}}, {Step::Removing, {Step::Planning, Step::Asking}}});
    // One run only: it goes once its end has been told (after the receivers
    // of ended(), also a window's box over it).
    connect(this, &Job::ended, this, &QObject::deleteLater);
}

OrderPhotoDeleter::~OrderPhotoDeleter()
{
    releaseFolders();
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
                                                const QSet<QString> &inWork, ShareWatch *watch)
{
    // Where a folder really lies is asked of its share.
    const auto resolved = [watch](const QString &folder) {
        ShareWatch::Call call(watch, folder);
        return SafePath::resolvedFolder(folder);
    };
    // The roots as they really are on disk, to catch a link inside a root
    // that leads out of it.
    QHash<QString, QString> resolvedRootOf;
    const auto resolvedRoots = [&resolvedRootOf, &resolved](const QStringList &roots) {
        QStringList real;
        for (const QString &root : roots) {
            if (root.trimmed().isEmpty())
                continue;
            if (!resolvedRootOf.contains(root))
                resolvedRootOf.insert(root, resolved(root));
            if (!resolvedRootOf.value(root).isEmpty())
                real << resolvedRootOf.value(root);
        }
        return real;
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
        const QString real = resolved(order.orderPath);
        if (real.isEmpty()) {
            // A running deletion may have removed it a moment ago.
            const QString gone = folderKey(QDir::cleanPath(PathUtil::normalize(order.orderPath.trimmed())));
            skip(order, busy.isBusy(gone) ? kFolderInWork : kMissingFolder);
            continue;
        }
        const QStringList realRoots = resolvedRoots(roots);
        bool inRoot = false;
        for (const QString &root : realRoots)
            inRoot = inRoot || SafePath::isRealFolderBelow(real, root);
        if (!inRoot) {
            skip(order, kOutsideRoots);
            continue;
        }
        if (holdsAnyRoot(real, realRoots, Qt::CaseSensitive)) {
            skip(order, kHoldsRoot);
            continue;
        }
        // A link on the way may lead into a month or day folder ("lnk/21"
        // with lnk a link to a month): the folder is judged where it lies.
        if (isDateFolderOfAnyRoot(real, realRoots)) {
            skip(order, kDateFolder);
            continue;
        }
        const QString key = folderKey(real);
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

StartAnswer<> OrderPhotoDeleter::start(const QList<OrderInfo> &orders, bool ask)
{
    if (state() == State::Ended) {
        qCWarning(lcOrders) << "OrderPhotoDeleter serves one run; a second start is refused";
        return {Start::Running};
    }
    const StartAnswer<> answer = beginRun([] {});
    if (!answer.started())
        return answer;
    enterStep(Step::Planning);
    const auto isTicked = [](const OrderInfo &o) { return o.checked; };
    setDoing(QStringLiteral("检查 %1 个订单的路径").arg(std::count_if(orders.cbegin(), orders.cend(), isTicked)));
    // The folders that running deletions remove as they are now; a run that
    // starts while this one is checked is caught when the plan is back.
    const QStringList roots = m_shop.photoRoots();
    const QSet<QString> inWork = s_foldersInWork;
    // Each look at a folder is a call of its own, named when it waits; the
    // check as a whole goes by the first ticked folder.
    const auto first = std::find_if(orders.cbegin(), orders.cend(), isTicked);
    onPool(
        m_pool, first == orders.cend() ? QString() : first->orderPath,
        [orders, roots, inWork, watched = watch()] { return plan(orders, roots, inWork, watched.get()); },
        [this, ask](Plan p) { planned(std::move(p), ask); });
    return answer;
}

void OrderPhotoDeleter::planned(Plan p, bool ask)
{
    resultSoFar().skipped = p.skipped;
    if (isStopping()) {
        finish();
        return;
    }
    // Nothing to remove asks nothing: the run says why.
    if (!ask || p.toDelete.isEmpty()) {
        removeFolders(std::move(p));
        return;
    }
    // A run let go by its window before it was asked removes nothing.
    if (!hasWindow()) {
        resultSoFar().refusal = Refusal::Declined;
        finish();
        return;
    }
    enterStep(Step::Asking);
    m_asked = std::move(p);
    // The question is work in hand: the run waits in it until it is
    // answered; a stop answers no.
    m_question = piece(JobPiece::OnStop::Finish);
    m_question.onStop([this] { confirm(false); });
    emit confirmNeeded(m_asked);
}

void OrderPhotoDeleter::confirm(bool yes)
{
    if (!isActive() || stepValue() != int(Step::Asking))
        return;
    const JobPiece answered = std::exchange(m_question, JobPiece());
    Plan p = std::exchange(m_asked, Plan());
    if (!yes) {
        resultSoFar().refusal = Refusal::Declined;
        finish();
    } else if (isStopping()) {
        finish();
    } else {
        removeFolders(std::move(p));
    }
}

void OrderPhotoDeleter::detached()
{
    // Nobody answers the question any more.
    confirm(false);
}

void OrderPhotoDeleter::removeFolders(Plan p)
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
    resultSoFar().skipped = p.skipped;
    if (p.toDelete.isEmpty()) {
        resultSoFar().refusal = Refusal::NothingToRemove;
        finish();
        return;
    }

    qCDebug(lcOrders) << "checkOrdersNum==" << p.toDelete.size();
    m_folderKeys = p.folderKeys;
    for (const QString &key : qAsConst(m_folderKeys))
        s_foldersInWork.insert(key);
    for (const OrderInfo &order : qAsConst(p.toDelete))
        m_folders.append({order});
    resultSoFar().folders = m_folders.size();
    enterStep(Step::Removing);
    emit runStarted(m_folders.size());

    // A removal begun goes whole, and its answer is taken whatever comes
    // (a removed folder is logged); one not begun when the run is stopped
    // removes nothing. The group is told once every removal is back.
    const JobGroup removals =
        group([this] { removalsBack(); }, JobPiece::OnStop::Finish, JobPiece::Scope::Run);
    for (int i = 0; i < m_folders.size(); ++i) {
        const QString folder = m_folders.at(i).order.orderPath;
        onPoolAs(
            removals.piece(JobPiece::OnStop::Finish), m_pool, folder,
            [folder, watched = watch(), stop = stopToken()] {
                if (stop.isStopped())
                    return false;
                // A removal that moves on waits only as long as its last step.
                ShareWatch::Call call(watched, folder);
                return OrderFolderRemoval::remove(folder, [&call] { call.moved(); });
            },
            [this, i](bool removed) { removalReturned(i, removed); });
    }
    showWork();
}

void OrderPhotoDeleter::removalReturned(int index, bool removed)
{
    m_folders[index].state = removed ? Folder::State::Logging : Folder::State::Left;
    if (removed) {
        ++resultSoFar().removed;
        resultSoFar().removedOrders.append(m_folders.at(index).order);
        submitDeleteMessage(index);
    }
    showWork();
}

void OrderPhotoDeleter::removalsBack()
{
    // Other runs may take these folders' neighbours now; the logs end the run.
    releaseFolders();
    const int logs = int(std::count_if(m_folders.cbegin(), m_folders.cend(),
                                       [](const Folder &f) { return f.state == Folder::State::Logging; }));
    if (logs > 0)
        emit recording(logs);
    finish();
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

void OrderPhotoDeleter::submitDeleteMessage(int index)
{
    // The log names the folder as the back end named it.
    const OrderInfo &order = m_folders.at(index).order;
    const QByteArray body = deleteMessageBody(m_session, m_shop, order.orderPhotoId, order.backendOrderPath());
    qCDebug(lcOrders) << "url_submit_delete_log" << m_session.actions.order_photo_del;
    qCDebug(lcOrders) << "postData" << body;
    // The folder is gone: its log goes out and is answered, stopped or not.
    JobRequest::post(
        piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run), m_manager, m_session.actions.order_photo_del, body,
        [this, index](const BackendReply &reply) { logAnswered(index, reply); }, logRequestName(orderLabel(order)));
}

QString OrderPhotoDeleter::logRequestName(const QString &order)
{
    return QStringLiteral("记录订单 %1 的照片删除").arg(order);
}

void OrderPhotoDeleter::logAnswered(int index, const BackendReply &reply)
{
    // The folder is gone whatever the back end answers; a body it cannot
    // read is no refusal.
    if (reply.networkError || reply.refused()) {
        const OrderInfo &order = m_folders.at(index).order;
        m_folders[index].unlogged = reply;
        // Said when it happens, whatever the window shows later.
        qCWarning(lcOrders).noquote() << "the back end has no record of the deletion of" << orderLabel(order)
                                      << order.backendOrderPath() << ":" << reply.refusalText();
    }
    m_folders[index].state = Folder::State::Logged;
    showWork();
}

void OrderPhotoDeleter::concluding()
{
    releaseFolders();
    Outcome &outcome = resultSoFar();
    // The logs are answered in any order; they are told in the list's.
    for (const Folder &folder : qAsConst(m_folders)) {
        const QString label = orderLabel(folder.order);
        const QString path = folder.order.backendOrderPath();
        if (folder.state == Folder::State::Left || folder.state == Folder::State::Removing) {
            outcome.left.append({label, path, QString()});
            continue;
        }
        OrderDeletion::Removed removed{label, path, std::nullopt};
        if (folder.unlogged) {
            removed.failedLog = OrderDeletion::FailedLog{label, *folder.unlogged};
            outcome.failedLogs.append(*removed.failedLog);
        }
        outcome.removedFolders.append(removed);
    }
    if (outcome.refusal != Refusal::None)
        outcome.end = JobEnd::Refused;
}

// With no window a box could end up behind the other windows, modal and out
// of reach: the log has its words, a warning when something fell short.
Job::EndLine OrderPhotoDeleter::endLine() const
{
    const DeletionWords::Box box = DeletionWords::box(result());
    if (box.isNull())
        return {};
    return {box.title + QLatin1Char(' ') + box.text, box.warning};
}

void OrderPhotoDeleter::releaseFolders()
{
    for (const QString &key : qAsConst(m_folderKeys))
        s_foldersInWork.remove(key);
    m_folderKeys.clear();
}

void OrderPhotoDeleter::showWork()
{
    QStringList unrecorded;
    QString inWork;
    int returned = 0;
    int logging = 0;
    int steps = 0;   // each folder's removal and its log
    for (const Folder &folder : qAsConst(m_folders)) {
        const QString label = orderLabel(folder.order);
        if (folder.state == Folder::State::Removing) {
            if (inWork.isEmpty())
                inWork = label;
            unrecorded << QStringLiteral("%1 的照片文件夹没有删完，删除不会记录到后台").arg(label);
            continue;
        }
        ++returned;
        steps += folder.state == Folder::State::Logging ? 1 : 2;
        if (folder.state == Folder::State::Logging) {
            ++logging;
            unrecorded << QStringLiteral("%1 的照片文件夹已删除，后台不会记录").arg(label);
        }
    }
    setUnrecorded(unrecorded);
    if (!inWork.isEmpty())
        setDoing(QStringLiteral("删除 %1 的照片文件夹 %2/%3").arg(inWork).arg(returned + 1).arg(m_folders.size()));
    else if (logging > 0)
        setDoing(QStringLiteral("向后台记录删除，还有 %1 个").arg(logging));
    emit progressChanged(steps, 2 * m_folders.size());
}
