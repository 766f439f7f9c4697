#ifndef N8SYNCJOB_H
#define N8SYNCJOB_H

#include "backendreply.h"
#include "job.h"
#include "n8storework.h"
#include "session.h"

#include <QJsonArray>
#include <QList>
#include <QString>

class QNetworkAccessManager;
class QThreadPool;

// How a sync of the staff or product list ended, as facts (its window puts
// them in words: N8SyncWords). Done: every store had its turn (`stores`), or
// the list came and there was no store to write it to (none); Failed: the
// back end's list did not come (`failure`, and the `reply` that said so);
// Stopped before every store had its turn.
struct N8SyncOutcome : JobOutcome
{
    // Why the list did not come.
    enum class ListFailure {
        None,
        Network,     // no answer, or an HTTP error
        NotJson,     // the body is no JSON
        NotObject,   // JSON, but no object
        Refused,     // the back end said no ("code" other than "1")
        NoList       // accepted, but without the list
    };

    N8DataFile::Kind kind = N8DataFile::Staff;
    ListFailure failure = ListFailure::None;
    BackendReply reply;   // the reply of a failed request
    // Each store's turn, in store order: written, or refused with the reason.
    QList<N8StoreWork::StoreWrite> stores;
};

// One sync of a shop's staff list (getpersons) or product list (getgoods)
// into the "产品" folder of each store's N8 share, as "VgStaff.xml" or
// "productList.xml". A job of the program: the sync dialog starts it and
// shows it, and lets it go when it closes; the job goes on, writes every
// store's file and ends by itself, and the program does not end before it
// has. A stop (the dialog's 取消) drops a request on its way and keeps a
// write to the store at hand.
//
// Its steps: the back end's list (Requesting), then the write of the list
// into the stores, store after store, as one piece on the job's pool
// (Writing: N8StoreWork::writeList), each write a watched call on that
// store's share (Job::stall names a share that does not answer). What it
// would leave unwritten were the program ended now is each store not
// written yet.
class N8SyncJob : public JobOf<N8SyncOutcome>
{
    Q_OBJECT
public:
    enum class Step { Requesting, Writing };
    // Sends the requests of `session`'s user.
    explicit N8SyncJob(const Session &session, QObject *parent = nullptr);
    ~N8SyncJob() override;

    // Syncs the list of `kind` of shop `shopId` into the shares of `stores`
    // (objects with "name" and "n8path").
    StartAnswer<> start(N8DataFile::Kind kind, const QString &shopId, const QJsonArray &stores);

signals:
    // The back end's list has come: its text is built next.
    void listReceived();
    // The file's text is built: the stores are written next.
    void textBuilt();
    // Store `index` of the stores had its turn (the job's result tells how).
    void storeDone(int index);

private:
    void answered(const BackendReply &reply);
    void textReady();
    void storeWritten(int index);
    void written(const QList<N8StoreWork::StoreWrite> &turns);
    void concluding() override;
    // With no window a box could end up behind the other windows: the log has it.
    EndLine endLine() const override;
    // doing() and unrecorded() as the stores stand.
    void showWork();
    QString kindWord() const;

    const Session m_session;
    QNetworkAccessManager *m_manager = nullptr;
    QThreadPool *m_pool = nullptr;
    QJsonArray m_stores;
    // Stores whose turn has come and gone, in store order.
    int m_storesDone = 0;
};

#endif // N8SYNCJOB_H
