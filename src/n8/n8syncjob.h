#ifndef N8SYNCJOB_H
#define N8SYNCJOB_H

#include "job.h"
#include "n8syncmessages.h"
#include "session.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QNetworkAccessManager;
struct BackendReply;

// How a sync of the staff or product list ended: Done, every store had its
// turn (`box` names those not written), or the list came and there is no
// store to write it to; Failed, the back end's list did not come (`status`
// says why); Stopped before every store had its turn.
struct N8SyncOutcome : JobOutcome
{
    // The status line: the stores written (N8WriteSummary), or why the
    // request failed.
    QString status;
    // The box the run ends with, and its title; empty for none.
    QString boxTitle;
    QString box;
};

// One sync of a shop's staff list (getpersons) or product list (getgoods)
// into the "产品" folder of each store's N8 share, as "VgStaff.xml" or
// "productList.xml". A job of the program: the sync dialog starts it and
// shows it, and lets it go when it closes; the job goes on, writes every
// store's file and ends by itself, and the program does not end before it
// has. A stop (the dialog's 取消) drops a request on its way and keeps a
// write to the store at hand.
//
// Its steps: the back end's list (Requesting), then the N8 worker that
// builds the file's text and writes it store after store (Writing), each
// write a watched call on that store's share (Job::stall names a share that
// does not answer). What it would leave unwritten were the program ended now
// is each store not written yet.
class N8SyncJob : public JobOf<N8SyncOutcome>
{
    Q_OBJECT
public:
    enum class Step { Requesting, Writing };
    // Why start() does not start a sync.
    enum class Refusal { None, Running };

    // Sends the requests of `session`'s user.
    explicit N8SyncJob(const Session &session, QObject *parent = nullptr);
    ~N8SyncJob() override;

    // Syncs the list of `kind` (N8DataFile::Kind) of shop `shopId` into the
    // shares of `stores` (objects with "name" and "n8path").
    Refusal start(int kind, const QString &shopId, const QJsonArray &stores);

signals:
    // The back end's list has come: its text is built next.
    void listReceived();
    // The file's text is built: the stores are written next.
    void textBuilt();
    // A store other than the last had its turn; the worker's words for it.
    void storeDone(const QString &message);

private:
    void answered(const BackendReply &reply);
    // The worker's messages, read at its edge (N8SyncMessages).
    void workerSaid(const N8SyncMessage &message);
    void concluding() override;
    // doing() and unrecorded() as the stores stand.
    void showWork();
    QString kindWord() const;

    const Session m_session;
    QNetworkAccessManager *m_manager = nullptr;
    int m_kind = 0;
    QJsonArray m_stores;
    // Stores whose turn has come and gone, in store order.
    int m_storesDone = 0;
    // The worker's end message: every store had its turn; its failure lines.
    bool m_allDone = false;
    QString m_errors;
};

#endif // N8SYNCJOB_H
