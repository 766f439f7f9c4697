#include "n8syncbaseinfodialog.h"
#include "ui_n8syncbaseinfodialog.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "formbody.h"
#include "leftoverwork.h"
#include "n8log.h"
#include "n8thread.h"
#include "n8writesummary.h"
#include "windowrelay.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
const QString kRequestFailed = QStringLiteral("网络请求错误");
const QString kChooseType = QStringLiteral("请点击需要同步的数据类型");
} // namespace

N8SyncBaseInfoDialog::N8SyncBaseInfoDialog(QWidget *parent, const Session &session)
    : QDialog(parent)
    , m_session(session)
    , ui(new Ui::N8SyncBaseInfoDialog)
{
    ui->setupUi(this);
    WindowRelay::cutOnClose(this);
    setWindowTitle(QStringLiteral("同步员工/产品信息到N8系统"));
    ui->pb_retry->hide();
    ui->pb_cancel->hide();
    ui->progressBar->setMaximum(10);
    // The message names stores as the back end spells them.
    ui->lb_message->setTextFormat(Qt::PlainText);
    manager = new QNetworkAccessManager(this);
    // Connected once: every request of the dialog is answered here exactly once.
    connect(manager, &QNetworkAccessManager::finished, this, &N8SyncBaseInfoDialog::query_shopdatas);
    newWorker();
}

N8SyncBaseInfoDialog::~N8SyncBaseInfoDialog()
{
    // A write in progress goes on alone to the end of the store at hand.
    dropWorker();
    manager->disconnect(this);
    delete manager;
    delete ui;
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
    if (lastError == kRequestFailed)
        req_datas();
}

void N8SyncBaseInfoDialog::on_pb_cancel_clicked()
{
    dropWorker();
    newWorker();
    // The reply of a request still on its way will find nothing to start.
    pendingReply = nullptr;
    isRequesting = false;
    ui->progressBar->setValue(0);
    showMessage(kChooseType);
    showIdle();
}

void N8SyncBaseInfoDialog::req_datas()
{
    if (isRequesting)
        return;
    isRequesting = true;
    ui->progressBar->setValue(0);
    // One step for the reply, one for the XML text, one per store.
    ui->progressBar->setMaximum(stores.size() + 2);
    qCDebug(lcN8) << "可以使用的分店数量" << stores.size();
    qCDebug(lcN8) << "进度条的最大值" << ui->progressBar->maximum();

    const QString url = syncType == 0 ? m_session.actions.getpersons : m_session.actions.getgoods;
    showMessage(syncType == 0 ? QStringLiteral("正在获取员工信息...") : QStringLiteral("正在获取产品信息..."));
    ui->pb_syncpeo->hide();
    ui->pb_syncpro->hide();
    ui->pb_cancel->show();
    ui->pb_retry->hide();

    const QByteArray body = FormBody()
                                .add(QStringLiteral("token"), m_session.token)
                                .add(QStringLiteral("shopid"), shopId)
                                .add(QStringLiteral("uid"), m_session.uid);
    pendingReply = BackendRequest::post(manager, url, body);
    qCDebug(lcN8) << "获取需要导入N8的分店员工和产品 url==" << url;
    qCDebug(lcN8) << "postData==" << body;
}

void N8SyncBaseInfoDialog::query_shopdatas(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != pendingReply)
        return;  // the user cancelled this request
    pendingReply = nullptr;

    const BackendReply r = BackendReply::read(reply);
    if (r.networkError) {
        showFailed(QStringLiteral("网络请求错误！"));
        r.showNetworkError(this);
        return;
    }
    if (!r.isJson) {
        showFailed(QStringLiteral("数据格式错误100！"));
        return;
    }
    if (!r.isObject) {
        showFailed(QStringLiteral("数据格式错误101！"));
        return;
    }
    if (r.refused()) {
        showFailed(r.message);
        AppMessageBox::information(this, QStringLiteral("警告"), r.message);
        return;
    }

    // A reply without its list is no empty list: it would empty every store's file.
    const QJsonValue list = r.object.value(syncType == 0 ? QStringLiteral("persons") : QStringLiteral("goods"));
    if (!list.isArray()) {
        showFailed(QStringLiteral("数据格式错误102！"));
        return;
    }

    ui->progressBar->setValue(ui->progressBar->value() + 1);
    dropWorker();
    newWorker();
    if (stores.isEmpty()) {
        // Nothing to write to, and no worker would ever report an end.
        ui->progressBar->setValue(ui->progressBar->maximum());
        showMessage(QStringLiteral("没有门店的N8服务路径在和本机在同一局域网中,不能同步到N8！"));
        isRequesting = false;
        showIdle();
        return;
    }
    startWorker(list.toArray());
}

void N8SyncBaseInfoDialog::slt_threademit(QJsonObject objc)
{
    const QString type = objc.value(QStringLiteral("type")).toString();
    if (type == QStringLiteral("数据配置完成")) {
        ui->progressBar->setValue(ui->progressBar->value() + 1);
    } else if (type == QStringLiteral("门店数据导入成功")) {
        ui->progressBar->setValue(ui->progressBar->value() + 1);
        showMessage(objc.value(QStringLiteral("msg")).toString());
    } else if (type == QStringLiteral("全部导入成功")) {
        ui->progressBar->setValue(ui->progressBar->maximum());
        showMessage(objc.value(QStringLiteral("msg")).toString());
        // Every failure of the run, one line per store not written.
        const QString errors = objc.value(QStringLiteral("errormsg")).toString();
        if (!errors.isEmpty())
            AppMessageBox::information(this, QStringLiteral("温馨提示"), errors);
        finishRun(errors);
    }
}

void N8SyncBaseInfoDialog::finishRun(const QString &errors)
{
    dropWorker();
    newWorker();
    isRequesting = false;
    showMessage(N8WriteSummary(stores, errors).statusText(syncType));
    showIdle();
}

void N8SyncBaseInfoDialog::showFailed(const QString &message)
{
    ui->pb_retry->show();
    showMessage(message);
    lastError = kRequestFailed;
    isRequesting = false;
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
    ui->lb_message->setText(text);
    // The label wraps a long list of stores; where the spacers cannot make
    // room for every line, the window grows.
    ui->verticalLayout->invalidate();  // drops the line count it knew
    const QMargins margins = ui->gridLayout->contentsMargins();
    const int needed = ui->verticalLayout->minimumHeightForWidth(width() - margins.left() - margins.right())
        + margins.top() + margins.bottom();
    if (needed > height())
        resize(width(), needed);
}

void N8SyncBaseInfoDialog::newWorker()
{
    // It reports through the dialog's relay of the moment; dropping it
    // renews the relay.
    worker = new N8thread(RelayTo<N8WorkerReceiver>(this), this);
}

void N8SyncBaseInfoDialog::startWorker(const QJsonArray &list)
{
    worker->taskType = QStringLiteral("xml");
    worker->dataArray = list;
    worker->xmlKind = syncType;
    worker->stores = stores;
    worker->auxText = QString();
    worker->start(QThread::InheritPriority);
}

void N8SyncBaseInfoDialog::dropWorker()
{
    if (!worker)
        return;
    // Not waited for: a write may wait on a share that stopped answering.
    // The stop keeps it to the store at hand, the new relay from the dialog.
    worker->stop();
    WindowRelay::renew(this);
    LeftoverWork::adopt(worker);
    worker = nullptr;
}
