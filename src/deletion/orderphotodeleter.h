#ifndef ORDERPHOTODELETER_H
#define ORDERPHOTODELETER_H

#include "backendreply.h"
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

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QThreadPool;
class ShareWatch;

// What a deletion was asked and what it did; OrderPhotoDeleter's types.
namespace OrderDeletion {

// A ticked order that gets no removal, and why; or a folder the run could
// not remove (no reason: it stayed).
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

// Why a deletion removed nothing.
enum class Refusal {
    None,
    NothingToRemove,   // no ticked order had a folder that may be removed
    Declined           // the question before the run said no, or its window had gone
};

// A removed folder whose log the back end did not take.
struct FailedLog
{
    QString order;        // as Skipped::order
    BackendReply reply;   // a network error or a refusal

    // No answer came at all (the time limit, a connection closed or
    // refused): the back end may have the log or not.
    bool unanswered() const { return reply.unanswered(); }
};

// A folder the run removed, and what became of its log.
struct Removed
{
    QString order;   // as Skipped::order
    QString path;    // as the back end named it
    std::optional<FailedLog> failedLog;   // none: the back end took the log
};

// How a run ended and what it did: Done once every removal has returned
// and every log has been answered or given up at its time limit (some
// folders may have stayed: `left`);
// Refused (`refusal`) when it removed nothing; Stopped when stopped first.
struct Outcome : JobOutcome
{
    Refusal refusal = Refusal::None;
    int folders = 0;           // folders the run set out to remove
    int removed = 0;           // and removed
    QList<Skipped> skipped;    // ticked orders with no removal
    QList<Skipped> left;       // folders that stayed, in list order
    QList<OrderInfo> removedOrders;   // the orders whose folders went, as they went
    QList<Removed> removedFolders;    // the same, in list order, each with its log's end
    QList<FailedLog> failedLogs;

    // Folders were to go, and every one went.
    bool allRemoved() const { return folders > 0 && removed == folders; }
    // Every ticked order's folder went: none stayed, none was refused as
    // unsafe (an order with no folder, or one deleted with another order's
    // folder, is no such order).
    bool everyOrderDeleted() const;
    // Nothing was removed because no ticked order names a folder that is
    // there (and none was refused for a reason of its own).
    bool onlyMissingFolders() const;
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
// run: it ends once every folder's removal and every log is back, and goes
// then (deleteLater). Its result says what was removed, skipped and left and
// which logs failed; its window puts that in words (DeletionWords), and with
// no window the words go to the log.
//
// Its steps: the checks of the ticked orders' folders (Planning), then the
// removals, every folder on the run's pool with its log sent as it goes
// (Removing): the removals are one group, whose join gives the folders free
// to other runs; the run ends once the logs are answered too (each within
// the back end's time limit; one the back end does not answer is named on
// the stall line meanwhile, by the order it logs). A stop keeps the removal
// in work (the folder goes whole) and every log; the removals not begun
// remove nothing.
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
// Each runs on the run's pool and is watched (Job::stall names the folder of
// one that does not return), so the window goes on answering and can be
// closed meanwhile.
class OrderPhotoDeleter : public JobOf<OrderDeletion::Outcome>
{
    Q_OBJECT
public:
    using Skipped = OrderDeletion::Skipped;
    using Plan = OrderDeletion::Plan;
    using Outcome = OrderDeletion::Outcome;
    using Refusal = OrderDeletion::Refusal;

    enum class Step { Planning, Asking, Removing };

    // A run for `shop`: its photo roots bound what may be removed, its ids
    // go with the logs, which `session` sends.
    OrderPhotoDeleter(const ShopContext &shop, const Session &session, QObject *parent = nullptr);
    ~OrderPhotoDeleter() override;

    // Checks the ticked orders' folders on the run's pool, then removes
    // every folder to remove. With `ask`, it asks first (the Asking step:
    // confirmNeeded(), answered by confirm()) while a window shows it; when
    // the answer is no, or the window has let the run go before it
    // answered, nothing is removed (Refusal::Declined). The deleter serves
    // one run: a second start is refused as running.
    StartAnswer<> start(const QList<OrderInfo> &orders, bool ask = false);
    // The window's answer to confirmNeeded(): yes removes the plan's
    // folders, no removes nothing. Nothing outside the Asking step.
    void confirm(bool yes);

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
    bool isPlanning() const { return isActive() && stepValue() == int(Step::Planning); }

signals:
    // The folders are checked and the run asks before it removes `plan`'s;
    // its window answers with confirm().
    void confirmNeeded(const OrderDeletion::Plan &plan);
    // The removals start, this many folders.
    void runStarted(int folders);
    // How far the run is: `done` of `steps`, each folder's removal and its
    // log one step each (a folder that stayed has no log: both at once).
    // All steps done only once every log is answered.
    void progressChanged(int done, int steps);
    // Every removal is back; the run waits for the back end's answers to
    // `logs` logs still out.
    void recording(int logs);

private:
    // One folder of the run, from its removal to its log.
    struct Folder
    {
        enum class State { Removing, Logging, Logged, Left };
        OrderInfo order;
        State state = State::Removing;
        std::optional<BackendReply> unlogged;   // the answer of a log the back end did not take
    };

    void planned(Plan plan, bool ask);
    void detached() override;
    void removeFolders(Plan plan);
    void removalReturned(int index, bool removed);
    // The removals' join: every removal is back.
    void removalsBack();
    void submitDeleteMessage(int index);
    void logAnswered(int index, const BackendReply &reply);
    void concluding() override;
    EndLine endLine() const override;
    void releaseFolders();
    // doing(), unrecorded() and the progress as the folders stand.
    void showWork();
    // What the back end is asked while the log of `order` waits for its
    // answer, as the stall line names it.
    static QString logRequestName(const QString &order);

    const ShopContext m_shop;
    const Session m_session;
    QNetworkAccessManager *m_manager = nullptr;
    QThreadPool *m_pool = nullptr;
    QStringList m_folderKeys;   // folders this run holds in the shared set
    // The plan asked about, and the question in hand, in the Asking step.
    Plan m_asked;
    JobPiece m_question;
    QVector<Folder> m_folders;

    // Folders that running deletions remove, across all windows (GUI thread only).
    static QSet<QString> s_foldersInWork;
};

#endif // ORDERPHOTODELETER_H
