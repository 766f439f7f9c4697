#include "exportn8result.h"
#include "ui_exportn8result.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "fileoperation.h"
#include "leftoverwork.h"
#include "n8thread.h"
#include "sharework.h"
#include "sortinglog.h"
#include "windowrelay.h"

#include <QCloseEvent>
#include <QJsonDocument>

namespace {
// Takes the N8 worker's reports for the window (the worker's report
// interface belongs to the N8 tool, whose headers the window's own do not
// see). A child of the window: the reports come through the window's relay.
class ExportReports : public QObject, public N8WorkerReceiver
{
public:
    explicit ExportReports(ExportN8Result *window) : QObject(window), m_window(window) {}
    void slt_exportN8Result(QJsonObject msgObjc) override { m_window->slt_exportN8Result(msgObjc); }

private:
    ExportN8Result *const m_window;
};
} // namespace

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
    m_n8Thread = new N8thread(RelayTo<N8WorkerReceiver>(WindowRelay::of(this), new ExportReports(this)), this);
}

ExportN8Result::~ExportN8Result()
{
    // An export still going ends at its next file or piece of one, and
    // reports nothing; one in a call on a share that does not answer is not
    // waited for.
    m_n8Thread->stop();
    m_n8Thread->quit();
    LeftoverWork::adopt(m_n8Thread);
    m_n8Thread = nullptr;
}

bool ExportN8Result::isSeparating() const
{
    return m_exporting || run()->isSeparating();
}

void ExportN8Result::startSorting()
{
    if (isSeparating()) {
        showRefusal(SortingRun::Refusal::Running);
        return;
    }
    if (!hasCheckedOrder()) {
        showRefusal(SortingRun::Refusal::NothingTicked);
        return;
    }
    // An empty field would name the working folder, and the tree would go
    // wherever the program happens to run.
    const QString folder = ui->pathLineEdit->text();
    if (folder.isEmpty()) {
        showRefusal(SortingRun::Refusal::NoSaveFolder);
        return;
    }
    m_exporting = true;
    ui->groupBox->show();
    ui->label->show();
    ui->progressBar->hide();
    ui->label_finishOrdersNum->hide();
    ui->label->setText(QStringLiteral("开始导出N8结果..."));
    // The folder is on a share: checked on the pool, the export starts with
    // the answer (none reaches a closed window).
    ShareWork::run(
            run()->pool(), this, [folder] { return FileOperation::isDirExist(folder); },
            [this, folder](bool exists) { exportInto(folder, exists); });
}

void ExportN8Result::exportInto(const QString &folder, bool exists)
{
    if (!exists) {
        m_exporting = false;
        ui->groupBox->hide();
        ui->label->hide();
        showRefusal(SortingRun::Refusal::NoSaveFolder);
        return;
    }
    m_n8Thread->taskType = QStringLiteral("exportN8result");
    m_n8Thread->exportDir = folder;
    m_n8Thread->orders = orderList();
    m_n8Thread->n8IsDownloadAll = shop().n8IsDownloadAll;
    m_n8Thread->n8BigImg = shop().n8BigImg;
    m_n8Thread->start(QThread::InheritPriority);
}

void ExportN8Result::slt_exportN8Result(QJsonObject msgObjc)
{
    const QString type = msgObjc.value(QStringLiteral("type")).toString();
    if (type == QStringLiteral("all_finish")) {
        // The progress box shows the end while the report is up, not the
        // last step of the last order.
        ui->label->setText(QStringLiteral("N8结果导出结束，请查看导出结果"));
        AppMessageBox::information(this, QStringLiteral("温馨提示"), msgObjc.value(QStringLiteral("message")).toString());
        m_exporting = false;
        ui->groupBox->hide();
        ui->label->hide();
    } else if (type == QStringLiteral("update_msg")) {
        ui->label->setText(msgObjc.value(QStringLiteral("alert")).toString());
    } else {
        qCDebug(lcSorting).noquote() << "N8 message" << BackendReply::logText(msgObjc);
    }
}

void ExportN8Result::closeEvent(QCloseEvent *event)
{
    // Whatever the worker still sends is for a window that is gone.
    m_n8Thread->stop();
    WindowRelay::of(this)->cut();
    SortingWindow::closeEvent(event);
}
