#ifndef N8SYNCBASEINFODIALOG_H
#define N8SYNCBASEINFODIALOG_H

#include "busycursor.h"
#include "session.h"

#include <QDialog>
#include <QJsonArray>
#include <QPointer>
#include <QString>

class N8SyncJob;
class WindowJobs;

namespace Ui {
class N8SyncBaseInfoDialog;
}

// Pushes the back end's staff list (getpersons) or product list (getgoods) of
// one shop into the N8 share of every store it is given. The opener sets
// `stores` (the reachable ones) and `shopId` before showing it.
//
// Each sync is a job (N8SyncJob) the dialog shows: its steps on the bar and
// the status line, a share that does not answer below the line, its end
// (the stores written, a box naming the others), each put in words here
// (N8SyncWords). States: idle (the two sync
// buttons), working (取消 only), failed (取消 and 重试). 取消 stops the sync
// (a write in hand ends whole) and lets it go; closing the dialog lets it go
// without stopping it: it writes every store and ends by itself.
class N8SyncBaseInfoDialog : public QDialog
{
    Q_OBJECT
public:
    // Sends the requests of `session`'s user.
    N8SyncBaseInfoDialog(QWidget *parent, const Session &session);
    ~N8SyncBaseInfoDialog() override;

    QString shopId;
    QJsonArray stores;

    // Starts a sync of the current type, unless one is under way.
    void req_datas();
    // The sync the dialog shows (the latest), null before the first and once
    // let go.
    N8SyncJob *job() const;

private slots:
    void on_pb_syncpeo_clicked();
    void on_pb_syncpro_clicked();
    void on_pb_retry_clicked();
    void on_pb_cancel_clicked();

private:
    void step();
    void jobEnded();
    void showFailed(const QString &message);
    void showIdle();
    void showMessage(const QString &text);
    // The status line, and below it a share that does not answer.
    void showStatus();

    const Session m_session;
    int syncType = 0;
    // The syncs the dialog shows (WindowJobs), the latest in m_job.
    WindowJobs *m_jobs = nullptr;
    QPointer<N8SyncJob> m_job;
    // Held while the sync it shows runs.
    BusyCursor::Hold m_busy;
    QString m_message;
    Ui::N8SyncBaseInfoDialog *ui;
};

#endif // N8SYNCBASEINFODIALOG_H
