#include "sortingrun.h"

#include "backendreply.h"
#include "barcodedownload.h"
#include "fileoperation.h"
#include "goodsreply.h"
#include "imagedata.h"
#include "leftoverwork.h"
#include "sharework.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "productfolderplan.h"
#include "separateoutputtree.h"
#include "separatethread.h"
#include "sortinglog.h"
#include "sortingnames.h"
#include "sortingrequests.h"
#include "thumbnailpreload.h"
#include "windowrelay.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>

SortingRun::SortingRun(QList<OrderInfo> &orders, const SortingVariant &variant, const ShopContext &shop,
                       const Session &session, QObject *parent)
    : QObject(parent)
    , m_orderList(orders)
    , m_variant(variant)
    , m_shop(shop)
    , m_session(session)
    , m_manager(new QNetworkAccessManager(this))
{
    retirePools();
}

SortingRun::~SortingRun()
{
    shutdown();
}

void SortingRun::retirePools()
{
    // Each window has its own pools, so clearing them never drops another
    // tool's jobs. A job in a call on a share that does not answer is not
    // waited for: the old pools go with their last job.
    LeftoverWork::adopt(m_pool);
    LeftoverWork::adopt(m_writes);
    m_pool = new QThreadPool;
    m_pool->setMaxThreadCount(kPoolThreads);
    m_pool->setExpiryTimeout(-1);
    m_writes = new QThreadPool;
    m_writes->setMaxThreadCount(kWriterThreads);
}

void SortingRun::shutdown()
{
    WindowRelay::of(this)->cut();
    m_awaitingSaveFolder = false;
    dropThumbnails();
    delete m_barcode;
    retirePools();
    // The jobs still running hold the order folder until they end; then the
    // empty product folders of the order cut off go (OrderFolderHold).
    m_order.claim.reset();
}

void SortingRun::setSeparating(bool on)
{
    m_isSeparating = on;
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

void SortingRun::startJob(QRunnable *job, int priority)
{
    if (!isWindowShow()) {
        delete job;
        return;
    }
    m_pool->start(job, priority);
}

SeparateThread *SortingRun::job(SeparateThread *made) const
{
    SeparateThread::Context context = m_order.jobContext();
    context.order = m_orderSerial;
    return made->in(context);
}

void SortingRun::advance(int by)
{
    m_view.progressValue += by;
    changed();
}

void SortingRun::post(const char *label, const QString &url, const QByteArray &body,
                      void (SortingRun::*handler)(QNetworkReply *))
{
    qCDebug(lcSorting).noquote() << label << "Url:" << url;
    qCDebug(lcSorting).noquote() << label << "Paras:" << body;
    QNetworkReply *reply = BackendRequest::post(m_manager, url, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, handler] {
        if (!isWindowShow()) {
            reply->deleteLater();
            return;
        }
        (this->*handler)(reply);
    });
}

// --- Run driver ---------------------------------------------------------------

SortingRun::Refusal SortingRun::start()
{
    if (m_isSeparating)
        return Refusal::Running;
    if (!hasCheckedOrder())
        return Refusal::NothingTicked;
    checkOrdersNum = checkedCount();
    // The report of a run starts with its first order; a refused press above
    // must not drop what a running run has collected.
    m_report.clear();
    m_leftOutRows.clear();
    m_saveFolder.clear();
    m_runDate = m_clock();
    setSeparating(true);
    m_view.groupVisible = true;
    waitFor(QStringLiteral("正在检查分件路径..."));
    // The save folder is on a share: checked on the pool.
    const int start = ++m_startSerial;
    ShareWork::run(
            m_pool, this, [folder = m_saveFolderText] { return FileOperation::isDirExist(folder); },
            [this, start](bool exists) {
                if (start == m_startSerial && m_isSeparating)
                    saveFolderChecked(exists);
            });
    return Refusal::None;
}

void SortingRun::saveFolderChecked(bool exists)
{
    if (!exists) {
        endRun();
        emit refused(Refusal::NoSaveFolder);
        return;
    }
    if (!startNextOrder())
        return;
    // Every ticked order was sorted by a run that stopped early: nothing is
    // left to do, and nothing was sorted now. The marks go, so the next
    // press sorts the ticked orders again.
    endRun();
    emit refused(Refusal::AllSorted);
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
    m_report.endOrder();
    ++finishOrdersNum;
    m_view.finishedText = QStringLiteral("已完成订单个数：%1/%2").arg(finishOrdersNum).arg(checkOrdersNum);
    m_view.progressValue = 0;
    m_view.progressMaximum = 0;
    m_view.progressVisible = false;
    changed();
    if (!startNextOrder())
        return;
    endRun();
    emit runFinished(m_report.text(), reportFile(), m_report.sortedOrders(), m_report.failedOrders());
}

QString SortingRun::reportFile() const
{
    // Where the run sorted to, also when the field was empty and each order
    // asked for its folder.
    const QString root = m_saveFolder.isEmpty() ? m_saveFolderText : m_saveFolder;
    return m_report.fileName(SeparateOutputTree(root, m_runDate));
}

void SortingRun::leaveOrderOut()
{
    qCDebug(lcSorting) << "order folder in work elsewhere:" << m_variant.tool << m_order.orderFolder;
    m_report.order().failure = QStringLiteral("此订单正在另一个窗口分件，本次没有分件");
    m_leftOutRows << m_currentRow;
    endOrder();
}

void SortingRun::endRun()
{
    for (OrderInfo &o : m_orderList)
        o.separated = false;
    finishOrdersNum = 0;
    checkOrdersNum = 0;
    m_currentRow = -1;
    setSeparating(false);
    m_view.finishedVisible = false;
    m_view.groupVisible = false;
    m_view.queryLabelVisible = false;
    changed();
}

void SortingRun::stopRun(const QString &reason)
{
    qCDebug(lcSorting) << "sorting stopped:" << m_variant.tool << reason;
    setSeparating(false);
    m_awaitingSaveFolder = false;
    dropThumbnails();
    delete m_barcode;
    dropOrderAnswers();
    // The copies and writes under way hold the order folder until they end;
    // then the empty product folders of the stopped order go (OrderFolderHold).
    m_order.claim.reset();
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
    m_view.queryLabelVisible = false;
    changed();
    // The stopped order is not sorted either.
    emit runFinished(m_report.text(), reportFile(), m_report.sortedOrders(), m_report.failedOrders() + 1);
}

// The thumbnail preload of the order given up or done: its reads may still
// wait on the share, and letting go of it waits for them, so it goes on a
// thread of its own, never on the window's (a stopped run started again
// would freeze the window until the share answers).
void SortingRun::dropThumbnails()
{
    if (!m_thumbnails)
        return;
    m_thumbnails->cancel();
    LeftoverWork::release([preload = std::move(m_thumbnails)] { preload->cancel(); });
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
