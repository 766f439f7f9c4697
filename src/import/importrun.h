#ifndef IMPORTRUN_H
#define IMPORTRUN_H

#include "importcounts.h"
#include "importjob.h"
#include "importn8copy.h"
#include "importorderinwork.h"
#include "importordermodel.h"
#include "importorderthread.h"
#include "importrunchecks.h"
#include "importrunqueue.h"
#include "importrunreports.h"
#include "importstop.h"
#include "importkind.h"
#include "n8importthread.h"
#include "session.h"
#include "shopcontext.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>
#include <QWidget>

// One batch import run over the orders of the batch import window, without a
// widget: it checks the orders, imports the open ones of one import type one
// after the other, reports every order to the back end, follows progress,
// stops, and lists the orders that did not finish. The window words and
// shows what the signals tell; tests drive the run directly.
//
// The run is the sequence of an order's steps; each piece of work it leads
// is a class of its own:
//  - ImportRunChecks: what refuses a run before it starts (the picks here,
//    the roots and folders on a worker);
//  - ImportRunQueue: the orders one after the other, and the tally at the end;
//  - ImportOrderInWork: what the order in work was handed and has stored;
//  - ImportOrderThread: the order's file work (folders, stores, counts);
//  - ImportN8Copy: the copy tasks of an order's N8 directory;
//  - ImportRunReports: the reports to the back end and their answers.
//
// An order goes: the run describes its job (ImportJob: the picked files and
// their names, the folders to make, the targets, the run's stop) and hands it
// to the order's thread, which makes the folders and counts what they hold
// (`prepared`: the run records new folders in the order and the back end
// learns that the order starts), reports each stored file and, once, how the
// job ended and what the folders hold then (`jobDone`). The run then updates
// the order, sends its finish report and tells the window. An N8 directory's
// files are copied by the copy tasks instead.
//
// An order counts as done only once the back end has taken its finish
// report. One it did not take (no answer, a refusal) keeps its files and is
// marked unrecorded in its model; the run's end waits for every answer and
// names such orders, and a later run sends their report again, recounting
// the folders, without storing the files again.
//
// How its workers answer: the order's thread is an object of its own on
// another thread and answers by its signals, over Qt queued connections
// with the run as the context (a run that goes takes its connections with
// it; the thread ends on its own). The checks and recounts on the share
// answer through the window's relay (ImportRunShareWork), the N8 copy tasks
// through the run's relay (RelayTo<N8CopyReceiver>), the back end through
// ImportRunReports (see there).
//
// The roots and folders are on the studio's shares: the run itself, on the
// window's thread, makes no file-system call on them.
//
// Rows are the positions of the orders in the list the run was started with
// (the window's table rows: the window only appends orders while a run goes).
// The run reads and updates the order models on the GUI thread only; its
// workers get copies of what they need.
//
// A warning that ends the run (diskFull, folderNameRefused) is shown by the
// window while it handles the signal; the run lifts its stop and ends once
// the handler returns.
class ImportRun : public QObject, public N8CopyReceiver
{
    Q_OBJECT
public:
    // Why a run does not start (see ImportRunChecks).
    using Refusal = ImportRunChecks::Refusal;
    using StartCheck = ImportRunChecks::StartCheck;
    // What an order's video folder holds, for the video list report.
    using VideoListing = ImportRunReports::VideoListing;
    // The roots of an order.
    enum class Root { Server, Backup };
    Q_ENUM(Root)

    // A run for `shop`, whose ids the reports carry and whose "yptbcp" the
    // import follows; the reports go out with `session`. Each order's roots
    // are the order's own, kept by its thread, never written into the shop.
    ImportRun(const ShopContext &shop, const Session &session, QObject *parent = nullptr);
    ~ImportRun() override;

    // The window whose run this is: a report the back end cannot be reached
    // for is told over it, and the answers of the share go through its relay.
    void setWindow(QWidget *window);

    // Checks every order's pick of the type and returns a refusal at once;
    // then the run is on (isRunning) while its roots and folders are checked
    // on a worker (write test of each server root, the finished folders):
    // either startRefused follows (NoWriteAccess, ProbeNotRemoved,
    // FinishedFolderMissing: no run was started), or runStarted and the
    // first order whose import of the type is open.
    StartCheck start(const QList<ImportOrderModel *> &orders, ImportKind importType);
    // Between start() and runStarted or startRefused.
    bool isChecking() const { return m_checking; }

    bool isRunning() const { return m_running; }
    ImportKind importType() const { return m_importType; }
    QList<ImportOrderModel *> orders() const { return m_queue.orders(); }
    // The order whose files are being stored, null between orders (also
    // while the run waits for the back end's answers after its last order).
    ImportOrderModel *orderInWork() const { return m_stage == Stage::None ? nullptr : m_orderInWork; }
    // Files of the order in work stored so far (exact, also after a stop).
    int storedInWork() const { return m_inWork.stored(); }
    // Orders whose finish report has gone and is not answered yet: whether
    // the back end records them is still open.
    QList<ImportOrderModel *> ordersAwaitingRecord() const { return m_reports->awaitingRecord(); }

    // Ends the run for good and returns when every worker is done (which a
    // share that stopped answering may hold up: for a caller that is no
    // window). The order in work stops after the files in work, queued N8
    // copies are dropped, running ones finish. No signal follows. Another
    // window's import is not touched.
    void stopAndWait();
    // Ends the run for good as its window closes, without waiting on the
    // share: the order in work stops after the files in work, N8 copies as
    // in stopAndWait. Once the order's thread has ended, the back end learns
    // what the order in work really holds: the report of a finished order,
    // with the counts its folders gained and the videos stored so far; the
    // order stays open. closingReported then tells whether the back end
    // recorded it; when it did not, the order is marked unrecorded (a new
    // run sends the report again). No report goes when no file was stored
    // (the start report already says so) nor for an N8 copy, whose report
    // would name a directory that is not all there. Returns whether
    // closingReported is to come; no other signal follows.
    bool stopForClose();
    // The window goes: a closing report still to come is sent and waited
    // for by the run on its own, which then deletes itself; the window's
    // orders are not touched any more. Otherwise the run goes with the window.
    void outliveWindow();

    // Resets an order for a new import of the type (not while it runs) and
    // tells the back end that its folders are gone.
    void resetForReImport(ImportOrderModel *order, ImportKind importType);

    // The order's video folder of a video type, and the report of its list.
    // (A call on the share: for a worker.)
    static VideoListing listVideos(const QString &orderFolder, ImportKind importType);
    void sendVideoList(ImportOrderModel *order, ImportKind importType, const QString &videofiles,
                       const QString &videopaths);

signals:
    // The checks passed; the first order starts right after.
    void runStarted();
    // The checks of the roots and folders refused the run (see start()).
    void startRefused(ImportRun::Refusal refusal, const QStringList &orders);
    // The order's thread of a closing run (stopForClose) has ended; its
    // report, if any, goes now.
    void closingStopped();
    // The report of a closing run (stopForClose): whether the back end
    // recorded it (also when nothing needed reporting).
    void closingReported(bool recorded, const QString &order, const QString &reason);
    void orderStarted(int row);
    // Files stored (or N8 copies made) of the order at `row`.
    void progress(int row, int done, int total);
    // The order at `row` is imported; its counts and flag are updated.
    void orderImported(int row);
    // The order's server or backup root cannot be used or made. The order
    // is listed as not finished; the run goes on.
    void rootError(ImportRun::Root root);
    void n8TargetFailed(const QString &path);
    // The run stops: the server's disk is full, or the order folder cannot
    // be made (names the file system refuses).
    void diskFull();
    void folderNameRefused();
    // Every order of the run has an outcome: `finished` imported and recorded
    // at the back end; `unfinished` listed as "<folder name>",
    // "<folder name>（n个文件未能导入）" or, for an order refused before
    // anything was written, "<folder name>（<reason>）"; `unrecorded` imported
    // but not recorded, as "<folder name>（<why>）".
    void allDone(int finished, const QStringList &unfinished, const QStringList &unrecorded);
    // The back end did not take the finish report of the order at `row`:
    // its files are there, the back end has no record (see the order model).
    void orderUnrecorded(int row);
    // The run is over (after allDone or a stop); the controls may unlock.
    void runEnded();
    // The back end's answer to a video list report ("message").
    void videoListAnswered(const QString &message);

public:
    // Reports of the N8 copy tasks.
    void importCopyN8ProgressSlot(int row, int currentCount, int totalCount, QString toDir) override;
    void importCopyN8FailedSlot(int row, int currentCount, int totalCount, QString toDir, QString sourcePath) override;
    void slt_n8threadmsg(QString str) override;

private:
    enum class Stage { None, Importing, Copying };

    // The steps of a run.
    void foldersChecked(const StartCheck &check);
    bool startNextOrder(int fromRow);
    void startOrder(int row);
    // The answers of the order's thread (see the class comment).
    void wireOrderThread(ImportOrderThread *thread, int row);
    // The run goes on and the order at `row` is the one whose files are stored.
    bool importing(int row) const;
    void orderPrepared(int row, const ImportJob::Preparation &prep, const OrderFolderTree &folders, int serverBefore,
                       int backupBefore);
    void orderNotStarted(int row, const ImportJob::Preparation &prep);
    void orderJobDone(int row, const ImportOrderThread::Result &result);
    void finishOrder(int row, const ImportOrderThread::Result &result);
    void startN8Copies(int row, const ImportOrderThread::Result &result);
    void n8CopyReported(int row, int totalCount, const QString &toDir, bool stored);
    void finishOrderN8(int row, const QString &picPath);
    // `refusal`, when given, says why the order could not start.
    void endOrderWithoutImport(int row, const QString &refusal = QString());
    // The back end's answers.
    void finishReportAnswered(const QPointer<ImportOrderModel> &order, ImportKind importType,
                              ImportOrderModel::Unrecorded basis, const QString &failure);
    void recounted(const QPointer<ImportOrderModel> &order, ImportKind importType,
                   const ImportCounts::Counts &now);
    // The end.
    void checkRunEnd();
    void stopRun(void (ImportRun::*warning)());
    void endOfRun();
    void closingJobDone(const ImportOrderThread::Result &result);
    void closingAnswered(bool recorded, const QString &order, const QString &reason);

    const ShopContext m_shop;
    ImportRunReports *const m_reports;
    ImportRunQueue m_queue;
    ImportN8Copy m_n8Copy;
    ImportOrderInWork m_inWork;
    ImportKind m_importType = ImportKind::Finished;
    bool m_running = false;
    bool m_checking = false;
    bool m_closing = false;
    // A closing run that outlives its window: it deletes itself once its
    // report is answered.
    bool m_orphan = false;
    Stage m_stage = Stage::None;
    ImportOrderModel *m_orderInWork = nullptr;
    QPointer<ImportOrderThread> m_importThread;
    QPointer<QWidget> m_window;
    QSharedPointer<ImportStop> m_stop;
};

#endif // IMPORTRUN_H
