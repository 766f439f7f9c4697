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

SortingRun::SortingRun(Rows orders, const SortingVariant &variant, const ShopContext &shop,
                       const Session &session, QObject *parent)
    : JobOf(variant.tool, parent)
    , m_rows(orders ? std::move(orders) : std::make_shared<QList<OrderInfo>>())
    , m_orderList(*m_rows)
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
    connect(work, &SortingExport::finished, this, [this](const QString &report) {
        if (phase() != Phase::Exporting)
            return;
        m_exportReport = report;
        conclude();
    });
}

bool SortingRun::hasCheckedOrder() const
{
    return std::any_of(m_orderList.cbegin(), m_orderList.cend(), [](const OrderInfo &o) { return o.checked; });
}

SeparateThread *SortingRun::job(SeparateThread *made) const
{
    return made->in(m_order.jobContext());
}

void SortingRun::advance(int by)
{
    m_progress.value += by;
    changed();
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

SortingRun::Refusal SortingRun::start()
{
    if (isActive())
        return Refusal::Running;
    if (!hasCheckedOrder())
        return Refusal::NothingTicked;
    // An empty field would name the working folder, and the export's tree
    // would go wherever the program happens to run.
    if (m_export && m_saveFolderText.isEmpty())
        return Refusal::NoSaveFolder;
    m_ordersTicked = int(std::count_if(m_orderList.cbegin(), m_orderList.cend(),
                                       [](const OrderInfo &o) { return o.checked; }));
    m_ordersDone = 0;
    m_progress = Progress();
    // The report of a run starts with its first order; a refused press above
    // must not drop what a running run has collected.
    m_report.clear();
    m_leftOutRows.clear();
    m_saveFolder.clear();
    m_exportReport.clear();
    m_refusal = Refusal::None;
    m_failed = false;
    m_currentRow = -1;
    m_runDate = m_clock();
    resetResult();
    setRunning();
    enterStep(Phase::CheckingFolder);
    setDoing(m_export ? m_export->openingText() : QStringLiteral("正在检查分件路径"));
    changed();
    // The save folder is on a share: checked on the pool.
    const QString folder = m_saveFolderText;
    onPool(
            m_pool, folder, [folder] { return FileOperation::isDirExist(folder); },
            [this](bool exists) { saveFolderChecked(exists); });
    return Refusal::None;
}

void SortingRun::saveFolderChecked(bool exists)
{
    if (!exists) {
        conclude(Refusal::NoSaveFolder);
        return;
    }
    if (m_export) {
        startExport(m_saveFolderText);
        return;
    }
    if (!startNextOrder())
        return;
    // Every ticked order was sorted by a run that stopped early: nothing is
    // left to do, and nothing was sorted now.
    conclude(Refusal::AllSorted);
}

void SortingRun::startExport(const QString &folder)
{
    enterStep(Phase::Exporting);
    changed();
    setUnrecorded({QStringLiteral("所选订单的N8选版结果没有全部导出")});
    m_export->start(folder, m_orderList, m_shop, piece(), m_pool);
}

bool SortingRun::startNextOrder()
{
    for (int row = 0; row < m_orderList.size(); ++row) {
        OrderInfo &o = m_orderList[row];
        if (!o.checked || o.separated)
            continue;
        o.separated = true;
        m_currentRow = row;
        // The answers still to come for the order before go unread.
        enterStep(Phase::Sorting);
        m_steps = OrderSteps();
        dropThumbnails();
        m_order = SortingOrder::take(o, m_shop);
        m_report.takeOrder(o.orderPayForKey);
        m_takenUp.insert(o.orderPhotoId);
        tellUndone(o.orderPayForKey, false);
        startStep(m_variant.steps.first());
        return false;
    }
    m_currentRow = -1;
    return true;
}

void SortingRun::endOrder()
{
    // Gone to its end: its product folders stay, empty ones too (the report
    // names a product without photos).
    if (m_order.claim)
        m_order.claim->keepFolders();
    m_order.claim.reset();
    setUnrecorded({});
    m_report.endOrder();
    ++m_ordersDone;
    m_progress = Progress();
    changed();
    if (!startNextOrder())
        return;
    // The run is over: the marks go, so the next start sorts the ticked orders again.
    conclude(Refusal::None, true);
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
    m_report.order().failure = other && other->hasWindow()
            ? QStringLiteral("此订单正在另一个窗口分件，本次没有分件")
            : QStringLiteral("此订单的上一次分件还没有结束，本次没有分件");
    m_leftOutRows << m_currentRow;
    endOrder();
}

void SortingRun::stopRun(const QString &reason)
{
    qCDebug(lcSorting) << "sorting stopped:" << m_variant.tool << reason;
    dropOrder();
    m_leftOutRows << m_currentRow;
    for (int row : qAsConst(m_leftOutRows)) {
        // Not sorted: the next run takes these orders again.
        if (row >= 0 && row < m_orderList.size())
            m_orderList[row].separated = false;
    }
    m_leftOutRows.clear();
    const bool atOrder = m_currentRow >= 0 && m_currentRow < m_orderList.size();
    m_report.stopOrder(atOrder ? m_orderList.at(m_currentRow).orderPayForKey : QString(), reason);
    m_currentRow = -1;
    m_failed = true;
    conclude();
}

void SortingRun::stopping()
{
    // The export's worker hears the stop through its piece; the run ends
    // once it has returned.
    if (phase() == Phase::Exporting)
        return;
    const bool atOrder = phase() == Phase::Sorting && m_currentRow >= 0 && m_currentRow < m_orderList.size();
    dropOrder();
    if (atOrder)
        m_report.stopOrder(m_orderList.at(m_currentRow).orderPayForKey, QStringLiteral("分件窗口已关闭"));
    m_currentRow = -1;
    conclude();
}

void SortingRun::dropOrder()
{
    dropThumbnails();
    delete m_barcode;
    // The copies and writes under way hold the order folder until they end;
    // then the empty product folders of the order cut off go (OrderFolderHold).
    const bool folders = m_order.claim && m_order.claim->clearsFolders();
    const bool atOrder = m_currentRow >= 0 && m_currentRow < m_orderList.size();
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

void SortingRun::conclude(Refusal refusal, bool over)
{
    if (phase() == Phase::Finishing)
        return;
    enterStep(Phase::Finishing);
    changed();
    m_refusal = refusal;
    // An ended run holds no reads of its last order: letting go of them
    // later, as the run goes, would wait for the share on the window's thread.
    dropThumbnails();
    if (over || refusal != Refusal::None) {
        // The marks go, so the next press sorts the ticked orders again.
        for (OrderInfo &o : m_orderList)
            o.separated = false;
    }
    finish();
}

void SortingRun::concluding()
{
    SortingOutcome &outcome = resultSoFar();
    if (m_refusal != Refusal::None) {
        outcome.end = JobEnd::Refused;
        outcome.refusal = m_refusal;
    } else if (m_export) {
        outcome.report = m_exportReport;
    } else {
        outcome.end = m_failed ? JobEnd::Failed : JobEnd::Done;
        outcome.report = m_report.text();
        outcome.fileName = reportFile();
        outcome.sortedOrders = m_report.sortedOrders();
        outcome.failedOrders = m_report.failedOrders();
    }
    m_currentRow = -1;
}

bool SortingRun::acceptedOrStopped(const BackendReply &r, const QString &what)
{
    qCDebug(lcSorting).noquote() << what << r.logText();
    if (r.networkError) {
        emit warning(r.networkErrorText());
        stopRun(r.networkErrorText(QStringLiteral("网络请求错误 ")));
        return false;
    }
    if (!r.isObject) {
        stopRun(what + QStringLiteral("失败"));
        return false;
    }
    if (!r.ok()) {
        const QString text = what + QStringLiteral("错误：") + r.code;
        emit warning(text);
        stopRun(text);
        return false;
    }
    return true;
}
