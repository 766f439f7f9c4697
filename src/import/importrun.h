#ifndef IMPORTRUN_H
#define IMPORTRUN_H

#include "importcounts.h"
#include "importjob.h"
#include "importn8copy.h"
#include "importorderinwork.h"
#include "importorder.h"
#include "importorderresult.h"
#include "importorderthread.h"
#include "importrunchecks.h"
#include "importrunqueue.h"
#include "importrunreports.h"
#include "importkind.h"
#include "job.h"
#include "session.h"
#include "shopcontext.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

// What a batch import run came to: its job's result.
// Its end: Done, every order the run set out to import has an outcome;
// Refused, the checks of the roots and folders refused the run (nothing was
// imported); Stopped, its window closed, the server's disk is full or a
// folder's name is refused.
struct ImportRunOutcome : JobOutcome
{
    using End = JobEnd;
    // Refused: why, and the orders (or the folder) it names.
    ImportRunChecks::Refusal refusal = ImportRunChecks::Refusal::None;
    QStringList refused;
    // Orders imported and recorded at the back end.
    int finished = 0;
    // Orders not imported: the check's reason for one refused before
    // anything was written, else its files not stored (or none).
    QList<ImportOrderNote> unfinished;
    // Orders imported but not recorded at the back end (it refused their
    // report), and why.
    QList<ImportOrderNote> unrecorded;
    // Orders imported whose report had no answer (the back end may have
    // taken it, or not), and why.
    QList<ImportOrderNote> unanswered;
    // Orders whose count an earlier run still owed and the back end did not
    // take now either, and why (it stays owed).
    QList<ImportOrderNote> owedLeft;
    // What became of each order the run began, in the order they began.
    QList<ImportOrderResult> orders;
};

// One batch import run over the orders of the batch import window, as a job
// of the program: it takes the orders as values at its start, checks them,
// imports the open ones of one import type one after the other, reports
// every order to the back end, follows progress, stops, and says what came
// of each order (ImportOrderResult: as it changes, and in its result). Its
// window attaches it, marks its own orders and rows from those results,
// words what its signals and its result tell, and lets it go when it
// closes; tests drive the run directly.
//
// The run is the sequence of an order's steps; each piece of work it leads
// is a class of its own:
//  - ImportRunChecks: what refuses a run before it starts (the picks here,
//    the roots and folders on the run's pool);
//  - ImportRunQueue: the orders one after the other, and the tally at the end;
//  - ImportOrderInWork: what the order in work was handed and has stored;
//  - ImportOrderThread: the order's file work (folders, stores, counts), as
//    pieces of the run on its file pool, each photo one of them;
//  - ImportN8Copy: the copy tasks of an order's N8 directory;
//  - ImportRunReports: the reports to the back end and their answers.
//
// An order goes: the run describes its job (ImportJob: the picked files and
// their names, the folders to make, the targets, the run's stop and watch)
// and hands it to the order's work, which makes the folders and counts
// what they hold (`prepared`: the run records new folders in the order and
// the back end learns that the order starts), reports each stored file and,
// once, how the job ended and what the folders hold then (`jobDone`). The
// run then updates the order, sends its finish report and tells the window.
// An N8 directory's files are copied by the copy tasks instead.
//
// An order counts as done only once the back end has taken its finish
// report. One it did not take (no answer, a refusal) keeps its files and its
// result says so, with the records a report sent again counts (the window
// keeps them in its order); the run's end waits for every answer and names
// such orders, and a later run, handed the order with it, sends its report
// again, without storing the files again. Every report counts the photos of
// the records it carries (the files runs placed) that are still there,
// never what a folder gained, so a photo another window or program placed
// meanwhile is in its own report, not in this one. What a report will owe
// is kept in the state folder from the order's first placed file
// (OwedReport), until the back end has taken it: a program that ends first
// leaves it there, and it goes at the next sign-in into the shop, or once
// a run has reported the order next time.
//
// The run's steps (Phase) are the job's: Checking (the roots and folders),
// then Importing for each order afresh (its work), Copying (its N8 copies)
// and Answers, where it starts nothing more and ends once every report is
// answered. Every piece of its work is a piece of the job: the checks on
// the run's pool, the order's work and each of its photos, each N8 copy, each report
// to the back end (with the records it owes and their removal). So the run
// ends by itself, done or stopped, once the last of them has returned; an
// answer of an order given up, or of an earlier start, never reaches it.
//
// A stop (the window closes) changes no step: the checks' answer goes
// unread, the order in work stops after the files in work and, once its
// work is back, the back end learns what the order really holds (the
// report of a finished order, with the photos of its record still there
// and the videos stored so far; the order stays open), N8 copies not begun are
// dropped and running ones stop. The reports go on to their answers (or are
// given up, named in the log). A stopped run tells no window any more (its
// window goes as it stops its run): what became of its orders is in its
// result. A full disk stops the whole start in the same way (the stop
// token), the run staying to send its reports.
//
// The roots and folders are on the studio's shares: the run itself, on the
// window's thread, makes no file-system call on them; every piece of its
// work on a share is a call of the job's watch, so that a share that stops
// answering is named (stall()).
//
// Rows are the positions of the orders in the list the run was started with
// (orders()); a result names its order by its folder name, so the window
// finds it wherever its list has it by then. The run holds no order of the
// window: it changes only its own values, and its workers get copies of what
// they need.
//
// A warning that stops the run (diskFull, folderNameRefused) and an order's
// root that cannot be used are signals its window words; without a window
// they are logged.
class ImportRun : public JobOf<ImportRunOutcome>
{
    Q_OBJECT
public:
    // Why a run does not start (see ImportRunChecks).
    using Refusal = ImportRunChecks::Refusal;
    using StartCheck = ImportRunChecks::StartCheck;
    // What a start came to; its refusal is the picks' (the roots' and
    // folders' are the result's).
    using StartAnswer = ::StartAnswer<Refusal>;
    using Outcome = ImportRunOutcome;
    // The roots of an order.
    enum class Root { Server, Backup };
    Q_ENUM(Root)
    // The run's steps (see the class comment); Idle: not running.
    enum class Phase { Idle = -1, Checking, Importing, Copying, Answers };
    Q_ENUM(Phase)

    // A run for `shop`, whose ids the reports carry and whose "yptbcp" the
    // import follows; the reports go out with `session`. Each order's roots
    // are the order's own, kept by its thread, never written into the shop.
    ImportRun(const ShopContext &shop, const Session &session, QObject *parent = nullptr);
    ~ImportRun() override;

    // Checks every order's pick of the type and returns a refusal at once;
    // then the run is on (running, Checking) while its roots and folders are
    // checked on a worker (write test of each server root, the finished
    // folders): either the run ends refused (NoWriteAccess,
    // ProbeNotRemoved, FinishedFolderMissing: nothing was started), or
    // runStarted and the first order whose import of the type is open.
    StartAnswer start(const QList<ImportOrder> &orders, ImportKind importType);
    // The window changed an order of the run that is still waiting (a new
    // pick, a suffix typed): the run imports it as it is now. The order in
    // work and the ones done keep what they had.
    void retake(const ImportOrder &order) { m_queue.retake(order); }

    Phase phase() const { return Phase(stepValue()); }
    bool isChecking() const { return phase() == Phase::Checking; }
    ImportKind importType() const { return m_importType; }
    const QList<ImportOrder> &orders() const { return m_queue.orders(); }
    // The order whose files are being stored, null between orders (also
    // while the run waits for the back end's answers after its last order).
    const ImportOrder *orderInWork() const;
    bool isInWork(const ImportOrder &order) const
    {
        return orderInWork() && orderInWork()->getOrderFolderName() == order.getOrderFolderName();
    }
    // Files of the order in work stored so far (exact, also after a stop).
    int storedInWork() const { return m_inWork.stored(); }
    // Orders (folder names) whose finish report has gone and is not answered
    // yet: whether the back end records them is still open.
    QStringList ordersAwaitingRecord() const { return m_reports->awaitingRecord(); }
    // Those whose count the state folder keeps meanwhile.
    QStringList ordersAwaitingKept() const { return m_reports->awaitingKept(); }

signals:
    // The checks passed; the first order starts right after.
    void runStarted();
    void orderStarted(int row);
    // Files placed (the record's count, as the quit question's), or N8
    // copies made, of the order at `row`.
    void progress(int row, int done, int total);
    // What became of an order changed: its folders are made, it ended, or
    // the back end answered its report.
    void orderResult(const ImportOrderResult &result);
    // The order's server or backup root cannot be used or made. The order
    // is listed as not finished; the run goes on.
    void rootError(ImportRun::Root root);
    void n8TargetFailed(const QString &path);
    // The run stops: the server's disk is full, or the order folder cannot
    // be made (names the file system refuses).
    void diskFull();
    void folderNameRefused();
    // What the order in work owes the back end cannot be kept in `file`
    // (why: `failure`); the run goes on, and the count goes to the back
    // end as long as the program does not end first.
    void countNotKept(const QString &file, const QString &failure);

protected:
    void stopping() override;
    void concluding() override;
    EndLine endLine() const override;

private:
    // Enters `phase`, saying what the run does then.
    void enter(Phase phase);
    // A piece of the run's reports: it goes on after a stop, and its
    // answers are the start's.
    JobPiece report() { return piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run); }
    // The steps of a run.
    void foldersChecked(const StartCheck &check);
    bool startNextOrder(int fromRow);
    void startOrder(int row);
    // The answers of the order's thread (see the class comment).
    void listenTo(ImportOrderThread *thread, const JobPiece &held, int row);
    void orderPrepared(int row, const ImportJob::Preparation &prep, const OrderFolderTree &folders);
    void orderNotStarted(int row, const ImportJob::Preparation &prep);
    void orderJobDone(int row, const ImportOrderThread::Result &result);
    void finishOrder(int row, const ImportOrderThread::Result &result);
    void startN8Copies(int row, const ImportOrderThread::Result &result);
    void n8Copied(N8CopyReport report);
    void n8CopiesBack(int row, const QString &picPath);
    void finishOrderN8(int row, const QString &picPath);
    // `refusal`, when given, says why the order could not start.
    void endOrderWithoutImport(int row, const QString &refusal = QString());
    // No order is in work any more: the next one, or the answers.
    void nextOrder(int fromRow);
    // The back end's answers.
    void finishReportAnswered(const QString &order, ImportKind importType, ImportOrder::Unrecorded basis,
                              const QString &failure);
    // The end.
    bool running() const { return state() == State::Running; }
    // Starts nothing more: the run ends once its reports are answered.
    void toAnswers();
    void stopRun(void (ImportRun::*warning)(), const char *why);
    void closingJobDone(const ImportOrderThread::Result &result);
    void closingAnswered(bool recorded, const QString &order, const QString &reason, bool unanswered);
    // The order in work, and its result, as the run stopped.
    void stopOrderInWork();
    // The order's result changed: the window hears it while the run goes.
    void tell(int row);
    QString nameInWork() const;
    void owedAnswered(const QString &order, const QString &failure);
    // The order in work's record cannot be written: said once per order.
    void nameUnkeptRecord();
    // What the run does now, and what ending the program now would leave
    // unrecorded, for the job's lines.
    void showInWork(int done, int total);
    void showStoredInWork();
    // The row's count of the order in work (progress): the photos placed.
    void tellPlaced(int row, int placed, int total);
    void updateUnrecorded();

    const ShopContext m_shop;
    const QString m_userId;  // who signed in: the records of what the run owes name them
    // The pool of the run's calls on the shares (the checks, the counts of its reports).
    QThreadPool m_pool;
    // The pool an order's files are stored on, side by side, one per core.
    QThreadPool m_files;
    ImportRunReports *const m_reports;
    ImportN8Copy m_n8Copy;
    ImportRunQueue m_queue;
    ImportOrderInWork m_inWork;
    ImportKind m_importType = ImportKind::Finished;
    int m_rowInWork = -1;
    // The count of the order in work last told (progress), -1 for none.
    int m_placedTold = -1;
    bool m_unkeptNamed = false;
};

#endif // IMPORTRUN_H
