#ifndef SORTINGRUN_H
#define SORTINGRUN_H

#include "expresshtml.h"
#include "orderdetail.h"
#include "orderinfo.h"
#include "separatemessage.h"
#include "session.h"
#include "shopcontext.h"
#include "sortingjobreceiver.h"
#include "sortingorder.h"
#include "sortingorderplan.h"
#include "sortingreport.h"
#include "sortingstep.h"
#include "sortingvariant.h"
#include "windowrelay.h"

#include <QDate>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>

class BarcodeDownload;
class SeparateThread;
class SeparateOutputTree;
class QNetworkAccessManager;
class QRunnable;
class QNetworkReply;
struct BackendReply;
class ThumbnailPreload;

// One sorting window's run: takes the ticked orders of the window's result
// list one after the other and runs each through the same pipeline of named
// steps (SortingStep), one after the other:
//   Goods        the back end's goods of the order (request)
//   SaveFolder   the folder the order goes into: the field's, or asked for
//   Plan         its folders made and its photo folders listed (pool)
//   FinishedPhotos, RejectedPhotos, DesignImages, MarkedAlbum, ProductPhotos
//                the copies, one pool job per file
//   PictureInfo  the barcode's download starts; the picture-info request
//   PhotoMarks   the finished photos listed with their marks (pool)
//   Thumbnails   the work-sheet thumbnails written (pool)
//   OrderDetail  the order-detail request
//   Sheets       the sheet files written; the order ends once every write of
//                the order and its barcode have answered
// startStep() starts a step; each pool job of a step answers once, with one
// SortingStepResult, to stepAnswered(); a request answers to its reply
// handler, a write of the order's files (and the barcode) to
// outputAnswered(). A step done goes on with stepDone(), which starts the
// step after it in the tool's SortingVariant (which copy steps a tool runs,
// and how each request, reply and page looks, is the variant's). What the run
// counts of the step in work is its per-order state (OrderSteps); what it
// learns of the order is its SortingOrder.
//
// The run owns everything its order produces (the order folder, the marks
// and the finished photos of the work sheet): its jobs are handed copies of
// what they read and send back what they find with their reports, so runs of
// several windows go on at the same time without touching each other. An
// order folder that another run is writing (the same order sorted into the
// same save folder the same day) is left out: the run names it in its report
// and goes on with its other orders.
//
// Nothing is called done that was not: every file of the order that could
// not be copied or written is named in the report, and the order then does
// not count as sorted.
// Nor does anything look done that is not: an order cut off (the run
// stopped for a failure, its window closed) leaves no empty product folder
// its plan made; those go once the order's last job has ended
// (OrderFolderHold).
//
// The run's thread writes no file: the sheets, the barcode, the marked-photo
// copies and the state file are written on the run's writer pool, each
// whole or not at all (WholeFile: a temporary beside it, flushed to the
// disk, closed and renamed onto its name), and the order goes on to
// the following one once every write has answered. A flush to the disk can
// wait a second behind the order's fresh photo copies; the window answers
// meanwhile.
//
// The pool jobs report back through the run's relay (WindowRelay::of): the
// run is the SortingJobReceiver of SeparateThread and ThumbnailThread. The
// run shows and asks nothing itself:
// start() returns why it refuses, and the signals tell what the window must
// say or ask (a failed request, the save folder, the end report); the
// window words them. It shows the state
// through view() and viewChanged(). Closing the window calls shutdown(): no
// job reports after it returns, and none is waited for.
//
// The roots are shares: the run's thread makes no file-system call on them.
// The save folder's check, the order folder's claim, its output and product
// folders and the listings of its photo folders are one job on the pool
// (SortingOrderPlan) whose answer the order waits for; the view says what
// the run waits for meanwhile.
class SortingRun : public QObject, public SortingJobReceiver
{
    Q_OBJECT
public:
    // Why start() does not start a run.
    enum class Refusal {
        None,
        Running,        // this window's run is going already
        NothingTicked,
        NoSaveFolder,   // the save folder text names no existing folder
        AllSorted       // every ticked order was sorted already by a run that stopped
    };
    Q_ENUM(Refusal)

    // What the window shows of the run.
    struct View {
        bool groupVisible = false;        // the progress box
        bool queryLabelVisible = false;   // what the run waits for, queryText
        QString queryText;                // "正在查询产品信息..." and the like
        bool progressVisible = false;
        int progressValue = 0;
        int progressMaximum = 0;
        bool finishedVisible = false;
        QString finishedText;             // "已完成订单个数：n/m"
    };

    // `orders` is the window's result list; the run reads the ticks and marks
    // the order it takes. It must outlive the run. The run's orders and
    // requests use the settings and ids of `shop`, its requests go out with
    // `session`.
    SortingRun(QList<OrderInfo> &orders, const SortingVariant &variant, const ShopContext &shop,
               const Session &session, QObject *parent = nullptr);
    ~SortingRun() override;

    const SortingVariant &variant() const { return m_variant; }

    const ShopContext &shop() const { return m_shop; }

    // The save folder as the window's path field shows it.
    void setSaveFolderText(const QString &text) { m_saveFolderText = text; }
    // Where a run reads the date of its dated folder; it reads it once, when
    // it starts, and files every order and its report under that day.
    using Clock = std::function<QDate()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The start button in sorting mode: Refusal::None when the run started.
    // The save folder is checked on the pool: a run that started may still
    // be refused (NoSaveFolder, AllSorted) by refused(). An AllSorted refusal
    // clears the marks, so the next start sorts the ticked orders again.
    Refusal start();
    // The answer to saveFolderNeeded(): the folder chosen, empty when the
    // question was cancelled (the run then stops). Ignored when no question
    // is open or the run was shut down meanwhile.
    void useSaveFolder(const QString &folder);
    bool isSeparating() const { return m_isSeparating; }
    bool hasCheckedOrder() const;
    int checkedCount() const;

    // Stops accepting results and drops the queued jobs; the running ones end
    // on their own (LeftoverWork), holding the order folder's claim until
    // then. Called when the window closes; returns at once.
    void shutdown();
    // Until shutdown() the run takes its jobs' reports: its relay is open.
    bool isWindowShow() const { return !WindowRelay::isClosed(this); }

    // Whether this run has taken up the order (a new search keeps those
    // orders): the window offers the single-order import for these.
    bool hasTakenUp(const QString &orderPhotoId) const { return m_takenUp.contains(orderPhotoId); }

    const View &view() const { return m_view; }
    const QList<SeparateMessage> &messages() const { return m_report.records(); }
    // The tool's own work-sheet page of the order in work (or the last one),
    // from what the run has learnt of it.
    QString workSheetPage() const;
    QString destination() const { return m_order.destination; }
    QThreadPool *pool() { return m_pool; }
    // Where the order's files are written.
    QThreadPool *writer() { return m_writes; }

    static constexpr int kPoolThreads = 10;
    static constexpr int kWriterThreads = 3;
    static constexpr int kThumbSize = 88;

signals:
    void viewChanged();
    // A run that start() let go was refused after all: the save folder is
    // not there (NoSaveFolder), or every ticked order was sorted (AllSorted).
    void refused(SortingRun::Refusal refusal);
    // The save folder field is empty: the order in work waits for a folder,
    // given through useSaveFolder(). Asked again for each order.
    void saveFolderNeeded();
    // A request of the order in work failed (a network error, or a failing
    // "code"): what to warn with. runFinished() follows with the failure.
    void warning(const QString &text);
    // The run has ended (all orders done, or stopped by a failure): the report
    // text (empty when there is nothing to report), the suggested file in the
    // dated folder the run sorted into, and how many orders were sorted and
    // how many were not (left out, stopped, or with a file that failed).
    void runFinished(const QString &report, const QString &fileName, int sortedOrders, int failedOrders);

public:
    // The one answer of each pool job of the order's steps.
    void stepAnswered(SortingStepResult result) override;

private slots:
    void queryProductsCallBack(QNetworkReply *reply);
    void queryPicInfoCallBack(QNetworkReply *reply);
    void queryOrderInfoCallBack(QNetworkReply *reply);

private:
    // What the run counts of the order in work's steps; a fresh one for each order.
    struct OrderSteps {
        SortingStep step = SortingStep::Goods;   // the step in work
        int expected = 0;        // pool answers the step in work waits for
        int answered = 0;
        int progressBase = 0;    // the bar's value when the product copies started
        int pendingWrites = 0;   // the order's writes and its barcode still to answer
        SeparateMessage productReport;   // the product photos the copies did not find
        QJsonArray pictureMarks;         // the picture-info reply's marks, for PhotoMarks
    };

    // The run, order by order (sortingrun.cpp).
    void saveFolderChecked(bool exists);
    // Takes the next ticked order and starts its first step; true when none is left.
    bool startNextOrder();
    // The order in work is done (or given up): counted, and the next one taken.
    void endOrder();
    // Another run is writing the order's folder: the order is not sorted.
    void leaveOrderOut();
    // Ends the run for a failure of the order in work: the order is not
    // counted as sorted and the report names the failure.
    void stopRun(const QString &reason);
    // Lets go of the order's thumbnail preload without waiting for its reads.
    void dropThumbnails();
    // The run is over: every mark cleared, the counts and the view reset.
    void endRun();
    // The answers still to come for the order in work are dropped: it was
    // given up, or the following one is taken.
    void dropOrderAnswers();

    // The pipeline (sortingsteps.cpp).
    void startStep(SortingStep step);
    void stepDone(SortingStep step);
    // Goods.
    void postQueryProducts();
    // SaveFolder: the order in work goes into `folder`, or stops the run when it is empty.
    void sortInto(const QString &folder);
    // Plan.
    void startPlan();
    SortingOrderPlan::Input planInput(const SeparateOutputTree &tree) const;
    void planReady(SortingOrderPlan plan);
    // The copy steps: one job per entry of `batch`, from `from` + entry to
    // `to` + entry; an empty batch is done at once.
    void startCopies(SortingStep step, const QStringList &batch, const QString &from, const QString &to);
    void copyAnswered(const SortingStepResult &result);
    void startProductCopies();
    void productAnswered(const SortingStepResult &result);
    // A copy of the order that failed, for the report and the work sheet.
    void noteFailedCopy(const SortingStepResult::FailedCopy &failed);

    // The work sheet's steps (sortingworksheet.cpp).
    void startDownloadBar();
    void postPicInfo();
    void startPhotoMarks();
    void startThumbnails();
    void thumbnailsWritten(const SortingStepResult &result);
    void postQueryOrderInfo();
    void writeSheets();
    void saveExpressPdf();
    void saveHTML();
    void saveOwnPage();
    void copyMarkedPhotos();
    // The inputs of the tool's own work-sheet page.
    WorkSheetHtml::Input pageInput() const;
    void barcodeFinished(bool ok, const QString &failure);
    // Runs `write` on the writer pool for the order in work; it returns what
    // it could not write (failed copies, unsaved files), which goes into the
    // order's report when its answer comes. The order waits for the answer.
    void writeOutput(std::function<SeparateMessage()> write);
    // A write or the barcode of the order answered: once the Sheets step is
    // in work and nothing is left to answer, the order is done.
    void outputAnswered();
    // `file` of the order's output could not be written, for `reason`.
    void noteUnsaved(const QString &file, const QString &reason);
    // The finished photos and design images the work sheet lists: those copied.
    QStringList deliveredFinishedPhotos() const;
    QStringList deliveredDesignImages() const;

    // The label says what the run waits for; empty: nothing.
    void waitFor(const QString &text);
    // The report file proposed for the run.
    QString reportFile() const;
    void startJob(QRunnable *job, int priority);
    // Hands the pools' running jobs to LeftoverWork and makes fresh pools.
    void retirePools();
    // The order folder's claim, for a job that writes into it.
    std::shared_ptr<void> keep() const { return m_order.claim; }
    // `made`, handed what it reads of the order in work.
    SeparateThread *job(SeparateThread *made) const;
    // What a reply of the run's requests that cannot be used does to the
    // run: on a network error, a body that is no JSON object or a failing
    // "code" it stops the run, warning first for all but the body that is no
    // JSON object. True when the reply is accepted.
    bool acceptedOrStopped(const BackendReply &r, const QString &what);
    // Posts a request of the run, logged as "<label> Url:" and "<label> Paras:".
    void post(const char *label, const QString &url, const QByteArray &body,
              void (SortingRun::*handler)(QNetworkReply *));
    // The progress bar: `by` steps further.
    void advance(int by = 1);
    void setSeparating(bool on);
    void changed() { emit viewChanged(); }

    QList<OrderInfo> &m_orderList;
    const SortingVariant m_variant;
    const ShopContext m_shop;
    const Session m_session;
    QThreadPool *m_pool = nullptr;
    QThreadPool *m_writes = nullptr;   // the order's files
    QNetworkAccessManager *m_manager = nullptr;
    QString m_saveFolderText;
    bool m_awaitingSaveFolder = false;
    Clock m_clock = &QDate::currentDate;
    QDate m_runDate;               // the day the run started
    View m_view;

    bool m_isSeparating = false;
    int m_currentRow = -1;
    int checkOrdersNum = 0;
    int finishOrdersNum = 0;
    SortingReport m_report;        // of this start
    QList<int> m_leftOutRows;      // the rows left out for another run
    int m_startSerial = 0;         // tells the save folder's check of a start from a later one's

    SortingOrder m_order;
    OrderSteps m_steps;            // of the order in work
    int m_orderSerial = 0;         // tells the answers of an order from a later one's
    QSet<QString> m_takenUp;       // the orderPhotoIds of the orders taken up
    QString m_saveFolder;          // the save folder of the order in work (of this start), ending with a separator
    ExpressHtml m_expressHtml;

    QPointer<BarcodeDownload> m_barcode;   // the order's barcode on its way
    OrderDetail m_detail;
    // The order's work-sheet thumbnails, read while its photos are copied.
    std::shared_ptr<ThumbnailPreload> m_thumbnails;
};

#endif // SORTINGRUN_H
