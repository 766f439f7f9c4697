#ifndef ORDERPHOTODELETER_H
#define ORDERPHOTODELETER_H

#include "job.h"
#include "orderinfo.h"
#include "session.h"
#include "shopcontext.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QThreadPool;
class ShareWatch;

// What a deletion was asked and what it did; OrderPhotoDeleter's types.
namespace OrderDeletion {

// A ticked order that gets no removal, and why.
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

// What a run did, as it goes; its result once it has ended.
struct Outcome : JobOutcome
{
    int folders = 0;         // folders the run set out to remove
    int removed = 0;         // and removed
    QList<Skipped> skipped;
    // Folders were to go, and every one went.
    bool allRemoved() const { return folders > 0 && removed == folders; }
};

} // namespace OrderDeletion

// Removes the photo folders of the ticked orders of a result table and logs
// every removed folder at the back end ("order_photo_del"). Every tool that
// deletes order photos uses it (through DeletionProgressView).
//
// A deletion is a job of the program: it belongs to no window. The window
// that starts it attaches to it and lets it go (release) when it closes; the
// run goes on, removes and logs its folders, and the program does not end
// before it has (unless the user leaves at once). One deleter serves one
// run and goes once the run has ended: its end message told, every folder's
// removal returned and every log answered. Its boxes (the question before
// it, its end message, a failed log) are told(), worded by its window; with
// no window they go to the log.
//
// The life of a run is the job's state, and while it runs one phase says
// what it waits for: the checks of its folders (Planning), the removals
// (Removing: every folder on the run's pool, the logs sent as they go), or,
// its end message told, the back end's answers to its logs (Reporting).
//
// Before anything is removed, every ticked order's folder is checked: an
// empty, relative or root path, a path outside the photo roots of the shop
// the run is for and the order's own store roots, a folder that is one of
// those roots or holds one, a month or day folder of a root, a folder that
// does not exist, or a folder that another order of the run or another
// running deletion already removes (the same folder, or one inside or around
// it) is not removed. The folder is judged as its path reads on Windows (the
// trailing dots and blanks of each level dropped) and again where it really
// lies on disk, links resolved. Only usable roots count (SafePath: share and
// drive roots among them, which hold their folders by whole levels): an order
// with none is not removed either. The end message lists those orders with
// the reason. A link in an order folder goes as a link: the files it leads
// to stay.
//
// The order folders lie on the photo servers' shares: every check and every
// removal is a call on a share, which may take long or not answer at all.
// Each is watched (Job::stall names the folder of one that does not return);
// a window's run (startDelLater) checks them on the run's pool, so the window
// goes on answering and can be closed meanwhile.
class OrderPhotoDeleter : public JobOf<OrderDeletion::Outcome>
{
    Q_OBJECT
public:
    using Skipped = OrderDeletion::Skipped;
    using Plan = OrderDeletion::Plan;
    using Outcome = OrderDeletion::Outcome;

    // What a running deletion waits for.
    enum class Phase { Planning, Removing, Reporting };

    // A run for `shop`: its photo roots bound what may be removed, its ids
    // go with the logs, which `session` sends.
    OrderPhotoDeleter(const ShopContext &shop, const Session &session, QObject *parent = nullptr);
    ~OrderPhotoDeleter() override;

    // Checks the ticked orders and starts the removal of every folder to
    // remove. Returns the number of folders in work; with none, tells why and
    // ends. Only the first call starts a run. The checks run on the calling
    // thread: not for a window's thread.
    int startDel(const QList<OrderInfo> &orders);

    // Asked with the plan on this object's thread before anything is removed.
    using Confirm = std::function<bool(const Plan &)>;
    // As startDel, with the checks on the run's pool: planning() now, then,
    // once the plan is back, the run starts as startDel starts it. `confirm`,
    // when given, is asked first while a window is attached; when it says
    // no, or the window has let the run go meanwhile, nothing is removed,
    // declined() is sent and the run ends. Only the first call starts a run.
    void startDelLater(const QList<OrderInfo> &orders, Confirm confirm = Confirm());

    static QByteArray deleteMessageBody(const Session &session, const ShopContext &shop, const QString &orderId,
                                        const QString &path);

    // Why this order folder may not be removed; empty when it may be.
    static QString unsafeReason(const QString &orderPath, const QStringList &photoRoots);

    // The ticked orders of `orders` that a run removes, and those it leaves.
    // `inWork` holds the folders that running deletions already remove.
    // Each look at a folder on the disk is a call of `watch` (when given).
    static Plan plan(const QList<OrderInfo> &orders, const QStringList &photoRoots,
                     const QSet<QString> &inWork = QSet<QString>(), ShareWatch *watch = nullptr);
    // The plan of a run for `shop` started now: the shop's photo roots and
    // the folders that running deletions already remove.
    static Plan currentPlan(const QList<OrderInfo> &orders, const ShopContext &shop);

    // The folders are being checked: no question asked yet, nothing removed.
    bool isPlanning() const { return isActive() && m_phase == Phase::Planning; }

    QList<Skipped> skipped() const { return result().skipped; }

signals:
    // The folders are being checked (startDelLater).
    void planning();
    // The confirmation said no (or its window had gone): nothing was removed.
    void declined();
    // The run has started with this many folders to remove.
    void runStarted(int checkOrdersNum);
    // No ticked order had a folder that may be removed: nothing was removed.
    void nothingToDelete();
    void progressChanged(int deletenum, int checkOrdersNum);
    // The run is over (as runEnded), sent before its end message is told:
    // what the window shows beside the message is the end, not the work.
    // True when every ticked order's folder went: none was left, none refused.
    void runEnding(bool everyOrderDeleted);
    // The run is over: every folder removed (true), or every removal
    // returned with some folders left (false). Sent after the end message
    // was told; the logs may still be on their way (the job ends with them).
    void runEnded(bool allRemoved);
    // A box for the run's window: its end message, a failed log. Also sent
    // with no window attached, when it goes to the log.
    void told(const QString &title, const QString &text);

protected:
    void stopping() override;

private:
    // One folder of the run, from its removal to its log.
    struct Folder
    {
        enum class State { Removing, Logging, Logged, Left };
        OrderInfo order;
        State state = State::Removing;
    };

    bool beginRun();
    void planned(const Plan &plan, const Confirm &confirm);
    // Starts the run of `plan` (checked a moment ago): returns the number of
    // folders in work, as startDel.
    int startPlanned(Plan plan);
    void removalReturned(int index, bool removed);
    void submitDeleteMessage(int index);
    void logAnswered(int index, QNetworkReply *reply);
    void finishRun();
    // The end message is told: the job ends once every log is answered.
    void report();
    void endWhenLogged();
    void releaseFolders();
    // doing() and unrecorded() as the folders stand.
    void showWork();
    void tell(const QString &title, const QString &text);
    QString skippedText() const;

    const ShopContext m_shop;
    const Session m_session;
    QNetworkAccessManager *m_manager = nullptr;
    QThreadPool *m_pool = nullptr;
    // Set by a stop: the removals not started yet remove nothing.
    const std::shared_ptr<std::atomic_bool> m_stop;
    Phase m_phase = Phase::Planning;
    QStringList m_folderKeys;   // folders this run holds in the shared set
    QVector<Folder> m_folders;
    int m_returned = 0;
    int m_pendingReports = 0;

    // Folders that running deletions remove, across all windows (GUI thread only).
    static QSet<QString> s_foldersInWork;
};

#endif // ORDERPHOTODELETER_H
