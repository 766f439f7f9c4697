#ifndef N8SYNCBASEINFODIALOG_H
#define N8SYNCBASEINFODIALOG_H

#include "n8thread.h"
#include "session.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace Ui {
class N8SyncBaseInfoDialog;
}

// Pushes the back end's staff list (getpersons) or product list (getgoods) of
// one shop into the N8 share of every store it is given. The opener sets
// `stores` (the reachable ones) and `shopId` before showing it.
//
// States: idle (the two sync buttons), working (取消 only: the request is on
// its way or a worker writes), failed (取消 and 重试). The dialog always holds
// one worker, idle until a reply starts it; each run gets a fresh one. A
// worker that is stopped or replaced is never heard from again, and a reply
// to a request the user cancelled starts nothing. A reply without its list
// writes nothing; it fails as a malformed one.
class N8SyncBaseInfoDialog : public QDialog, public N8WorkerReceiver
{
    Q_OBJECT
public:
    // Sends the requests of `session`'s user.
    N8SyncBaseInfoDialog(QWidget *parent, const Session &session);
    ~N8SyncBaseInfoDialog() override;

    QString shopId;
    QJsonArray stores;

    // Sends the request of the current sync type, unless one is under way.
    void req_datas();

private slots:
    void on_pb_syncpeo_clicked();
    void on_pb_syncpro_clicked();
    void on_pb_retry_clicked();
    void on_pb_cancel_clicked();

public:
    // The worker's progress messages, by "type".
    void slt_threademit(QJsonObject objc) override;

private slots:
    void query_shopdatas(QNetworkReply *reply);

private:
    void showFailed(const QString &message);
    void showIdle();
    void showMessage(const QString &text);
    // Stops the current worker and lets it go without waiting for it; its
    // messages, queued or still to come, reach the dialog no more.
    void dropWorker();
    // A fresh idle worker, reporting through a relay of its own.
    void newWorker();
    // Starts the current idle worker on the list.
    void startWorker(const QJsonArray &list);
    // The end of a run: the stores written named in the status line (the
    // ones that failed when none was); `errors` are the run's failures.
    void finishRun(const QString &errors);

    const Session m_session;
    QNetworkAccessManager *manager;
    int syncType = 0;
    QString lastError;
    N8thread *worker = nullptr;
    bool isRequesting = false;
    Ui::N8SyncBaseInfoDialog *ui;
    QNetworkReply *pendingReply = nullptr;
};

#endif // N8SYNCBASEINFODIALOG_H
