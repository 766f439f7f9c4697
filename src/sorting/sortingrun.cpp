#include "sortingrun.h"

#include "backendreply.h"
#include "barcodedownload.h"
#include "fileoperation.h"
#include "goodsreply.h"
#include "imagedata.h"
#include "leftoverwork.h"
#include "offthread.h"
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
    if (m_thumbnails) {
        m_thumbnails->cancel();
        // Its reads may wait on the share: it goes on a thread of its own.
        LeftoverWork::release([preload = std::move(m_thumbnails)] { preload->cancel(); });
    }
    delete m_barcode;
    m_barcodePending = false;
    retirePools();
    // The jobs still running hold the order folder until they end.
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
    m_messageList.clear();
    m_sortedOrders = 0;
    m_failedOrders = 0;
    m_leftOutRows.clear();
    m_saveFolder.clear();
    m_runDate = m_clock();
    setSeparating(true);
    m_view.groupVisible = true;
    waitFor(QStringLiteral("正在检查分件路径..."));
    // The save folder is on a share: checked on the pool.
    const int start = ++m_startSerial;
    OffThread::run(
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
        m_workSheetSaved = false;
        m_order = SortingOrder::take(o, m_shop);
        m_orderFailures = SeparateMessage();
        m_orderFailures.orderLabel = o.orderPayForKey;
        m_takenUp.insert(o.orderPhotoId);
        m_thumbnails.reset();
        waitFor(QStringLiteral("正在查询产品信息..."));
        postQueryProducts();
        return false;
    }
    m_currentRow = -1;
    return true;
}

void SortingRun::postQueryProducts()
{
    post("query product", m_session.actions.ordergoods20230521,
         SortingRequests::goodsBody(m_session, m_shop, m_order.row.orderPhotoId, m_variant.goodsIsQu),
         &SortingRun::queryProductsCallBack);
}

void SortingRun::separateNextOrder()
{
    m_order.claim.reset();
    if (m_orderFailures.hasFailure()) {
        m_messageList.append(m_orderFailures);
        ++m_failedOrders;
    } else {
        ++m_sortedOrders;
    }
    m_orderFailures = SeparateMessage();
    ++finishOrdersNum;
    m_view.finishedText = QStringLiteral("已完成订单个数：%1/%2").arg(finishOrdersNum).arg(checkOrdersNum);
    m_view.progressValue = 0;
    m_view.progressMaximum = 0;
    m_view.progressVisible = false;
    changed();
    if (!startNextOrder())
        return;
    const int sorted = m_sortedOrders;
    const int failed = m_failedOrders;
    endRun();
    emit runFinished(SeparateMessage::reportText(m_messageList), reportFile(), sorted, failed);
}

QString SortingRun::reportFile() const
{
    // Where the run sorted to, also when the field was empty and each order
    // asked for its folder.
    const QString root = m_saveFolder.isEmpty() ? m_saveFolderText : m_saveFolder;
    return SeparateMessage::reportFileName(SeparateOutputTree(root, m_runDate), m_messageList);
}

void SortingRun::leaveOrderOut()
{
    qCDebug(lcSorting) << "order folder in work elsewhere:" << m_variant.tool << m_order.orderFolder;
    m_orderFailures.failure = QStringLiteral("此订单正在另一个窗口分件，本次没有分件");
    m_leftOutRows << m_currentRow;
    separateNextOrder();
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
    if (m_thumbnails)
        m_thumbnails->cancel();
    delete m_barcode;
    m_barcodePending = false;
    dropOrderAnswers();
    // The copies and writes under way hold the order folder until they end.
    m_order.claim.reset();
    SeparateMessage failed = m_orderFailures;
    m_leftOutRows << m_currentRow;
    for (int row : qAsConst(m_leftOutRows)) {
        // Not sorted: the next run takes these orders again.
        if (row >= 0 && row < m_orderList.size())
            m_orderList[row].separated = false;
    }
    m_leftOutRows.clear();
    if (m_currentRow >= 0 && m_currentRow < m_orderList.size())
        failed.orderLabel = m_orderList.at(m_currentRow).orderPayForKey;
    failed.failure = reason;
    m_messageList.append(failed);
    m_orderFailures = SeparateMessage();
    m_currentRow = -1;
    m_view.queryLabelVisible = false;
    changed();
    emit runFinished(SeparateMessage::reportText(m_messageList), reportFile(), m_sortedOrders, m_failedOrders + 1);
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

// --- Goods reply ----------------------------------------------------------------

void SortingRun::queryProductsCallBack(QNetworkReply *reply)
{
    const BackendReply r = BackendReply::take(reply);
    if (!acceptedOrStopped(r, QStringLiteral("查询产品信息")))
        return;
    QJsonObject root = r.object;
    root.remove(QStringLiteral("code"));
    m_expressPage = m_expressHtml.getExpressHtml(root);

    const GoodsReply goods = GoodsReply::parse(r.object, m_order.planOrder(), m_variant.goods);
    m_productPhotoList = goods.plan;
    m_order.goods = goods.goods;

    m_view.queryLabelVisible = false;
    m_view.groupVisible = false;
    changed();

    if (!m_saveFolderText.isEmpty()) {
        sortInto(m_saveFolderText);
        return;
    }
    m_awaitingSaveFolder = true;
    emit saveFolderNeeded();
}

void SortingRun::useSaveFolder(const QString &folder)
{
    if (!m_awaitingSaveFolder || !isWindowShow())
        return;
    m_awaitingSaveFolder = false;
    sortInto(folder);
}

void SortingRun::sortInto(const QString &folder)
{
    if (folder.isEmpty()) {
        stopRun(QStringLiteral("未选择分件保存路径"));
        return;
    }
    writeOutput([folder] {
        FileOperation::writeStrings(QStringLiteral("path_separatePhotos.dat"), {folder}, true);
        return SeparateMessage();
    });
    m_saveFolder = PathUtil::withSeparator(folder);
    startSeparatePhotos();
}
