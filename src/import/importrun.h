#ifndef IMPORTRUN_H
#define IMPORTRUN_H

#include "importcounts.h"
#include "importjob.h"
#include "importordermodel.h"
#include "importreport.h"
#include "importorderthread.h"
#include "importstop.h"
#include "importtype.h"
#include "n8fileinfo.h"
#include "n8importthread.h"
#include "session.h"
#include "shopcontext.h"
#include "windowrelay.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class HttpRequest;

// One batch import run over the orders of the batch import window, without a
// widget: it checks the orders, imports the open ones of one import type one
// after the other, reports every order to the back end ("updatepicpath",
// "saven8path"), follows progress, stops, and lists the orders that did not
// finish. The window words and shows what the signals tell; tests drive the
// run directly.
//
// The roots and folders are on the studio's shares: the run itself, on the
// window's thread, makes no file-system call on them. Its checks before a
// run and its counts go to a pool and come back as answers; the rest is
// the order's thread's.
//
// An order starts here: the run describes its job (ImportJob: the picked
// files and their names, the folders to make, the targets, the run's stop)
// and hands it to the order's ImportOrderThread, which makes the folders
// and counts what they hold (`prepared`: the run records new folders in the
// order and tells the back end that the order starts), reports each stored
// file and, once, how the job ended and what the folders hold then. The run
// then updates the order and tells the window. An N8 directory's files are
// copied on a pool of copy tasks of the run's own.
//
// An order counts as done only once the back end has taken its finish
// report. One it did not take (no answer, a refusal) keeps its files and is
// marked unrecorded in its model; the run's end waits for every answer and
// names such orders, and a later run sends their report again, recounting
// the folders, without storing the files again.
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
    // Why a run does not start.
    enum class Refusal {
        None,
        NothingToImport,        // no orders, or none with an open import of the type
        NoWriteAccess,          // a server photo root cannot be written
        NoPhotosPicked,
        NoVideosPicked,
        NoN8FolderPicked,
        FinishedFolderMissing   // orders whose known folder lacks "成品/" (see `orders`)
    };
    Q_ENUM(Refusal)
    struct StartCheck
    {
        Refusal refusal = Refusal::None;
        QStringList orders;  // folder names of the orders concerned
    };

    // What an order's video folder holds, for the video list report.
    struct VideoListing
    {
        enum Status { NoOrderFolder, FolderMissing, Listed } status = NoOrderFolder;
        QString folder;      // the order's video folder of the type, ending in "/"
        QStringList names;   // its plain files, as the file system lists them
        QStringList paths;   // their absolute paths
    };

    // A run for `shop`, whose ids the reports carry and whose "yptbcp" the
    // import follows; the reports go out with `session`. Each order's roots
    // are the order's own, kept by its thread, never written into the shop.
    ImportRun(const ShopContext &shop, const Session &session, QObject *parent = nullptr);
    ~ImportRun() override;

    // The window whose run this is: a report the back end cannot be reached
    // for is told over it.
    void setWindow(QWidget *window) { m_window = window; }

    // Checks every order's pick of the type and returns a refusal at once;
    // then the run is on (isRunning) while its roots and folders are checked
    // on a worker (write test of each server root, the finished folders):
    // either startRefused follows (NoWriteAccess, FinishedFolderMissing: no
    // run was started), or runStarted and the first order whose import of
    // the type is open.
    StartCheck start(const QList<ImportOrderModel *> &orders, ImportTypeEnum importType);
    // Between start() and runStarted or startRefused.
    bool isChecking() const { return m_checking; }

    bool isRunning() const { return m_running; }
    ImportTypeEnum importType() const { return m_importType; }
    QList<ImportOrderModel *> orders() const { return m_orders; }
    // The order whose files are being stored, null between orders (also
    // while the run waits for the back end's answers after its last order).
    ImportOrderModel *orderInWork() const { return m_stage == Stage::None ? nullptr : m_orderInWork; }
    // Files of the order in work stored so far (exact, also after a stop).
    int storedInWork() const { return m_record->count; }
    // Orders whose finish report has gone and is not answered yet: whether
    // the back end records them is still open.
    QList<ImportOrderModel *> ordersAwaitingRecord() const;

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
    void resetForReImport(ImportOrderModel *order, ImportTypeEnum importType);

    // The order's video folder of a video type, and the report of its list.
    // (A call on the share: for a worker.)
    static VideoListing listVideos(ImportOrderModel *order, ImportTypeEnum importType);
    static VideoListing listVideos(const QString &orderFolder, ImportTypeEnum importType);
    void sendVideoList(ImportOrderModel *order, ImportTypeEnum importType, const QString &videofiles,
                       const QString &videopaths);

    // The folder counts of the run, and the count of files of a type already
    // in the order's server folder (kept in the order's selected count).
    // (Each is a call on the share: for a worker.)
    static int countJpgFiles(const QString &dir);
    static int countVideoFiles(const QString &dir);
    static void countServerFiles(ImportOrderModel *order, ImportTypeEnum importType);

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
    // The order's roots cannot be used or made: 1 server root, 2 backup
    // root. The order is listed as not finished; the run goes on.
    void rootError(int code);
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

private slots:
    void importProgressSlot(ushort imgCount, ushort totalCount);
    // How the job of the order in work ended.
    void orderJobDone(ImportOrderThread::Result result);
    void httpUploadOrderInfoJson(QJsonObject infoJson);
    void httpUploadN8InfoJson(QJsonObject infoJson);
    void httpUploadVideoListJson(QJsonObject infoJson);

private:
    enum class Stage { None, Importing, Copying };

    const ShopContext m_shop;
    const Session m_session;

    StartCheck checkPicks(const QList<ImportOrderModel *> &orders) const;
    // The roots and folders of the run's orders, on a worker.
    static StartCheck checkFolders(const QStringList &roots, const QStringList &orderFolders,
                                   const QStringList &names, ImportTypeEnum importType);
    void foldersChecked(const StartCheck &check);
    static bool writeTestRoot(const QString &root);
    // Runs `work` on the pool for the share, then `answer` with its result
    // on this run's thread, through the window's relay when there is a
    // window; no answer reaches a run or a window that went.
    template <class Work, class Answer>
    void offThread(Work work, Answer answer);
    static QThreadPool *sharePool();
    void orderPrepared(ImportJob::Preparation prep, OrderFolderTree folders, int serverBefore, int backupBefore);
    void closingJobDone(const ImportOrderThread::Result &result);
    void closingAnswered(const QString &failure);
    // An imported order the back end has no record of: its folders are
    // counted, then its report goes again.
    void reportAgain(int row);
    bool startNextOrder(int fromRow);
    // An order whose import of the run's type is still to do: its files, or
    // only the report the back end did not take.
    bool isOpen(const ImportOrderModel *order) const;
    void startOrder(int row);
    // The order at `row` could not start: its job was refused.
    void orderNotStarted(int row, const ImportJob::Preparation &prep, const QString &n8Path);
    // Every picked file of the order at `row` is stored.
    void finishOrder(int row, const ImportOrderThread::Result &result);
    // The N8 copy plan of the order at `row`: one copy task per file.
    void startN8Copies(int row, const ImportOrderThread::Result &result);
    // The finish report of the order at `row`, counted from `basis` (the
    // folder counts before its import, the clips it stored) to `now` (what
    // the folders hold now); the run's end waits for the answer.
    void sendFinishReport(int row, const ImportOrderModel::Unrecorded &basis, const ImportCounts::Counts &now);
    void awaitFinishAnswer(const QPointer<ImportOrderModel> &guard, ImportTypeEnum importType,
                           const ImportOrderModel::Unrecorded &basis, HttpRequest *request);
    // What the back end's answer to a finish report refuses; empty when it took it.
    static QString refusalOf(const QJsonObject &reply);
    void finishReportAnswered(const QPointer<ImportOrderModel> &order, ImportTypeEnum importType,
                              ImportOrderModel::Unrecorded basis, const QString &failure);
    void finishOrderN8(int row, const QString &picPath);
    // `refusal`, when given, says why the order could not start.
    void endOrderWithoutImport(int row, const QString &refusal = QString());
    void n8CopyReported(int row, int totalCount, const QString &toDir);
    void checkRunEnd();
    void stopRun(void (ImportRun::*warning)());
    void endOfRun();
    int rowOfSender() const;
    bool validRow(int row) const { return row >= 0 && row < m_orders.size(); }

    // Videos are reported as picked unless `videoNames` holds a stored name
    // for each of them, or the names are to be taken as given (a stopped order).
    enum class VideoNames { StoredOrPicked, AsGiven };
    // A report during a run is quiet: the run tells its failures at its end.
    enum class Delivery { OverWindow, Quiet };
    HttpRequest *updateFinishInfo(ImportOrderModel *order, ImportTypeEnum importType, const QString &importype, int picnumber,
                          int picbacknumber, const QStringList &videoNames = QStringList(),
                          VideoNames names = VideoNames::StoredOrPicked,
                          Delivery delivery = Delivery::OverWindow);
    HttpRequest *updateFinishInfo(ImportReport::PicPathOrder report, ImportTypeEnum importType, const QString &importype,
                                  int picnumber, int picbacknumber, const QStringList &videoNames, VideoNames names,
                                  Delivery delivery);
    // The names the picked files of the order in work were stored under, in
    // pick order; empty unless every pick is stored, or only the stored ones.
    enum class Stored { All, SoFar };
    QStringList storedNamesInPickOrder(Stored which) const;
    HttpRequest *updateN8Info(ImportOrderModel *order, const QString &n8path);

    QList<ImportOrderModel *> m_orders;
    ImportTypeEnum m_importType = ImportFine;
    bool m_running = false;
    bool m_checking = false;
    bool m_closing = false;
    // A closing run's report of its order in work: the order (gone with the
    // window once the run outlives it), what the report says of it, and
    // whether the run deletes itself once it is answered.
    struct Closing
    {
        bool waiting = false;      // closingReported is still to come
        QPointer<ImportOrderModel> order;
        QString name;
        ImportReport::PicPathOrder report;
        ImportOrderModel::Unrecorded basis;
        bool orphan = false;
    } m_closingReport;
    Stage m_stage = Stage::None;
    ImportOrderModel *m_orderInWork = nullptr;
    QPointer<ImportOrderThread> m_importThread;
    QPointer<QWidget> m_window;
    QSharedPointer<ImportStop> m_stop;
    // Orders of the run imported (or only reported again), in finishing order.
    QList<ImportOrderModel *> m_finishedOrders;
    quint16 m_ordersToImport = 0;
    // The orders of finish reports sent and not answered yet (also of an
    // earlier run), one entry per report.
    QList<QPointer<ImportOrderModel>> m_unansweredReports;
    // The start report of the order last started, until it is answered or
    // given up: that order's finish report waits for it.
    QPointer<HttpRequest> m_startReport;
    const ImportOrderModel *m_startReportOrder = nullptr;
    // Finish reports waiting for that answer; a run that goes first sends
    // them unanswered rather than not at all.
    struct WaitingFinish
    {
        QPointer<ImportOrderModel> order;
        ImportTypeEnum importType;
        ImportOrderModel::Unrecorded basis;
        std::function<HttpRequest *()> send;
    };
    QList<WaitingFinish> m_afterStartReport;
    QStringList m_unfinishedOrders;
    // What the run counts of the order in work; reset when an order starts.
    struct InWork
    {
        QStringList files;          // the files handed to its thread, in pick order
        QString n8Dir;              // the N8 directory handed to it
        QString n8Path;             // its N8 target root
        int picCountBefore = 0;     // files of the type in the server folder at the start
        int bakPicCountBefore = 0;  // the same in the backup folder
        int n8Copied = 0;           // N8 copies reported
        int failedFiles = 0;        // files that could not be stored
        int n8Failed = 0;           // N8 copies that failed
        QStringList earlierVideos;  // clips of an earlier import the back end has no record of
    } m_inWork;
    // Each file of the order in work as it is placed (picked path, stored
    // name), recorded on the import thread so it is exact the moment the
    // thread has ended, before its queued reports arrive. Shared with the
    // thread, which may outlive the run.
    struct StoredRecord
    {
        QMutex mutex;
        QList<QPair<QString, QString>> stored;
        std::atomic<int> count{0};
    };
    std::shared_ptr<StoredRecord> m_record = std::make_shared<StoredRecord>();
    // N8 copies run on a pool of the run's own, so a closing window can drop
    // the queued copies and stop the running ones (the pool goes once they
    // have ended, also after the run).
    QThreadPool *m_n8Pool = nullptr;
    std::shared_ptr<std::atomic<bool>> m_n8Cancelled = std::make_shared<std::atomic<bool>>(false);
};

template <class Work, class Answer>
void ImportRun::offThread(Work work, Answer answer)
{
    const std::shared_ptr<WindowRelay> relay = m_window ? WindowRelay::of(m_window) : nullptr;
    const QPointer<ImportRun> self(this);
    sharePool()->start([relay, self, work = std::move(work), answer = std::move(answer)]() mutable {
        auto result = work();
        auto deliver = [self, answer, result]() mutable {
            if (self)
                answer(std::move(result));
        };
        if (relay)
            relay->post(deliver);
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), deliver, Qt::QueuedConnection);
    });
}

#endif // IMPORTRUN_H
