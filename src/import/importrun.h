#ifndef IMPORTRUN_H
#define IMPORTRUN_H

#include "importjob.h"
#include "importordermodel.h"
#include "importorderthread.h"
#include "importstop.h"
#include "n8fileinfo.h"
#include "n8importthread.h"
#include "session.h"
#include "shopcontext.h"

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <memory>

class HttpRequest;

// One batch import run over the orders of the batch import window, without a
// widget: it checks the orders, imports the open ones of one import type one
// after the other, reports every order to the back end ("updatepicpath",
// "saven8path"), follows progress, stops, and lists the orders that did not
// finish. The window words and shows what the signals tell; tests drive the
// run directly.
//
// An order starts here: the run makes its folders and its job (ImportJob:
// the picked files and their names, the folders, the targets, the run's
// stop), records new folders in the order and hands the job to the order's
// ImportOrderThread, which reports each stored file and, once, how the job
// ended. The run then updates the order and tells the window. An N8
// directory's files are copied on a pool of copy tasks of the run's own.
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

    // Checks every order (write test of its server root, its pick of the
    // type) and starts the first one whose import of the type is open.
    StartCheck start(const QList<ImportOrderModel *> &orders, int importType);

    bool isRunning() const { return m_running; }
    int importType() const { return m_importType; }
    QList<ImportOrderModel *> orders() const { return m_orders; }
    // The order whose files are being stored, null between orders (also
    // while the run waits for the back end's answers after its last order).
    ImportOrderModel *orderInWork() const { return m_stage == Stage::None ? nullptr : m_orderInWork; }
    // Files of the order in work stored so far (exact, also after a stop).
    int storedInWork() const { return m_storedInWork; }
    // Orders whose finish report has gone and is not answered yet: whether
    // the back end records them is still open.
    QList<ImportOrderModel *> ordersAwaitingRecord() const;

    // Ends the run for good (its window closes): the order in work stops
    // after the files in work, queued N8 copies are dropped, running ones
    // finish; returns when every worker is done. No signal follows. Another
    // window's import is not touched.
    void stopAndWait();
    // stopAndWait, then tells the back end what the order in work really
    // holds: the report of a finished order, with the counts its folders
    // gained and the videos stored so far. The order stays open. Returns
    // whether a report went out: none when no file was stored (the start
    // report already says so) and none for an N8 copy, whose report would
    // name a directory that is not all there.
    bool stopAndReport();

    // Resets an order for a new import of the type (not while it runs) and
    // tells the back end that its folders are gone.
    void resetForReImport(ImportOrderModel *order, int importType);

    // The order's video folder of a video type, and the report of its list.
    static VideoListing listVideos(ImportOrderModel *order, int importType);
    void sendVideoList(ImportOrderModel *order, int importType, const QString &videofiles,
                       const QString &videopaths);

    // The folder counts of the run, and the count of files of a type already
    // in the order's server folder (kept in the order's selected count).
    static int countJpgFiles(const QString &dir);
    static int countVideoFiles(const QString &dir);
    static void countServerFiles(ImportOrderModel *order, int importType);

signals:
    // The checks passed; the first order starts right after.
    void runStarted();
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

    StartCheck check(const QList<ImportOrderModel *> &orders) const;
    bool writeTestRoot(const QString &root) const;
    bool startNextOrder(int fromRow);
    // An order whose import of the run's type is still to do: its files, or
    // only the report the back end did not take.
    bool isOpen(const ImportOrderModel *order) const;
    void startOrder(int row);
    // The order at `row` could not start: its job was refused.
    void orderNotStarted(int row, const ImportJob::Preparation &prep, const QString &n8Path);
    // Every picked file of the order at `row` is stored.
    void finishOrder(int row, int totalCount);
    // The N8 copy plan of the order at `row`: one copy task per file.
    void startN8Copies(int row, const QList<N8FileInfo> &list, const QString &toDir);
    // The finish report of the order at `row`, counted from `basis` (the
    // folder counts before its import, the clips it stored); the run's end
    // waits for the answer.
    void sendFinishReport(int row, const ImportOrderModel::Unrecorded &basis);
    void finishReportAnswered(const QPointer<ImportOrderModel> &order, int importType,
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
    // The server and backup counts of the type in the order's folders.
    int serverCount(ImportOrderModel *order) const;
    int backupCount(ImportOrderModel *order) const;

    // Videos are reported as picked unless `videoNames` holds a stored name
    // for each of them, or the names are to be taken as given (a stopped order).
    enum class VideoNames { StoredOrPicked, AsGiven };
    // A report during a run is quiet: the run tells its failures at its end.
    enum class Delivery { OverWindow, Quiet };
    HttpRequest *updateFinishInfo(ImportOrderModel *order, int importType, const QString &importype, int picnumber,
                          int picbacknumber, const QStringList &videoNames = QStringList(),
                          VideoNames names = VideoNames::StoredOrPicked,
                          Delivery delivery = Delivery::OverWindow);
    // The names the picked files of the order in work were stored under, in
    // pick order; empty unless every pick is stored, or only the stored ones.
    enum class Stored { All, SoFar };
    QStringList storedNamesInPickOrder(Stored which) const;
    HttpRequest *updateN8Info(ImportOrderModel *order, const QString &n8path);

    QList<ImportOrderModel *> m_orders;
    int m_importType = 1;
    bool m_running = false;
    bool m_closing = false;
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
    QStringList m_unfinishedOrders;
    // What the run counts of the order in work; reset when an order starts.
    struct InWork
    {
        QStringList files;          // the files handed to its thread, in pick order
        QString n8Dir;              // the N8 directory handed to it
        int picCountBefore = 0;     // files of the type in the server folder at the start
        int bakPicCountBefore = 0;  // the same in the backup folder
        int n8Copied = 0;           // N8 copies reported
        int failedFiles = 0;        // files that could not be stored
        int n8Failed = 0;           // N8 copies that failed
        QStringList earlierVideos;  // clips of an earlier import the back end has no record of
    } m_inWork;
    // Each file of the order in work as it is placed (picked path, stored
    // name), recorded on the import thread so it is exact the moment the
    // thread has ended, before its queued reports arrive.
    mutable QMutex m_storedMutex;
    QList<QPair<QString, QString>> m_stored;
    std::atomic<int> m_storedInWork{0};
    // N8 copies run on a pool of the run's own, so a closing window can drop
    // the queued copies, stop the running ones and wait for them.
    QThreadPool m_n8Pool;
    std::shared_ptr<std::atomic<bool>> m_n8Cancelled = std::make_shared<std::atomic<bool>>(false);
};

#endif // IMPORTRUN_H
