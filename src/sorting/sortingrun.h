#ifndef SORTINGRUN_H
#define SORTINGRUN_H

#include "expresshtml.h"
#include "job.h"
#include "orderdetail.h"
#include "orderinfo.h"
#include "separatemessage.h"
#include "session.h"
#include "sharework.h"
#include "shopcontext.h"
#include "sortingjobreceiver.h"
#include "sortingorder.h"
#include "sortingorderplan.h"
#include "sortingreport.h"
#include "sortingstep.h"
#include "sortingvariant.h"

#include <QDate>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

class BarcodeDownload;
class SeparateThread;
class SeparateOutputTree;
class SortingExport;
class QNetworkAccessManager;
class QNetworkReply;
struct BackendReply;
class ThumbnailPreload;

// What a sorting run came to: its report (empty when there is nothing to
// report), the report file proposed in the dated folder it sorted into, and
// how many orders were sorted and how many were not (left out, stopped, or
// with a file that failed). An export's report is the export's own.
struct SortingOutcome : JobOutcome
{
    QString report;
    QString fileName;
    int sortedOrders = 0;
    int failedOrders = 0;
};

// One sorting window's run, a job (Job): takes the ticked orders of the
// window's result list one after the other and runs each through the same
// pipeline of named steps (SortingStep), one after the other:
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
// learns of the order is its SortingOrder. A tool that exports instead (the
// N8 export) hands the run its SortingExport, which then is the run's work.
//
// The run is a job of the program, not of its window: the window attaches
// to it, and when the window closes it stops the run and lets it go
// (Job::release). Stopped, the run drops its queued jobs and requests; the
// copies and writes under way end, and the run ends by itself once they have
// returned and the order cut off is cleared up (below); the program does not
// end before. Its life is the Job state; what it waits for meanwhile is its
// Phase (and, while an order goes, the step in work). It ends, whether done,
// failed or stopped, only when every piece of its work has returned: each
// holds the run's work in hand (m_inHand), whose last holder tells the run.
//
// The run owns everything its order produces (the order folder, the marks
// and the finished photos of the work sheet): its jobs are handed copies of
// what they read and send back what they find with their reports, so runs of
// several windows go on at the same time without touching each other. An
// order folder that another run is writing (the same order sorted into the
// same save folder the same day) is left out: the run names it in its report
// ("in another window", or "its earlier sorting has not ended" when that run
// has no window any more) and goes on with its other orders.
//
// Nothing is called done that was not: every file of the order that could
// not be copied or written is named in the report, and the order then does
// not count as sorted.
// Nor does anything look done that is not: an order cut off (the run
// stopped for a failure, its window closed) leaves no empty product folder
// its plan made; those go once the order's last job has ended
// (OrderFolderHold), as the run's last work.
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
// run shows and asks nothing itself: start() returns why it refuses, and the
// signals tell what the window must say or ask (a failed request, the save
// folder, the end report); the window words them. It shows the state
// through view() and viewChanged(), what it does through doing() and a share
// that does not answer through stall().
//
// The roots are shares: the run's thread makes no file-system call on them.
// The save folder's check, the order folder's claim, its output and product
// folders and the listings of its photo folders are one job on the pool
// (SortingOrderPlan) whose answer the order waits for; the view says what
// the run waits for meanwhile. Every call of the sorting on a share runs
// inside a call of the run's watch (Job::watch), the N8 export's orders and
// copies too.
class SortingRun : public JobOf<SortingOutcome>, public SortingJobReceiver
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

    // What an active run waits for besides its state (Job::State); while an
    // order goes, its step in work is the SortingStep of OrderSteps.
    enum class Phase {
        Idle,             // not running
        CheckingFolder,   // the save folder is checked on the pool
        Sorting,          // an order goes through its steps
        Exporting,        // the tool's export runs
        Finishing         // nothing new starts: it ends once its work in hand has returned
    };
    Q_ENUM(Phase)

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

    // The window's result list, shared with the window: the run reads the
    // ticks and marks the orders it takes, also once the window has gone.
    using Rows = std::shared_ptr<QList<OrderInfo>>;

    // The run's orders and requests use the settings and ids of `shop`, its
    // requests go out with `session`.
    SortingRun(Rows orders, const SortingVariant &variant, const ShopContext &shop, const Session &session,
               QObject *parent = nullptr);
    ~SortingRun() override;

    const SortingVariant &variant() const { return m_variant; }

    const ShopContext &shop() const { return m_shop; }

    // The tool exports instead of sorting: `work` is what a start runs (the
    // run takes it).
    void exportWith(SortingExport *work);

    // The save folder as the window's path field shows it.
    void setSaveFolderText(const QString &text) { m_saveFolderText = text; }
    // Where a run reads the date of its dated folder; it reads it once, when
    // it starts, and files every order and its report under that day.
    using Clock = std::function<QDate()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The start button in sorting mode: Refusal::None when the run started.
    // The save folder is checked on the pool: a run that started may still
    // be refused (NoSaveFolder, AllSorted) by refused(). An AllSorted refusal
    // clears the marks, so the next start sorts the ticked orders again. An
    // export refuses an empty save folder at once.
    Refusal start();
    // The answer to saveFolderNeeded(): the folder chosen, empty when the
    // question was cancelled (the run then stops). Ignored when no question
    // is open.
    void useSaveFolder(const QString &folder);
    // Running or stopping: a start is refused.
    bool isSeparating() const { return isActive(); }
    Phase phase() const { return m_phase; }
    bool hasCheckedOrder() const;
    int checkedCount() const;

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
    // Comes once the run has ended.
    void refused(SortingRun::Refusal refusal);
    // The save folder field is empty: the order in work waits for a folder,
    // given through useSaveFolder(). Asked again for each order.
    void saveFolderNeeded();
    // A request of the order in work failed (a network error, or a failing
    // "code"): what to warn with. runFinished() follows with the failure.
    void warning(const QString &text);
    // The run has ended by itself (all orders done, or ended by a failure),
    // its work all returned: its outcome (result()) as the window reports
    // it. A run stopped (its window closed) ends without it.
    void runFinished(const QString &report, const QString &fileName, int sortedOrders, int failedOrders);

public:
    // The one answer of each pool job of the order's steps.
    void stepAnswered(SortingStepResult result) override;

protected:
    // The window closed: queued jobs and requests dropped, the running ones end.
    void stopping() override;

private slots:
    void queryProductsCallBack(QNetworkReply *reply);
    void queryPicInfoCallBack(QNetworkReply *reply);
    void queryOrderInfoCallBack(QNetworkReply *reply);

private:
    // A product photo's copy: the photo's name, its target, its product.
    struct ProductCopy {
        QString name;
        QString target;
        QString product;
    };
    // What the run counts of the order in work's steps; a fresh one for each order.
    struct OrderSteps {
        SortingStep step = SortingStep::Goods;   // the step in work
        int expected = 0;        // pool answers the step in work waits for
        int answered = 0;
        int progressBase = 0;    // the bar's value when the product copies started
        int pendingWrites = 0;   // the order's writes and its barcode still to answer
        int copiesDone = 0;      // the order's copies answered, of
        int copiesTotal = 0;     // all it makes
        QList<ProductCopy> productCopies;   // planned with the order's folders
        SeparateMessage productPlan;     // the product photos not found, the products without photos
        SeparateMessage productReport;   // the product photos the copies did not find
        QJsonArray pictureMarks;         // the picture-info reply's marks, for PhotoMarks
    };

    // The run, order by order (sortingrun.cpp).
    void saveFolderChecked(bool exists);
    // Takes the next ticked order and starts its first step; true when none is left.
    bool startNextOrder();
    // The order in work is done (or given up): counted, and the next one taken.
    void endOrder();
    // Another run holds the order's folder: the order is not sorted.
    void leaveOrderOut(quint64 holder);
    // Ends the run for a failure of the order in work: the order is not
    // counted as sorted and the report names the failure.
    void stopRun(const QString &reason);
    // Nothing more of the order in work goes on: its answers dropped, its
    // barcode and thumbnails let go, its folder's hold given up; with
    // `queued`, the run's queued jobs and its requests too.
    void dropWork(bool queued);
    // Lets go of the order's thumbnail preload without waiting for its reads.
    void dropThumbnails();
    // Starts nothing more: the run ends (end()) once its work in hand has
    // returned. `refusal`: a start refused after all; `over`: every ticked
    // order was taken. Both clear the marks.
    void finish(Refusal refusal = Refusal::None, bool over = false);
    // The last piece of the run's work has returned.
    void workReturned(int start);
    // The run has ended: its outcome set and reported.
    void end();
    // The marks cleared, the counts and the view reset.
    void resetRun();
    // The answers still to come for the order in work are dropped: it was
    // given up, or the following one is taken.
    void dropOrderAnswers();
    // The hold of the order's folder ends through here: its clean-up is the
    // run's work (OrderFolderHold::EndRunner).
    OrderFolderHold::EndRunner holdEnd();
    void removeEmptyFolders(const QString &label, const QString &folder, const std::function<void()> &removal,
                            const std::shared_ptr<void> &inHand);
    // The job's line for an order whose empty product folders are still to go.
    static QString foldersStayLine(const QString &label);
    // The run whose number is `id`, among the program's jobs; null when none.
    static const SortingRun *runNumbered(quint64 id);

    // The pipeline (sortingsteps.cpp).
    void startStep(SortingStep step);
    void stepDone(SortingStep step);
    // What the run does in the step, as doing() says it.
    void sayDoing(SortingStep step);
    // What the order's end would still write or remove, as unrecorded() says it.
    void sayUnrecorded();
    // Goods.
    void postQueryProducts();
    // SaveFolder: the order in work goes into `folder`, or stops the run when it is empty.
    void sortInto(const QString &folder);
    // Plan.
    void startPlan();
    SortingOrderPlan::Input planInput(const SeparateOutputTree &tree) const;
    void planReady(SortingOrderPlan plan);
    // The product copies of the planned order and the report of what they lack.
    void planProductCopies();
    // The copy steps: one job per entry of `batch`, from `from` + entry to
    // `to` + entry; an empty batch is done at once.
    void startCopies(SortingStep step, const QStringList &batch, const QString &from, const QString &to);
    void copyAnswered(const SortingStepResult &result);
    void startProductCopies();
    void productAnswered(const SortingStepResult &result);
    // A copy of the order answered: doing() counts it.
    void copied();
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
    // Runs `write` of `file` (or folder) on the writer pool for the order in
    // work; it returns what it could not write (failed copies, unsaved
    // files), which goes into the order's report when its answer comes. The
    // order waits for the answer.
    void writeOutput(const QString &file, std::function<SeparateMessage()> write);
    // A write or the barcode of the order answered: once the Sheets step is
    // in work and nothing is left to answer, the order is done.
    void outputAnswered();
    // `file` of the order's output could not be written, for `reason`.
    void noteUnsaved(const QString &file, const QString &reason);
    // The finished photos and design images the work sheet lists: those copied.
    QStringList deliveredFinishedPhotos() const;
    QStringList deliveredDesignImages() const;

    // The export (sortingrun.cpp): started once its folder is checked.
    void startExport(const QString &folder);

    // Runs `work` on `pool` as the run's work, inside a call of the run's
    // watch on `folder`; `answer` comes on the run's thread (ShareWork::run).
    // The run's work in hand is held until the answer has been taken.
    template <class Work, class Answer>
    void runOnShare(QThreadPool *pool, const QString &folder, Work work, Answer answer);

    // The label says what the run waits for; empty: nothing.
    void waitFor(const QString &text);
    // The report file proposed for the run.
    QString reportFile() const;
    // The order folder's hold, for a job that writes into it.
    std::shared_ptr<void> keep() const { return m_order.claim; }
    // `made`, handed what it reads of the order in work.
    SeparateThread *job(SeparateThread *made) const;
    // Whether a reply of the run's requests is for the step in work; one
    // that is not goes unread.
    bool awaits(SortingStep step) const;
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
    void changed() { emit viewChanged(); }

    const Rows m_rows;
    QList<OrderInfo> &m_orderList;   // *m_rows
    const SortingVariant m_variant;
    const ShopContext m_shop;
    const Session m_session;
    const quint64 m_id;              // names the run to the order folders it claims
    QThreadPool *m_pool = nullptr;
    QThreadPool *m_writes = nullptr;   // the order's files
    QNetworkAccessManager *m_manager = nullptr;
    SortingExport *m_export = nullptr;
    QString m_saveFolderText;
    Clock m_clock = &QDate::currentDate;
    QDate m_runDate;               // the day the run started
    View m_view;

    Phase m_phase = Phase::Idle;
    int m_start = 0;               // tells the work of a start from a later one's
    // Held by every piece of the run's work under way (and by the run until
    // it finishes); the last holder tells the run, which then ends.
    std::shared_ptr<void> m_inHand;
    // Set when the run is stopped (its window closed): the jobs under way
    // that work photo after photo stop between two, not at the order's end.
    std::shared_ptr<std::atomic_bool> m_stopAsked = std::make_shared<std::atomic_bool>(false);
    Refusal m_refusal = Refusal::None;   // a start refused after all, reported at the end
    QString m_exportReport;

    int m_currentRow = -1;
    int checkOrdersNum = 0;
    int finishOrdersNum = 0;
    SortingReport m_report;        // of this start
    QList<int> m_leftOutRows;      // the rows left out for another run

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

template <class Work, class Answer>
void SortingRun::runOnShare(QThreadPool *pool, const QString &folder, Work work, Answer answer)
{
    ShareWork::run(
            pool, this, std::move(work),
            [answer = std::move(answer), inHand = m_inHand](auto &&...result) mutable {
                answer(std::forward<decltype(result)>(result)...);
            },
            {watch(), folder});
}

#endif // SORTINGRUN_H
