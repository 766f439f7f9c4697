/*
 * Lets the user start, watch, cancel and retry a sync of the staff or product list. req_datas()
 * creates a fresh N8SyncJob for each run; its signals move the bar and the status line, and
 * jobEnded() turns its result into the closing state. The buttons shown follow the state:
 * showIdle() offers the two sync buttons, req_datas() only cancel, and showFailed() adds retry.
 */
#include "n8syncbaseinfodialog.h"
#include "ui_n8syncbaseinfodialog.h"

#include "appmessagebox.h"
#include "n8log.h"
#include "n8syncjob.h"
#include "n8syncwords.h"
#include "windowjobs.h"

namespace {
const QString kChooseType = QStringLiteral("请点击需要同步的数据类型");
} // namespace

N8SyncBaseInfoDialog::N8SyncBaseInfoDialog(QWidget *parent, const Session &session)
    : QDialog(parent)
    , m_session(session)
    , ui(new Ui::N8SyncBaseInfoDialog)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("同步员工/产品信息到N8系统"));
    ui->pb_retry->hide();
    ui->pb_cancel->hide();
    ui->progressBar->setMaximum(10);
    // The message names stores as the back end spells them.
    ui->lb_message->setTextFormat(Qt::PlainText);
    m_message = ui->lb_message->text();
    m_jobs = WindowJobs::of(this);
}

N8SyncBaseInfoDialog::~N8SyncBaseInfoDialog()
{
    delete ui;
}

N8SyncJob *N8SyncBaseInfoDialog::job() const
{
    // The pointer alone does not tell: a job that was let go can still be running, so it must also
    // be among those the dialog shows.
    return m_jobs->jobs().contains(m_job) ? m_job : nullptr;
}

void N8SyncBaseInfoDialog::on_pb_syncpeo_clicked()
{
    syncType = 0;
    req_datas();
}

void N8SyncBaseInfoDialog::on_pb_syncpro_clicked()
{
    syncType = 1;
    req_datas();
}

void N8SyncBaseInfoDialog::on_pb_retry_clicked()
{
    req_datas();
}

void N8SyncBaseInfoDialog::on_pb_cancel_clicked()
{
    // A guarded copy, since the job may be gone once it is let go; stop() is then skipped. The
    // dialog goes back to idle right here and does not wait for the job's end.
    const QPointer<N8SyncJob> job = m_job;
    m_jobs->letGo(job);
    if (job)
        job->stop();
    m_busy.reset();
    ui->progressBar->setValue(0);
    showMessage(kChooseType);
    showIdle();
}

void N8SyncBaseInfoDialog::req_datas()
{
    // An ended job does not block a new one, which is what lets a retry through after a failure.
    if (job() && m_job->isActive())
        return;
    m_jobs->letGo(m_job);
    ui->progressBar->setValue(0);
    // One step for the reply, one for the XML text, one per store.
    ui->progressBar->setMaximum(stores.size() + 2);
    qCDebug(lcN8) << "可以使用的分店数量" << stores.size();

    showMessage(syncType == 0 ? QStringLiteral("正在获取员工信息...") : QStringLiteral("正在获取产品信息..."));
    ui->pb_syncpeo->hide();
    ui->pb_syncpro->hide();
    ui->pb_cancel->show();
    ui->pb_retry->hide();

    m_busy = BusyCursor::hold(this);
    m_job = new N8SyncJob(m_session);
    WindowJobs::View view;
    view.changed = [this] { showStatus(); };
    view.ended = [this] { jobEnded(); };
    // Closed, the dialog lets its sync go on alone.
    m_jobs->show(m_job, WindowJobs::OnClose::GoOn, view);
    connect(m_job, &N8SyncJob::listReceived, this, &N8SyncBaseInfoDialog::step);
    connect(m_job, &N8SyncJob::textBuilt, this, &N8SyncBaseInfoDialog::step);
    // The numbers the two sync buttons put in syncType are cast straight to the enum, so they have
    // to match its values.
    const auto kind = N8DataFile::Kind(syncType);
    connect(m_job, &N8SyncJob::storeDone, this, [this, kind, stores = stores](int index) {
        step();
        showMessage(N8SyncWords::storeTurn(kind, stores, index));
    });
    // Started last, with the view and the signals connected, so that no step goes unseen.
    m_job->start(kind, shopId, stores);
}

void N8SyncBaseInfoDialog::step()
{
    // With three stores the maximum is 5: the list's arrival makes 1, the built text 2, and the
    // stores 3 to 5.
    ui->progressBar->setValue(ui->progressBar->value() + 1);
}

void N8SyncBaseInfoDialog::jobEnded()
{
    m_busy.reset();
    const N8SyncOutcome outcome = m_job->result();
    switch (outcome.end) {
    case JobEnd::Failed:
        showFailed(N8SyncWords::endLine(outcome));
        break;
    case JobEnd::Done:
        // Needed when there are no stores: only the list's arrival has counted then, leaving the
        // bar at 1 of 2.
        ui->progressBar->setValue(ui->progressBar->maximum());
        showMessage(N8SyncWords::endLine(outcome));
        showIdle();
        break;
    case JobEnd::Stopped:
    case JobEnd::Refused:
        showIdle();
        break;
    }
    const N8SyncWords::Box box = N8SyncWords::box(outcome);
    if (!box.text.isEmpty())
        AppMessageBox::warning(this, box.title, box.text);
}

// Cancel is still visible from req_datas() and the sync buttons still hidden, so a retry repeats
// the same syncType.
void N8SyncBaseInfoDialog::showFailed(const QString &message)
{
    ui->pb_retry->show();
    showMessage(message);
}

void N8SyncBaseInfoDialog::showIdle()
{
    ui->pb_cancel->hide();
    ui->pb_retry->hide();
    ui->pb_syncpeo->show();
    ui->pb_syncpro->show();
}

void N8SyncBaseInfoDialog::showMessage(const QString &text)
{
    // Kept without the line about a share that does not answer, so showStatus() can add or drop
    // that line whenever the job changes.
    m_message = text;
    showStatus();
}

void N8SyncBaseInfoDialog::showStatus()
{
    ui->lb_message->setText(WindowJobs::withStall(m_message, job()));
    // The label wraps a long list of stores; where the spacers cannot make
    // room for every line, the window grows.
    ui->verticalLayout->invalidate();  // drops the line count it knew
    const QMargins margins = ui->gridLayout->contentsMargins();
    // The text's height depends on the width left inside the margins: a 400 pixel window with side
    // margins of 9 wraps at 382. The window only grows here; a shorter text does not shrink it
    // again.
    const int needed = ui->verticalLayout->minimumHeightForWidth(width() - margins.left() - margins.right())
        + margins.top() + margins.bottom();
    if (needed > height())
        resize(width(), needed);
}
