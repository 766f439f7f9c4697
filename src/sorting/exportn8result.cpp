#include "exportn8result.h"
#include "ui_exportn8result.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "n8thread.h"
#include "sortingexport.h"
#include "sortinglog.h"
#include "windowrelay.h"

#include <QJsonObject>

#include <utility>

// The N8 export as the N8 export window's run does it: the N8 tool's worker
// copies the ticked orders' selection results, and its progress texts and
// report come here (the worker's report interface belongs to the N8 tool,
// whose headers the sorting windows' own do not see). A child of the run:
// the worker reports through this object's relay, so nothing reaches a run
// that went; the worker is a piece of the run's work from its start until
// it has finished, and the run's stop stops it.
class N8Export : public SortingExport, public N8WorkerReceiver
{
public:
    N8Export() : m_worker(new N8thread(RelayTo<N8WorkerReceiver>(WindowRelay::of(this), this), this))
    {
        connect(m_worker, &QThread::finished, this, [this] {
            emit finished(std::exchange(m_report, QString()));
            m_inHand = JobPiece();
        });
    }
    ~N8Export() override
    {
        // Only a run that goes while it exports gets here with the worker
        // going: it ends at its next file or piece of one.
        m_worker->stop();
        m_worker->wait();
    }

    N8thread *worker() const { return m_worker; }

    QString openingText() const override { return QStringLiteral("开始导出N8结果..."); }

    void start(const QString &folder, const QList<OrderInfo> &orders, const ShopContext &shop,
               const JobPiece &piece) override
    {
        m_report.clear();
        m_inHand = piece;
        piece.onStop([worker = m_worker] { worker->stop(); });
        m_worker->watch = piece.watch();
        m_worker->taskType = QStringLiteral("exportN8result");
        m_worker->exportDir = folder;
        m_worker->orders = orders;
        m_worker->n8IsDownloadAll = shop.n8IsDownloadAll;
        m_worker->n8BigImg = shop.n8BigImg;
        m_worker->start(QThread::InheritPriority);
    }

    // The worker's messages: "update_msg" (a progress text) and "all_finish"
    // (the HTML report, at the end).
    void slt_exportN8Result(QJsonObject msgObjc) override
    {
        const QString type = msgObjc.value(QStringLiteral("type")).toString();
        if (type == QStringLiteral("all_finish"))
            m_report = msgObjc.value(QStringLiteral("message")).toString();
        else if (type == QStringLiteral("update_msg"))
            emit progress(msgObjc.value(QStringLiteral("alert")).toString());
        else
            qCDebug(lcSorting).noquote() << "N8 message" << BackendReply::logText(msgObjc);
    }

private:
    N8thread *const m_worker;
    QString m_report;
    JobPiece m_inHand;   // while the worker runs
};

ExportN8Result::ExportN8Result(QWidget *parent, const ShopContext &shop, const Session &session)
    : SortingForm(SortingVariant::n8Export(), shop, session, parent)
{
    ui->progressBar->setValue(0);
    // A progress text names the file in copy: a long name wraps inside the
    // box instead of widening the window past the screen.
    QSizePolicy wide = ui->label->sizePolicy();
    wide.setHorizontalPolicy(QSizePolicy::Ignored);
    ui->label->setSizePolicy(wide);
    ui->label->setWordWrap(true);
    // It names orders and files as they are spelled.
    ui->label->setTextFormat(Qt::PlainText);
    m_export = new N8Export;
    run()->exportWith(m_export);
    connect(m_export, &SortingExport::progress, this, [this](const QString &text) {
        m_progressText = text;
        updateRunView();
    });
}

ExportN8Result::~ExportN8Result() = default;

N8thread *ExportN8Result::n8Thread() const
{
    return m_export ? m_export->worker() : nullptr;
}

N8WorkerReceiver *ExportN8Result::n8Reports() const
{
    return m_export;
}

bool ExportN8Result::isSeparating() const
{
    return run() && run()->isSeparating();
}

void ExportN8Result::startSorting()
{
    // A new export opens with its own first line; a press while one goes
    // changes nothing.
    if (!isSeparating())
        m_progressText.clear();
    SortingWindow::startSorting();
}

SortingRunView ExportN8Result::runView() const
{
    SortingRunView v = SortingWindow::runView();
    v.queryText = !m_progressText.isEmpty() ? m_progressText : m_export ? m_export->openingText() : QString();
    return v;
}

void ExportN8Result::showRunReport(const SortingOutcome &outcome)
{
    // The progress box shows the end while the report is up, not the last
    // step of the last order.
    ui->groupBox->show();
    ui->label->show();
    ui->label->setText(QStringLiteral("N8结果导出结束，请查看导出结果"));
    AppMessageBox::information(this, QStringLiteral("温馨提示"), outcome.report);
    ui->groupBox->hide();
    ui->label->hide();
}
