#include "sortingrun.h"

#include "backendreply.h"
#include "barcodedownload.h"
#include "fileoperation.h"
#include "jobrequest.h"
#include "jobtracker.h"
#include "separateoutputtree.h"
#include "separatethread.h"
#include "sortingexport.h"
#include "sortinglog.h"
#include "thumbnailpreload.h"

#include <QNetworkAccessManager>

#include <algorithm>
#include <atomic>

namespace {

quint64 nextRunNumber()
{
    static std::atomic<quint64> next{1};
    return next++;
}

} // namespace

SortingRun::SortingRun(const SortingVariant &variant, const ShopContext &shop, const Session &session,
                       QObject *parent)
    : JobOf(variant.tool, parent)
    , m_variant(variant)
    , m_shop(shop)
    , m_session(session)
    , m_id(nextRunNumber())
    , m_pool(new QThreadPool(this))
    , m_writes(new QThreadPool(this))
    , m_manager(new QNetworkAccessManager(this))
{
    // Each run has its own pools, so a run's work never waits behind
    // another run's.
    m_pool->setMaxThreadCount(kPoolThreads);
    m_pool->setExpiryTimeout(-1);
    m_writes->setMaxThreadCount(kWriterThreads);
    declareSteps<Phase>({{Phase::CheckingFolder, {}},
                         {Phase::Sorting, {Phase::CheckingFolder, Phase::Sorting}},
                         {Phase::Exporting, {Phase::CheckingFolder}},
                         {Phase::Finishing, {Phase::CheckingFolder, Phase::Sorting, Phase::Exporting}}});
}

SortingRun::~SortingRun()
{
    // Gone while active only when its owner went without letting it go: its
    // queued work goes, and its pools wait for the running work as they go.
    stopToken().stop();
    m_pool->clear();
    m_writes->clear();
}

void SortingRun::exportWith(SortingExport *work)
{
    m_export = work;
    work->setParent(this);
    connect(work, &SortingExport::progress, this, [this](const QString &text) {
        if (phase() == Phase::Exporting)
            setDoing(text);
    });
    connect(work, &SortingExport::finished, this, [this](const QString &report, int whole, int fellShort) {
        if (phase() != Phase::Exporting)
            return;
        resultSoFar().report = report;
        resultSoFar().sortedOrders = whole;
        resultSoFar().failedOrders = fellShort;
        conclude();
    });
}

int SortingRun::ordersDone() const
{
    const QList<SortingOrderResult> &orders = m_report.orders();
    return int(std::count_if(orders.cbegin(), orders.cend(), [](const SortingOrderResult &r) { return r.isOver(); }));
}

int SortingRun::ordersTicked() const
{
    return int(std::count_if(m_orders.cbegin(), m_orders.cend(), [](const OrderInfo &o) { return o.checked; }));
}

void SortingRun::advance(int by)
{
    m_progress.value += by;
    emit progressed();
}

void SortingRun::post(const char *label, const QString &url, const QByteArray &body,
                      void (SortingRun::*handler)(const BackendReply &))
{
    qCDebug(lcSorting).noquote() << label << "Url:" << url;
    qCDebug(lcSorting).noquote() << label << "Paras:" << body;
    // The request is what the run does now: doing() names the order and the step.
    JobRequest::post(
            piece(), m_manager, url, body, [this, handler](const BackendReply &r) { (this->*handler)(r); }, doing());
}

// --- Run driver ---------------------------------------------------------------

SortingRun::StartAnswer SortingRun::start(const QList<OrderInfo> &rows)
{
    const bool ticked = std::any_of(rows.cbegin(), rows.cend(), [](const OrderInfo &o) { return o.checked; });
    // The report of a run starts with its first order; a refused press
    // must not drop what a running run has collected.
    const StartAnswer answer = beginRun(ticked ? Refusal::None : Refusal::NothingTicked, [&] {
        m_orders = rows;
        m_current = -1;
        m_progress = Progress();
        m_report.clear();
        m_saveFolder.clear();
        m_runDate = m_clock();
    });
    if (!answer.started())
        return answer;
    enterStep(Phase::CheckingFolder);
    setDoing(m_export ? m_export->openingText() : QStringLiteral("正在检查分件路径"));
    emit progressed();
    // The save folder is on a share: checked on the pool. An empty field
    // would name the working folder, and the export's tree would go
    // wherever the program happens to run: an export has none then.
    const QString folder = m_saveFolderText;
    const bool none = m_export && folder.isEmpty();
    onPool(
            m_pool, folder, [folder, none] { return !none && FileOperation::isDirExist(folder); },
            [this](bool exists) { saveFolderChecked(exists); });
    return answer;
}

void SortingRun::saveFolderChecked(bool exists)
{
    if (!exists) {
        conclude(Refusal::NoSaveFolder);
        return;
    }
    if (m_export) {
        enterStep(Phase::Exporting);
        emit progressed();
        setUnrecorded({QStringLiteral("所选订单的N8选版结果没有全部导出")});
        m_export->start(m_saveFolderText, m_orders, m_shop, piece(), m_pool);
        return;
    }
    if (!startNextOrder())
        return;
    // Every ticked order was sorted by a run that stopped early: nothing is
    // left to do, and nothing was sorted now.
    conclude(Refusal::AllSorted);
}

bool SortingRun::startNextOrder()
{
    while (++m_current < m_orders.size()) {
        const OrderInfo &o = m_orders.at(m_current);
        if (!o.checked || o.separated)
            continue;
        // The answers still to come for the order before go unread.
        enterStep(Phase::Sorting);
        m_steps = OrderSteps();
        m_steps.output = group([this] { stepDone(SortingStep::Sheets); });
        dropThumbnails();
        m_order = SortingOrder::take(o, m_shop);
        m_report.takeOrder(o.orderPhotoId, o.orderPayForKey);
        tellUndone(o.orderPayForKey, false);
        startStep(m_variant.steps.first());
        return false;
    }
    return true;
}

void SortingRun::endOrder(const SortingOrderResult &result)
{
    // Gone to its end: its product folders stay, empty ones too (the report
    // names a product without photos).
    if (m_order.claim)
        m_order.claim->keepFolders();
    m_order.claim.reset();
    // An order that ended before its sheets (left out, no photos) waits for
    // no write of it any more.
    m_steps.output.close();
    setUnrecorded({});
    m_progress = Progress();
    emit orderEnded(result);
    emit progressed();
    if (startNextOrder())
        conclude();
}

QString SortingRun::reportFile() const
{
    // Where the run sorted to, also when the field was empty and each order
    // asked for its folder.
    const QString root = m_saveFolder.isEmpty() ? m_saveFolderText : m_saveFolder;
    return m_report.fileName(SeparateOutputTree(root, m_runDate));
}

const SortingRun *SortingRun::runNumbered(quint64 id)
{
    for (const Job *job : JobTracker::instance().jobs()) {
        const auto *run = qobject_cast<const SortingRun *>(job);
        if (run && run->m_id == id)
            return run;
    }
    return nullptr;
}

void SortingRun::leaveOrderOut(quint64 holder)
{
    qCDebug(lcSorting) << "order folder in work elsewhere:" << m_variant.tool << m_order.orderFolder;
    // The run that holds it may have gone on without its window: then no
    // window sorts the order, but the end of its earlier sorting is still
    // to come.
    const SortingRun *other = runNumbered(holder);
    endOrder(m_report.leaveOut(other && other->hasWindow()
                                       ? QStringLiteral("此订单正在另一个窗口分件，本次没有分件")
                                       : QStringLiteral("此订单的上一次分件还没有结束，本次没有分件")));
}

void SortingRun::failOrder(const QString &reason)
{
    qCDebug(lcSorting) << "order not sorted:" << m_variant.tool << m_order.row.orderPayForKey << reason;
    // Its copies and writes under way end on their own; its empty product
    // folders go (OrderFolderHold). The answers of its steps go unread as
    // the next order starts.
    dropOrder();
    m_progress = Progress();
    emit orderEnded(m_report.failOrder(reason));
    emit progressed();
    if (startNextOrder())
        conclude();
}

void SortingRun::stopRun(const QString &reason)
{
    qCDebug(lcSorting) << "sorting stopped:" << m_variant.tool << reason;
    const QString at = m_order.row.orderPayForKey;
    dropOrder();
    resultSoFar().end = JobEnd::Failed;
    emit orderEnded(m_report.stopOrder(reason));
    leaveUnreached(QStringLiteral("分件在订单%1处停止（%2）").arg(at, reason));
    conclude();
}

void SortingRun::leaveUnreached(const QString &why)
{
    while (++m_current < m_orders.size()) {
        const OrderInfo &o = m_orders.at(m_current);
        if (o.checked && !o.separated)
            emit orderEnded(m_report.notReached(o.orderPhotoId, o.orderPayForKey, why));
    }
}

void SortingRun::stopping()
{
    // The export's worker hears the stop through its piece; the run ends
    // once it has returned.
    if (phase() == Phase::Exporting)
        return;
    const bool atOrder = phase() == Phase::Sorting;
    dropOrder();
    const QString closed = QStringLiteral("分件窗口已关闭");
    if (atOrder)
        emit orderEnded(m_report.stopOrder(closed));
    // What it did goes to the log: the orders it did not come to too.
    if (atOrder || phase() == Phase::CheckingFolder)
        leaveUnreached(closed);
    conclude();
}

void SortingRun::dropOrder()
{
    dropThumbnails();
    delete m_steps.barcode;
    // The order's output is let go: its join goes unread, as the run leaves
    // the order's step.
    m_steps.output.close();
    // The copies and writes under way hold the order folder until they end;
    // then the empty product folders of the order cut off go (OrderFolderHold).
    const bool folders = m_order.claim && m_order.claim->clearsFolders();
    const bool atOrder = m_current >= 0 && m_current < m_orders.size();
    if (atOrder || folders)
        tellUndone(atOrder ? m_order.row.orderPayForKey : QString(), folders);
    else
        setUnrecorded({});
    m_order.claim.reset();
}

// The thumbnail preload of the order given up or done: its reads may still
// wait on the share, and letting go of it waits for them, so it goes on the
// pool as the run's work, never on the window's thread (a stopped run
// started again would freeze the window until the share answers).
void SortingRun::dropThumbnails()
{
    if (!m_thumbnails)
        return;
    m_thumbnails->cancel();
    onPool(
            m_pool, m_order.row.orderPath, [preload = std::move(m_thumbnails)] { preload->cancel(); }, [] {},
            JobPiece::OnStop::Finish, JobPiece::Scope::Run);
}

OrderFolderHold::EndRunner SortingRun::holdEnd()
{
    // Called on the thread of the hold's last holder, maybe a copy's: the
    // removal starts from the run's thread, as the run's work, also once the
    // run is stopped.
    return [held = piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run), run = this,
            label = m_order.row.orderPayForKey, folder = m_order.orderFolder](std::function<void()> removal) {
        held.answer([run, label, folder, removal = std::move(removal)] {
            run->removeEmptyFolders(label, folder, removal);
        });
    };
}

void SortingRun::removeEmptyFolders(const QString &label, const QString &folder, const std::function<void()> &removal)
{
    setDoing(label + QStringLiteral(" 删除空的产品文件夹"));
    // Also the hold of a plan that came back after the stop ends here: the
    // stop could not name its folders then.
    if (phase() == Phase::Finishing)
        setUnrecorded({foldersStayLine(label)});
    onPool(
            m_writes, folder, [removal] { removal(); },
            [this] {
                if (phase() == Phase::Finishing)
                    setUnrecorded({});
            },
            JobPiece::OnStop::Finish, JobPiece::Scope::Run);
}

QString SortingRun::foldersStayLine(const QString &label)
{
    return label + QStringLiteral(" 的空产品文件夹不会删除");
}

void SortingRun::tellUndone(const QString &order, bool foldersStay)
{
    QStringList lines;
    if (!order.isEmpty())
        lines << order + QStringLiteral(" 没有分件完，制作单和条形码不会写入");
    if (foldersStay)
        lines << foldersStayLine(m_order.row.orderPayForKey);
    if (!hasWindow())
        lines << m_variant.tool + QStringLiteral("的结果不会写入日志");
    setUnrecorded(lines);
}

void SortingRun::conclude(Refusal refusal)
{
    if (phase() == Phase::Finishing)
        return;
    enterStep(Phase::Finishing);
    emit progressed();
    if (refusal != Refusal::None) {
        resultSoFar().end = JobEnd::Refused;
        resultSoFar().refusal = refusal;
    }
    // An ended run holds no reads of its last order: letting go of them
    // later, as the run goes, would wait for the share on the window's thread.
    dropThumbnails();
    finish();
}

void SortingRun::concluding()
{
    SortingOutcome &outcome = resultSoFar();
    if (outcome.end != JobEnd::Refused && !m_export) {
        outcome.report = m_report.text();
        outcome.fileName = reportFile();
        outcome.sortedOrders = m_report.sortedOrders();
        outcome.failedOrders = m_report.failedOrders();
        outcome.orders = m_report.orders();
    }
}

bool SortingRun::acceptedOrFailed(const BackendReply &r, const QString &what)
{
    qCDebug(lcSorting).noquote() << what << r.logText();
    if (r.ok())
        return true;
    // No answer at all is not the back end's no: it may answer the next
    // order's request.
    if (r.unanswered())
        failOrder(what + QStringLiteral("：后台没有答复（%1）").arg(BackendReply::networkErrorCause(r.error)));
    else if (r.networkError)
        failOrder(what + QStringLiteral("：") + r.networkErrorText(QStringLiteral("网络请求错误 ")));
    else if (!r.isObject)
        failOrder(what + QStringLiteral("：后台的回复无法识别"));
    else
        failOrder(what + QStringLiteral("错误：") + r.code);
    return false;
}
