#ifndef ORDERPHOTODELETER_H
#define ORDERPHOTODELETER_H

#include "orderinfo.h"
#include "session.h"
#include "shopcontext.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QWidget;

// Removes the photo folders of the ticked orders of a result table, one
// OrderFolderThread per folder, all at once, and logs every removed
// folder at the back end ("order_photo_del"). Every tool that deletes order
// photos uses it.
//
// One deleter serves one run. It belongs to no window: it deletes itself once
// its threads have ended and its log requests are answered, so folders that
// are removed after the window that started the run has closed are still
// counted and logged. Windows follow a run through its signals only. When
// the program's last window closes, the program waits for the runs still
// going (runsInProgress) while they move on (progressSoFar), not for a run
// stuck on a share.
//
// Before any thread starts, every ticked order's folder is checked: an empty,
// relative or root path, a path outside the photo roots of the shop the run
// is for and the order's own store roots, a folder that is one of those roots
// or holds one, a month or day folder of a root, a folder that does not
// exist, or a folder that another order of the run or another running
// deletion already removes (the same folder, or one inside or around it)
// gets no thread. The folder is judged as its path reads on Windows (the
// trailing dots and blanks of each level dropped) and again where it really
// lies on disk, links resolved. Only usable roots count (SafePath: share and
// drive roots among them, which hold their folders by whole levels): an
// order with none gets no thread either.
// The end message lists those orders with the reason. A link in an order
// folder goes as a link: the files it leads to stay.
//
// The order folders lie on the photo servers' shares: every check is a call
// on a share, which may take long or not answer at all. A window's run
// (startDelLater) checks them on a pool and starts when the plan is back, so
// the window goes on answering and can be closed meanwhile.
class OrderPhotoDeleter : public QObject
{
    Q_OBJECT
public:
    // A ticked order that gets no thread, and why.
    struct Skipped
    {
        QString order;   // the order's booking number, else its id
        QString path;    // the folder path as the back end named it
        QString reason;
    };

    // Which ticked orders a run deletes.
    struct Plan
    {
        QList<OrderInfo> toDelete;   // one per folder, in list order
        QStringList folderKeys;      // the resolved folder of each, same order
        QList<Skipped> skipped;
    };

    // A run for `shop`: its photo roots bound what may be removed, its ids
    // go with the logs, which `session` sends.
    OrderPhotoDeleter(const ShopContext &shop, const Session &session, QObject *parent = nullptr);
    ~OrderPhotoDeleter() override;

    // The window that started the run: its messages are shown over it. Once
    // that window is closed or gone they go to the log only, as a box
    // without a window could end up behind the other windows, modal and out
    // of reach.
    void setWindow(QWidget *window);

    // Checks the ticked orders and starts one thread per folder to remove.
    // Returns the number of folders in work; with none, tells the user, and
    // the deleter deletes itself. Only the first call starts a run. The
    // checks run on the calling thread: not for a window's thread.
    int startDel(const QList<OrderInfo> &orders);

    // Asked with the plan on this object's thread before anything is removed.
    using Confirm = std::function<bool(const Plan &)>;
    // As startDel, with the checks on a pool: planning() now, then, once the
    // plan is back, the run starts as startDel starts it. `confirm`, when
    // given, is asked first while the window is still open; when it says no,
    // or the window has closed meanwhile, nothing is removed, declined() is
    // sent and the deleter deletes itself. Only the first call starts a run.
    void startDelLater(const QList<OrderInfo> &orders, Confirm confirm = Confirm());

    // Runs that still check, remove or log folders, across all windows. The
    // program gives them a few seconds when it ends.
    static int runsInProgress() { return s_runs; }
    // Moves on while the running deletions do (a folder listed, an entry
    // removed, a folder reported, a log answered): the program waits for runs that
    // move, not for one stuck on a share.
    static quint64 progressSoFar();

    // A thread removed an order's folder: log it (as the back end named the
    // folder), count it, end the run when every folder is gone.
    void updatedata(QString mOrderid, QString deleteDir);
    // Posts the log of one removed folder.
    void submitDeleteMessage(QString orderId, QString path);

    static QByteArray deleteMessageBody(const Session &session, const ShopContext &shop, const QString &orderId,
                                        const QString &path);

    // Why this order folder may not be removed; empty when it may be.
    static QString unsafeReason(const QString &orderPath, const QStringList &photoRoots);

    // The ticked orders of `orders` that a run removes, and those it leaves.
    // `inWork` holds the folders that running deletions already remove.
    static Plan plan(const QList<OrderInfo> &orders, const QStringList &photoRoots,
                     const QSet<QString> &inWork = QSet<QString>());
    // The plan of a run for `shop` started now: the shop's photo roots and
    // the folders that running deletions already remove.
    static Plan currentPlan(const QList<OrderInfo> &orders, const ShopContext &shop);

    // The folders are being checked (startDelLater): no question asked yet,
    // nothing removed.
    bool isPlanning() const { return m_planning; }

    int checkOrdersNum() const { return m_checkOrdersNum; }
    int deletenum() const { return m_deletenum; }
    QList<Skipped> skipped() const { return m_skipped; }

signals:
    // The folders are being checked (startDelLater).
    void planning();
    // The confirmation said no (or its window had gone): nothing was removed.
    void declined();
    // The run has started with this many folders to remove.
    void runStarted(int checkOrdersNum);
    // No ticked order had a folder that may be removed; no thread started.
    void nothingToDelete();
    void progressChanged(int deletenum, int checkOrdersNum);
    // The run is over (as runEnded), sent before its end message is shown:
    // what the window shows beside the message is the end, not the work.
    // True when every ticked order's folder went: none was left, none refused.
    void runEnding(bool everyOrderDeleted);
    // The run is over: every folder removed (true), or every thread ended
    // with some folders left (false). Sent after the end message was closed.
    void runEnded(bool allRemoved);

private slots:
    void submitDeleteMessageCallBack(QNetworkReply *reply);
    void workerFinished();

private:
    // Starts the run of `plan` (checked a moment ago): returns the number of
    // folders in work, as startDel.
    int startPlanned(Plan plan);
    void planned(const Plan &plan, const Confirm &confirm);
    void finishRun(bool allRemoved);
    // The window that started the run is still open (or the run has none).
    bool windowOpen() const;
    void tell(const QString &title, const QString &text);
    void releaseWhenIdle();
    QString skippedText() const;

    const ShopContext m_shop;
    const Session m_session;
    QPointer<QWidget> m_window;
    bool m_hasWindow = false;
    QNetworkAccessManager *m_manager = nullptr;
    QList<Skipped> m_skipped;
    QStringList m_folderKeys;                 // folders this run holds in the shared set
    QList<OrderInfo> m_inWork;                // counted orders whose folder is not removed yet
    int m_checkOrdersNum = 0;
    int m_deletenum = 0;
    int m_runningWorkers = 0;
    int m_pendingReports = 0;
    bool m_started = false;
    bool m_planning = false;
    bool m_ending = false;
    bool m_ended = false;

    // Folders that running deletions remove, across all windows (GUI thread only).
    static QSet<QString> s_foldersInWork;
    static int s_runs;
    static quint64 s_steps;
};

#endif // ORDERPHOTODELETER_H
