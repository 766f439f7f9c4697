#ifndef SORTINGRUN_H
#define SORTINGRUN_H

#include "expresshtml.h"
#include "image.h"
#include "orderdetail.h"
#include "orderinfo.h"
#include "productphotoinfo.h"
#include "separatemessage.h"
#include "session.h"
#include "shopcontext.h"
#include "sortingjobreceiver.h"
#include "sortingorder.h"
#include "sortingorderplan.h"
#include "sortingvariant.h"
#include "windowrelay.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>

class BarcodeDownload;
class SeparateOutputTree;
class QNetworkAccessManager;
class QRunnable;
class QNetworkReply;
struct BackendReply;
class ThumbnailPreload;

// One sorting window's run: takes the ticked orders of the window's result
// list one after the other, and for each asks the back end for its goods,
// lays out its product folders, copies its photos step by step on the run's
// own pool, then writes the barcode, the work-sheet thumbnails and the sheet
// files, and finally reports missing photos, empty products and failures.
// Which steps run and how each request, reply and page looks is the tool's
// SortingVariant; every step reads the order in work from its SortingOrder.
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
//
// The run's thread writes no file: the sheets, the barcode, the marked-photo
// copies and the state file are written on the run's writer pool (whole or
// not at all where they replace an earlier file), and the order goes on to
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
    const QList<SeparateMessage> &messages() const { return m_messageList; }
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
    // The reports of the run's jobs.
    void fenjian_photoIsFileSlot_1(int num) override;
    void fenjian_finalPhotoSlot_2() override;
    void fenjian_delPhotoSlot_3() override;
    void fenjian_markPhoto_3_1() override;
    void fenjian_shejiPhotoSlot_3_2() override;
    void fenjian_productPhotoSlot_4(QString fullPicName) override;
    void fenjian_analysisPhotoInfo(QList<Image> fineImages) override;
    void onFinishSaveThumb() override;
    void onFinishSeparateImage() override;
    // A copy job could not copy `source` to `target`.
    void copyFailed(QString source, QString target, QString reason) override;

private slots:
    void queryProductsCallBack(QNetworkReply *reply);
    void queryPicInfoCallBack(QNetworkReply *reply);
    void queryOrderInfoCallBack(QNetworkReply *reply);

private:
    void saveFolderChecked(bool exists);
    bool startNextOrder();
    void postQueryProducts();
    void separateNextOrder();
    // The order in work goes into `folder`, or stops the run when it is empty.
    void sortInto(const QString &folder);
    void startSeparatePhotos();
    SortingOrderPlan::Input planInput(const SeparateOutputTree &tree) const;
    // The order's folders are made and listed: its copies start.
    void planReady(const SortingOrderPlan &plan);
    // The label says what the run waits for; empty: nothing.
    void waitFor(const QString &text);
    // Another run is writing the order's folder: the order is not sorted.
    void leaveOrderOut();
    // Starts `step`, or the work sheet; the step's last answer goes on with
    // the step after it.
    void startStep(SortingStep step);
    void stepDone(SortingStep step) { startStep(m_variant.stepAfter(step)); }
    void startProductStep();
    // One answer of a copy step: counted and shown. True once the batch is complete.
    bool countAnswer(const QStringList &batch, int &answered);
    // One copy job per entry of `batch`, from `from` + entry to `to` + entry;
    // an empty batch answers at once through `answer`.
    void startCopies(const QStringList &batch, const QString &from, const QString &to, int type,
                     void (SortingRun::*answer)());
    void prepareWorkSheet();
    void startDownloadBar();
    void getPicInfo();
    void postQueryOrderInfo();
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
    // The answers still to come for the order in work are dropped: it was
    // given up, or the following one is taken.
    void dropOrderAnswers();
    // The work-sheet thumbnails the thumbnail job could not write.
    void thumbnailsUnsaved(int order, const QStringList &lines);
    // The order is done once its sheets are written and its barcode has come
    // or failed: then the following order.
    void finishOrderWhenComplete();
    // `file` of the order's output could not be written, for `reason`.
    void noteUnsaved(const QString &file, const QString &reason);
    // The report file proposed for the run.
    QString reportFile() const;
    // Ends the run for a failure of the order in work: the order is not
    // counted as sorted and the report names the failure.
    void stopRun(const QString &reason);
    // The run is over: every mark cleared, the counts and the view reset.
    void endRun();
    void startJob(QRunnable *job, int priority);
    // Hands the pools' running jobs to LeftoverWork and makes fresh pools.
    void retirePools();
    // The order folder's claim, for a job that writes into it.
    std::shared_ptr<void> keep() const { return m_order.claim; }
    // The finished photos and design images the work sheet lists: those copied.
    QStringList deliveredFinishedPhotos() const;
    QStringList deliveredDesignImages() const;
    SeparateThread *job(SeparateThread *made) const { return made->in(m_order.jobContext()); }
    // What a reply of the run's requests that cannot be used does to the
    // run: on a network error, a body that is no JSON object or a failing
    // "code" it stops the run, warning first for all but the body that is no
    // JSON object. True when the reply is accepted.
    bool acceptedOrStopped(const BackendReply &r, const QString &what);
    // Posts a request of the run, logged as "<label> Url:" and "<label> Paras:".
    void post(const char *label, const QString &url, const QByteArray &body,
              void (SortingRun::*handler)(QNetworkReply *));
    void setProgress(int value);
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
    QList<SeparateMessage> m_messageList;
    SeparateMessage m_currentMessage;
    // What failed of the order in work; a record of the report when anything did.
    SeparateMessage m_orderFailures;
    // Orders of this start sorted whole, and not sorted or not whole.
    int m_sortedOrders = 0;
    int m_failedOrders = 0;
    QList<int> m_leftOutRows;      // the rows left out for another run
    int m_startSerial = 0;         // tells the save folder's check of a start from a later one's

    SortingOrder m_order;
    QSet<QString> m_takenUp;       // the orderPhotoIds of the orders taken up
    QList<ProductPhotoInfo> m_productPhotoList;
    QString m_saveFolder;          // the save folder of the order in work (of this start), ending with a separator
    ExpressHtml m_expressHtml;
    QString m_expressPage;

    int readyNum = 0;
    int finalPhotoOkNum = 0;
    int delPhotoOkNum = 0;
    int shejiPhotoOkNum = 0;
    int markPhotoOkNum = 0;
    int fenjian_productNum = 0;
    int fenjian_productOkNum = 0;
    int productBaseNum = 0;
    QStringList finalPhotoList;
    QStringList delPhotoList;
    QStringList markPhotoList;
    QStringList shejiPhotoList;
    QStringList m_productFolders;  // per product record, made by the order's plan
    SortingOrderPlan m_plan;       // of the order in work
    QSet<QString> m_undelivered;   // finished photos not copied, case-folded
    QSet<QString> m_undeliveredDesigns;   // design images not copied
    bool m_productStepDone = false;

    QString barPath;
    QPointer<BarcodeDownload> m_barcode;   // the order's barcode on its way
    bool m_barcodePending = false;
    QString m_workSheetHtml;
    bool m_workSheetSaved = false;   // the order's sheets are handed to their writes
    int m_pendingWrites = 0;         // writes of the order in work still to answer
    int m_orderSerial = 0;           // tells the answers of an order from a later one's
    OrderDetail m_detail;
    // The order's finished photos with their marks, as the picture-info job
    // listed them.
    QList<Image> m_fineImages;
    // The order's work-sheet thumbnails, read while its photos are copied.
    std::shared_ptr<ThumbnailPreload> m_thumbnails;
};

#endif // SORTINGRUN_H
