#ifndef SORTINGRUN_H
#define SORTINGRUN_H

#include "job.h"
#include "orderdetail.h"
#include "orderinfo.h"
#include "separatemessage.h"
#include "session.h"
#include "shopcontext.h"
#include "sortingorder.h"
#include "sortingorderresult.h"
#include "sortingorderplan.h"
#include "sortingreport.h"
#include "sortingstep.h"
#include "sortingvariant.h"

#include <QDate>
#include <QJsonArray>
#include <QList>
#include <QMetaType>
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
class SortingExport;
class QNetworkAccessManager;
struct BackendReply;
class ThumbnailPreload;

// What a sorting run came to. Done: every ticked order was taken (some may
// have failed: a request the back end refused or did not answer fails its
// order, and the run goes on with the next); Failed: the run could not go
// on (no save folder chosen, a folder of it not made), and the orders it
// did not reach are named; both with the report (empty when there is
// nothing to report), the report file proposed in the dated folder it
// sorted into, what became of each ticked order, and how many orders were
// sorted and how many were not (failed, left out, stopped, not reached). Refused: the check after the start
// found no save folder, or every ticked order sorted already. Stopped: its
// window closed; what became of the orders it took up is in it too. An
// export's report is the export's own, and its counts are of the orders
// exported whole and those that fell short.
struct SortingOutcome : JobOutcome
{
    // Why the run does not sort: its start's answer says the first, which
    // it sees at once; its result the others, found by its first step.
    enum class Refusal {
        None,
        NothingTicked,
        NoSaveFolder,   // the save folder text names no existing folder (an export's: none at all)
        AllSorted       // every ticked order was sorted already by a run that stopped
    };

    Refusal refusal = Refusal::None;
    QString report;
    QString fileName;
    int sortedOrders = 0;
    int failedOrders = 0;
    // The orders taken up, in the order they were, each with what became of it.
    QList<SortingOrderResult> orders;
};
Q_DECLARE_METATYPE(SortingOutcome::Refusal)

// One sorting window's run, a job (Job): a start is handed the window's
// rows as values, as they stand then, and the run takes their ticked orders
// one after the other (but those its window marked as sorted by an earlier
// start whose run did not go to its end) and runs each through the steps
// its tool's SortingVariant lists, in that order (SortingStep: the goods,
// the save folder, the plan, the copies, the work sheet's requests and
// files, the sheets). Each step is declared once, in the run's table
// (orderStep(): what it does, how it starts, how it takes its answers); the
// run walks the list: startStep() starts a step, stepDone() the one after
// it, and the order ends with the last. Each pool job of a step answers
// once, with one SortingStepResult, to stepAnswered(), and a request to its
// reply handler.
// A step of many jobs (the copies) starts them as a group of the job
// (JobGroup), whose join says the step is done once every one has answered;
// the writes of the order's files and its barcode are members of the
// order's output group, started with the order, which the Sheets step closes
// and whose join ends the order. Which copy steps a tool runs, and how each
// request, reply and page looks, is the variant's.
// What the run keeps of the order's steps is its per-order state
// (OrderSteps); what it learns of the order is its SortingOrder. A tool that
// exports instead (the N8 export) hands the run its SortingExport, which
// then is the run's work.
//
// The run tells what became of each order it took up as the order ends
// (orderEnded) and again in its result, keyed by the order
// (SortingOrderResult); its window marks its own rows from these
// (SortingMarks), also the rows of a search made while the run goes. The
// run holds no row, list or model of its window.
//
// The run's own steps (Phase) are the job's: the save folder's check, then
// each order afresh (Sorting: the answers of an order given up never reach
// the next one), or the export; then Finishing, which starts nothing new and
// takes no answer of the orders' work any more. Every piece of the work (a
// request, a pool job, a write, the barcode, the export's worker) is a piece
// of the job: the run ends by itself, whether done, failed or stopped, only
// once every one has returned.
//
// The run is a job of the program, not of its window: the window attaches
// to it, and when the window closes it stops the run and lets it go
// (Job::release). Stopped, the run's queued jobs, writes and requests are
// dropped; the copies and writes under way end, and the run ends once they
// have returned and the order cut off is cleared up (below); the program
// does not end before.
//
// The run owns everything its order produces (the order folder, the marks
// and the finished photos of the work sheet): its jobs are handed copies of
// what they read and send back what they find with their answers, so runs of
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
// The run shows and asks nothing itself: start() returns why it refuses,
// the result says how it ended, and the signals tell what the window must
// say or ask (a failed request, the save folder); the window words them and
// shows the run from its phase, step and progress (SortingRunView), what it
// does through doing() and a share that does not answer through stall().
//
// The roots are shares: the run's thread makes no file-system call on them.
// The save folder's check, the order folder's claim, its output and product
// folders and the listings of its photo folders are one job on the pool
// (SortingOrderPlan) whose answer the order waits for. Every call of the
// sorting on a share runs inside a call of the run's watch (Job::watch), the
// N8 export's orders and copies too.
class SortingRun : public JobOf<SortingOutcome>
{
    Q_OBJECT
public:
    using Refusal = SortingOutcome::Refusal;
    using StartAnswer = ::StartAnswer<Refusal>;

    // The run's steps (Job::enterStep); Idle: not running. While an order
    // goes, its step in work is orderStep().
    enum class Phase {
        Idle = -1,
        CheckingFolder,   // the save folder is checked on the pool
        Sorting,          // an order goes through its steps
        Exporting,        // the tool's export runs
        Finishing         // nothing new starts: it ends once its work in hand has returned
    };
    Q_ENUM(Phase)

    // How far the order in work has come, as the progress bar counts it:
    // nothing before its folders are planned.
    struct Progress {
        int value = 0;
        int maximum = 0;
    };

    // The run's orders and requests use the settings and ids of `shop`, its
    // requests go out with `session`.
    SortingRun(const SortingVariant &variant, const ShopContext &shop, const Session &session,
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

    // The start button in sorting mode, with the window's `rows` as they
    // stand (the run keeps its own copy): started() when the run started.
    // It sorts the ticked rows but those marked `separated`
    // (sorted by an earlier start whose run did not go to its end), and an
    // export is handed them all. The save folder is checked on the pool: a
    // run that started may still end refused (NoSaveFolder, AllSorted: its
    // result says which). An export refuses an empty save folder at once.
    StartAnswer start(const QList<OrderInfo> &rows);
    // The answer to saveFolderNeeded(): the folder chosen, empty when the
    // question was cancelled (the run then stops). Ignored when no question
    // is open.
    void useSaveFolder(const QString &folder);
    // Running or stopping: a start is refused.
    bool isSeparating() const { return isActive(); }
    Phase phase() const { return Phase(stepValue()); }
    // The step of the order in work, while the phase is Sorting.
    SortingStep orderStep() const { return m_steps.step; }
    const Progress &progress() const { return m_progress; }
    // The orders of this start that are over (sorted or not), of those ticked.
    int ordersDone() const;
    int ordersTicked() const;

    // The records of this start's report so far.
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
    // The phase, the order's step, its progress or the orders done changed.
    void progressed();
    // The save folder field is empty: the order in work waits for a folder,
    // given through useSaveFolder(). Asked again for each order.
    void saveFolderNeeded();
    // An order the run took up is over: what became of it.
    void orderEnded(const SortingOrderResult &result);

protected:
    // The window closed: the queued work and requests dropped, the running
    // work ends.
    void stopping() override;
    // The last piece of work has returned: the outcome.
    void concluding() override;
    // An order not sorted whole is left undone: a warning in the log.
    EndLine endLine() const override { return {result().report, result().failedOrders > 0}; }

private:
    // What the run knows of the order in work's steps; a fresh one for each order.
    struct OrderSteps {
        SortingStep step = SortingStep::Goods;   // the step in work
        int progressBase = 0;    // the bar's value when the product copies started
        int copiesDone = 0;      // the order's copies answered, of
        int copiesTotal = 0;     // all it makes
        QList<SortingOrder::ProductCopy> productCopies;   // planned with the order's folders
        SeparateMessage productPlan;     // the product photos not found, the products without photos
        SeparateMessage productReport;   // the product photos the copies did not find
        QJsonArray pictureMarks;         // the picture-info reply's marks, for PhotoMarks
        QPointer<BarcodeDownload> barcode;   // the order's barcode on its way
        // The order's writes and its barcode; closed by the Sheets step, its
        // join ends the order.
        JobGroup output;
    };

    // The run, order by order (sortingrun.cpp).
    void saveFolderChecked(bool exists);
    // Takes the next ticked order and starts its first step; true when none is left.
    bool startNextOrder();
    // The order in work is over, `result` what became of it: told, counted,
    // and the next one taken.
    void endOrder(const SortingOrderResult &result);
    // Another run holds the order's folder: the order is not sorted.
    void leaveOrderOut(quint64 holder);
    // Ends the order in work for a failure of its own (a request): it is not
    // sorted, the report names `reason`, and the run goes on with the next.
    void failOrder(const QString &reason);
    // Ends the run for a failure of the order in work: the order is not
    // counted as sorted and the report names the failure, and the orders
    // not reached why they were not started.
    void stopRun(const QString &reason);
    // The ticked orders after the one in work are not started, for `why`.
    void leaveUnreached(const QString &why);
    // Nothing more of the order in work goes on: its barcode and thumbnails
    // let go, its folder's hold given up.
    void dropOrder();
    // Lets go of the order's thumbnail preload without waiting for its reads.
    void dropThumbnails();
    // Starts nothing more (Finishing): the run ends once its work in hand
    // has returned. `refusal`: a start refused after all.
    void conclude(Refusal refusal = Refusal::None);
    // The hold of the order's folder ends through here: its clean-up is the
    // run's work (OrderFolderHold::EndRunner).
    OrderFolderHold::EndRunner holdEnd();
    void removeEmptyFolders(const QString &label, const QString &folder, const std::function<void()> &removal);
    // The job's line for an order whose empty product folders are still to go.
    static QString foldersStayLine(const QString &label);
    // What would be left undone were the program ended now (Job::unrecorded):
    // the order in work (none: empty), not sorted to its end, and its sheets;
    // its empty product folders (`foldersStay`); and the run's report, which
    // without a window goes to the log once the run has ended.
    void tellUndone(const QString &order, bool foldersStay);
    // The run whose number is `id`, among the program's jobs; null when none.
    static const SortingRun *runNumbered(quint64 id);

    // The pipeline (sortingsteps.cpp). A step of an order as the run knows
    // it, each declared once (orderStep()); the tool's variant lists which
    // run, in their order.
    struct OrderStep {
        SortingStep step;
        const char *doing;   // what doing() says; none: the copies counted
        void (*start)(SortingRun &run);
        // The answer of a pool job of the step; none: it has no pool job.
        void (*answered)(SortingRun &run, SortingStepResult &result);
    };
    static const OrderStep &orderStep(SortingStep step);
    // Starts `step` of the order in work.
    void startStep(SortingStep step);
    // `step` is over: the next step of the tool's list starts, or the order ends.
    void stepDone(SortingStep step);
    // The one answer of each pool job of the order's steps.
    void stepAnswered(SortingStepResult result);
    // A pool job's way to answer, as a piece of the order's work, or as
    // a member of `group`.
    JobAnswer<SortingStepResult> stepAnswer() { return answerTo<SortingStepResult>(&SortingRun::stepAnswered); }
    JobAnswer<SortingStepResult> stepAnswer(const JobGroup &group)
    {
        return JobAnswer<SortingStepResult>(group.piece(), this, &SortingRun::stepAnswered);
    }
    // What the run does in the step, as doing() says it.
    void sayDoing(SortingStep step);
    // Goods.
    void queryProductsCallBack(const BackendReply &r);
    // SaveFolder: the order in work goes into `folder`, or stops the run when it is empty.
    void sortInto(const QString &folder);
    // Plan.
    void startPlan();
    void planReady(SortingOrderPlan plan);
    // The copy steps: one job per entry of `batch`, from `from` + entry to
    // `to` + entry, a group done when every one has answered.
    void startCopies(SortingStep step, const QStringList &batch, const QString &from, const QString &to);
    void startProductCopies();
    // A copy of the order answered: the bar and doing() count it.
    void copyAnswered(const SortingStepResult &result);
    void productAnswered(const SortingStepResult &result);
    void productsDone();

    // The work sheet's steps (sortingworksheet.cpp).
    // PictureInfo: the barcode's download starts, a member of the order's
    // output, and the picture-info request goes out.
    void startPictureInfo();
    void queryPicInfoCallBack(const BackendReply &r);
    void queryOrderInfoCallBack(const BackendReply &r);
    void barcodeFinished(bool ok, const QString &failure);
    // Runs `write` of `file` (or folder) on the writer pool for the order in
    // work, a member of its output group; it returns what it could not write
    // (failed copies, unsaved files), which goes into the order's report
    // when its answer comes.
    void writeOutput(const QString &file, std::function<SeparateMessage()> write);

    // The report file proposed for the run.
    QString reportFile() const;
    // What a reply of the run's requests that cannot be used does: on a
    // network error (no answer in time among them), a body that is no JSON
    // object or a failing "code" the order in work fails, named by `what`
    // it asked and why. True when the reply is accepted.
    bool acceptedOrFailed(const BackendReply &r, const QString &what);
    // Posts a request of the order in work, logged as "<label> Url:" and
    // "<label> Paras:"; `handler` takes its reply.
    void post(const char *label, const QString &url, const QByteArray &body,
              void (SortingRun::*handler)(const BackendReply &));
    // The progress bar: `by` steps further.
    void advance(int by = 1);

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

    QList<OrderInfo> m_orders;     // the rows this start was handed
    int m_current = -1;            // the order in work, of m_orders
    Progress m_progress;           // of the order in work
    SortingReport m_report;        // of this start

    SortingOrder m_order;
    OrderSteps m_steps;            // of the order in work
    QString m_saveFolder;          // the save folder of the order in work (of this start), ending with a separator

    OrderDetail m_detail;          // the order-detail reply's texts, some kept from order to order
    // The order's work-sheet thumbnails, read while its photos are copied.
    std::shared_ptr<ThumbnailPreload> m_thumbnails;
};

#endif // SORTINGRUN_H
