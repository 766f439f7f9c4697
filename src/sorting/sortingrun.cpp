#include "sortingrun.h"

#include "backendreply.h"
#include "barcodedownload.h"
#include "fileoperation.h"
#include "jobtracker.h"
#include "separateoutputtree.h"
#include "separatethread.h"
#include "sharework.h"
#include "sortingexport.h"
#include "sortinglog.h"
#include "sortingrequests.h"
#include "thumbnailpreload.h"
#include "windowrelay.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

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
    // Each run has its own pools, so clearing them never drops another
    // run's jobs.
    m_pool->setMaxThreadCount(kPoolThreads);
    m_pool->setExpiryTimeout(-1);
    m_writes->setMaxThreadCount(kWriterThreads);
}

SortingRun::~SortingRun()
{
    // Gone while active only when its owner went without letting it go: its
    // pools wait for their running jobs as they go.
    dropWork(true);
}

void SortingRun::exportWith(SortingExport *work)
{
    m_export = work;
    work->setParent(this);
    connect(work, &SortingExport::progress, this, [this](const QString &text) {
        m_view.queryText = text;
        if (m_phase == Phase::Exporting) {
            setDoing(text);
            m_view.queryLabelVisible = true;
        }
        changed();
    });
    connect(work, &SortingExport::finished, this, [this](const QString &report) {
        if (m_phase != Phase::Exporting)
            return;
        m_exportReport = report;
        finish();
    });
}

bool SortingRun::hasCheckedOrder() const
{
    return checkedCount() > 0;
}

int SortingRun::checkedCount() const
{
    int n = 0;
    for (const OrderInfo &o : m_orderList)
        n += o.checked ? 1 : 0;
    return n;
}

SeparateThread *SortingRun::job(SeparateThread *made) const
{
    SeparateThread::Context context = m_order.jobContext();
    context.order = m_orderSerial;
    context.watch = watch();
    context.stopAsked = m_stopAsked;
    return made->in(context);
}

void SortingRun::advance(int by)
{
    m_view.progressValue += by;
    changed();
}

bool SortingRun::awaits(SortingStep step) const
{
    return m_phase == Phase::Sorting && m_steps.step == step;
}

void SortingRun::post(const char *label, const QString &url, const QByteArray &body,
                      void (SortingRun::*handler)(QNetworkReply *))
{
    qCDebug(lcSorting).noquote() << label << "Url:" << url;
    qCDebug(lcSorting).noquote() << label << "Paras:" << body;
    QNetworkReply *reply = BackendRequest::post(m_manager, url, body);
    const SortingStep step = m_steps.step;
    connect(reply, &QNetworkReply::finished, this, [this, reply, handler, step] {
        if (!awaits(step)) {
            reply->deleteLater();
            return;
        }
        (this->*handler)(reply);
    });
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
    checkOrdersNum = checkedCount();
    // The report of a run starts with its first order; a refused press above
    // must not drop what a running run has collected.
    m_report.clear();
    m_leftOutRows.clear();
    m_saveFolder.clear();
    m_exportReport.clear();
    m_refusal = Refusal::None;
    m_runDate = m_clock();
    const int start = ++m_start;
    m_stopAsked = std::make_shared<std::atomic_bool>(false);
    const std::shared_ptr<WindowRelay> relay = WindowRelay::of(this);
    m_inHand = std::shared_ptr<void>(nullptr, [relay, this, start](void *) {
        // Its last holder may be an answer that the ending program drops
        // unread, under the lock of its queue: nobody waits for the run then.
        if (!QCoreApplication::closingDown())
            relay->post([this, start] { workReturned(start); });
    });
    setRunning();
    m_phase = Phase::CheckingFolder;
    m_view.groupVisible = true;
    if (m_export) {
        m_view.progressVisible = false;
        m_view.finishedVisible = false;
        setDoing(m_export->openingText());
        waitFor(m_export->openingText());
    } else {
        setDoing(QStringLiteral("正在检查分件路径"));
        waitFor(QStringLiteral("正在检查分件路径..."));
    }
    // The save folder is on a share: checked on the pool.
    const QString folder = m_saveFolderText;
    runOnShare(
            m_pool, folder, [folder] { return FileOperation::isDirExist(folder); },
            [this, start](bool exists) {
                if (start == m_start && m_phase == Phase::CheckingFolder)
                    saveFolderChecked(exists);
            });
    return Refusal::None;
}

void SortingRun::saveFolderChecked(bool exists)
{
    if (!exists) {
        finish(Refusal::NoSaveFolder);
        return;
    }
    if (m_export) {
        startExport(m_saveFolderText);
        return;
    }
    m_phase = Phase::Sorting;
    if (!startNextOrder())
        return;
    // Every ticked order was sorted by a run that stopped early: nothing is
    // left to do, and nothing was sorted now.
    finish(Refusal::AllSorted);
}

void SortingRun::startExport(const QString &folder)
{
    m_phase = Phase::Exporting;
    setUnrecorded({QStringLiteral("所选订单的N8选版结果没有全部导出")});
    m_export->start(folder, m_orderList, m_shop, watch());
}

void SortingRun::waitFor(const QString &text)
{
    m_view.queryLabelVisible = !text.isEmpty();
    if (!text.isEmpty())
        m_view.queryText = text;
    changed();
}

bool SortingRun::startNextOrder()
{
    for (int row = 0; row < m_orderList.size(); ++row) {
        OrderInfo &o = m_orderList[row];
        if (!o.checked || o.separated)
            continue;
        o.separated = true;
        m_currentRow = row;
        dropOrderAnswers();
        m_order = SortingOrder::take(o, m_shop);
        m_report.takeOrder(o.orderPayForKey);
        m_takenUp.insert(o.orderPhotoId);
        dropThumbnails();
        setUnrecorded({});
        startStep(m_variant.steps.first());
        return false;
    }
    m_currentRow = -1;
    return true;
}

void SortingRun::dropOrderAnswers()
{
    ++m_orderSerial;
    m_steps = OrderSteps();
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
    ++finishOrdersNum;
    m_view.finishedText = QStringLiteral("已完成订单个数：%1/%2").arg(finishOrdersNum).arg(checkOrdersNum);
    m_view.progressValue = 0;
    m_view.progressMaximum = 0;
    m_view.progressVisible = false;
    changed();
    if (!startNextOrder())
        return;
    // The run is over: the marks go, so the next start sorts the ticked orders again.
    finish(Refusal::None, true);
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
    dropWork(false);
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
    finish();
}

void SortingRun::stopping()
{
    *m_stopAsked = true;
    if (m_phase == Phase::Exporting) {
        // It ends once the export's worker has returned.
        m_export->stop();
        return;
    }
    const bool atOrder = m_phase == Phase::Sorting && m_currentRow >= 0 && m_currentRow < m_orderList.size();
    dropWork(true);
    if (atOrder)
        m_report.stopOrder(m_orderList.at(m_currentRow).orderPayForKey, QStringLiteral("分件窗口已关闭"));
    m_currentRow = -1;
    finish();
}

void SortingRun::dropWork(bool queued)
{
    if (queued) {
        m_pool->clear();
        m_writes->clear();
        WindowRelay::dropPending(this);
    }
    dropThumbnails();
    delete m_barcode;
    dropOrderAnswers();
    // The copies and writes under way hold the order folder until they end;
    // then the empty product folders of the order cut off go (OrderFolderHold).
    const bool folders = m_order.claim && m_order.claim->clearsFolders();
    setUnrecorded(folders ? QStringList{foldersStayLine(m_order.row.orderPayForKey)} : QStringList());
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
    runOnShare(m_pool, m_order.row.orderPath, [preload = std::move(m_thumbnails)] { preload->cancel(); }, [] {});
}

OrderFolderHold::EndRunner SortingRun::holdEnd()
{
    // Called on the thread of the hold's last holder, maybe a copy's: the
    // removal starts from the run's thread, as the run's work.
    return [relay = WindowRelay::of(this), run = this, label = m_order.row.orderPayForKey,
            folder = m_order.orderFolder, inHand = m_inHand](std::function<void()> removal) {
        relay->post([run, label, folder, removal = std::move(removal), inHand] {
            run->removeEmptyFolders(label, folder, removal, inHand);
        });
    };
}

void SortingRun::removeEmptyFolders(const QString &label, const QString &folder,
                                    const std::function<void()> &removal, const std::shared_ptr<void> &inHand)
{
    setDoing(label + QStringLiteral(" 删除空的产品文件夹"));
    // Also the hold of a plan that came back after the stop ends here: the
    // stop could not name its folders then.
    if (m_phase == Phase::Finishing)
        setUnrecorded({foldersStayLine(label)});
    ShareWork::run(
            m_writes, this, [removal, inHand] { removal(); },
            [this, inHand] {
                if (m_phase == Phase::Finishing)
                    setUnrecorded({});
            },
            {watch(), folder});
}

QString SortingRun::foldersStayLine(const QString &label)
{
    return label + QStringLiteral(" 的空产品文件夹不会删除");
}

void SortingRun::finish(Refusal refusal, bool over)
{
    if (m_phase == Phase::Finishing)
        return;
    m_phase = Phase::Finishing;
    m_refusal = refusal;
    // An ended run holds no reads of its last order: letting go of them
    // later, as the run goes, would wait for the share on the window's thread.
    dropThumbnails();
    if (over || refusal != Refusal::None) {
        // The marks go, so the next press sorts the ticked orders again.
        for (OrderInfo &o : m_orderList)
            o.separated = false;
    }
    // The run's own hold on its work: the last holder tells it.
    m_inHand.reset();
}

void SortingRun::workReturned(int start)
{
    if (start == m_start && m_phase == Phase::Finishing)
        end();
}

void SortingRun::end()
{
    const bool stopped = isStopping();
    const Refusal refusal = m_refusal;
    SortingOutcome outcome;
    if (m_export) {
        outcome.report = m_exportReport;
    } else if (refusal == Refusal::None) {
        outcome.report = m_report.text();
        outcome.fileName = reportFile();
        outcome.sortedOrders = m_report.sortedOrders();
        outcome.failedOrders = m_report.failedOrders();
    }
    m_phase = Phase::Idle;
    resetRun();
    setEnded(outcome);
    if (!hasWindow() && !outcome.report.isEmpty())
        qCInfo(lcSorting).noquote() << m_variant.tool << "ended without its window:" << outcome.report;
    if (stopped)
        return;
    if (refusal != Refusal::None)
        emit refused(refusal);
    else
        emit runFinished(outcome.report, outcome.fileName, outcome.sortedOrders, outcome.failedOrders);
}

void SortingRun::resetRun()
{
    finishOrdersNum = 0;
    checkOrdersNum = 0;
    m_currentRow = -1;
    m_view.finishedVisible = false;
    m_view.groupVisible = false;
    m_view.queryLabelVisible = false;
    changed();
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
