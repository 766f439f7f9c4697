#include "exportn8result.h"
#include "ui_exportn8result.h"

#include "appmessagebox.h"
#include "job.h"
#include "n8exportwords.h"
#include "sortingexport.h"

#include <algorithm>

// The N8 export as the N8 export window's run does it: N8SelectionExport on
// the run's pool, a piece of the run's work, its steps and its report put in
// words here. A child of the run; its answers are the run's piece's, so
// nothing reaches a run that went or an export stopped.
class N8Export : public SortingExport
{
public:
    QString openingText() const override { return QStringLiteral("开始导出N8结果..."); }

    void start(const QString &folder, const QList<OrderInfo> &orders, const ShopContext &shop,
               const JobPiece &piece, QThreadPool *pool) override
    {
        m_handed = N8SelectionExport::Request::forShop(folder, orders, shop);
        const auto step = [piece, this](const N8SelectionExport::Step &step) {
            piece.answer([this, step] { emit progress(N8ExportWords::step(step)); });
        };
        Job::onPoolAs(
                piece, pool, folder,
                [request = m_handed, stop = piece.stopToken(), watch = piece.watch(), step] {
                    return N8SelectionExport::run(request, stop, watch.get(), step);
                },
                [this](const N8SelectionExport::Answer &answer) {
                    // A stopped export's run is going: it wants no report.
                    if (answer.stopped)
                        return;
                    const int fellShort = int(std::count_if(answer.orders.cbegin(), answer.orders.cend(),
                                                            &N8ExportWords::fellShort));
                    emit finished(N8ExportWords::report(answer.orders), answer.orders.size() - fellShort, fellShort);
                });
    }

    N8SelectionExport::Request handed() const { return m_handed; }

private:
    N8SelectionExport::Request m_handed;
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

SortingExport *ExportN8Result::exportWork() const
{
    return m_export;
}

N8SelectionExport::Request ExportN8Result::lastExport() const
{
    return m_export ? m_export->handed() : N8SelectionExport::Request();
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
    // An order refused or short of a file is a failure: the box says so by its icon.
    if (outcome.failedOrders > 0)
        AppMessageBox::warning(this, QStringLiteral("温馨提示"), outcome.report);
    else
        AppMessageBox::information(this, QStringLiteral("温馨提示"), outcome.report);
    ui->groupBox->hide();
    ui->label->hide();
}
