#include "messagedialog.h"
#include "ui_messagedialog.h"

#include "applog.h"
#include "appmessagebox.h"
#include "backendreply.h"
#include "formbody.h"
#include "windowjobs.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {
bool isAllDigits(const QString &text)
{
    const QByteArray latin = text.toLatin1();
    for (char c : latin) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

void warn(QWidget *dialog, const QString &text)
{
    AppMessageBox::information(dialog, QStringLiteral("警告"), text);
}

const QString kNoPhone = QStringLiteral("请在后台-员工设置输入手机号");
} // namespace

MessageDialog::MessageDialog(QWidget *parent, const ShopContext &shop, const Session &session)
    : QDialog(parent)
    , m_shop(shop)
    , m_session(session)
    , ui(new Ui::MessageDialog)
{
    ui->setupUi(this);
    WindowJobs::of(this);
    // A window of its own, kept above the window that asks for the code (its parent).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    m_remainingMs = kCountdownMs;
    ui->textEdit_phone->setText(m_session.phone);
    ui->textEdit_phone->setEnabled(false);
    setWindowTitle(QStringLiteral("手机号验证"));
}

MessageDialog::~MessageDialog()
{
    delete ui;
}

void MessageDialog::post(const QString &url, const QByteArray &body, void (MessageDialog::*replySlot)(QNetworkReply *))
{
    m_manager = new QNetworkAccessManager(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, replySlot);
    BackendRequest::post(m_manager, url, body);
    qCDebug(lcApp) << "postOrder Url:" << url;
    qCDebug(lcApp) << "postOrder Paras:" << body;
}

void MessageDialog::on_pushButton_code_clicked()
{
    const QString phone = ui->textEdit_phone->toPlainText();
    if (phone.isEmpty()) {
        warn(this, kNoPhone);
        return;
    }
    if (phone.size() != 11 || !isAllDigits(phone)) {
        warn(this, QStringLiteral("请输入正确的手机号"));
        return;
    }
    // Also refused during the countdown's first second, while the time left
    // still reads 60000, and while a code request is unanswered.
    const bool countdownRunning = m_remainingMs != kCountdownMs || (m_timer && m_timer->isActive());
    if (countdownRunning || m_codeRequestPending)
        return;
    m_codeRequestPending = true;
    post(m_session.actions.send_code,
         FormBody().add(QStringLiteral("token"), m_session.token).add(QStringLiteral("shopid"), m_shop.shopId)
             .add(QStringLiteral("superid"), m_shop.superId).add(QStringLiteral("phone"), m_session.phone),
         &MessageDialog::getMessageCodeSlot);
}

bool MessageDialog::accepted(QNetworkReply *reply, const QString &refusal)
{
    reply->deleteLater();
    const BackendReply r = BackendReply::read(reply);
    if (r.showNetworkError(this))
        return false;
    qCDebug(lcApp).noquote() << "postOrder Json:" << r.logText();
    if (!r.isObject)
        return false;
    if (r.refused()) {
        warn(this, refusal + r.code);
        return false;
    }
    return true;
}

void MessageDialog::getMessageCodeSlot(QNetworkReply *reply)
{
    m_codeRequestPending = false;
    if (!accepted(reply, QStringLiteral("验证码获取错误")))
        return;
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &MessageDialog::timeoutslot);
    }
    m_timer->start(1000);
    ui->pushButton_code->setText(QString::number(m_remainingMs / 1000) + QLatin1Char('s'));
}

void MessageDialog::timeoutslot()
{
    const int before = m_remainingMs;
    m_remainingMs -= 1000;
    if (before == 1000) {
        if (m_timer)
            m_timer->stop();
        ui->pushButton_code->setText(QStringLiteral("获取验证码"));
        m_remainingMs = kCountdownMs;
        return;
    }
    ui->pushButton_code->setText(QString::number(m_remainingMs / 1000) + QLatin1Char('s'));
}

void MessageDialog::on_pushButton_ok_clicked()
{
    if (ui->textEdit_phone->toPlainText().isEmpty()) {
        warn(this, kNoPhone);
        return;
    }
    const QString code = ui->textEdit_code->toPlainText();
    if (code.isEmpty()) {
        warn(this, QStringLiteral("请输入验证码"));
        return;
    }
    post(m_session.actions.send_code_post,
         FormBody().add(QStringLiteral("token"), m_session.token).add(QStringLiteral("shopid"), m_shop.shopId)
             .add(QStringLiteral("superid"), m_shop.superId).add(QStringLiteral("phone"), m_session.phone)
             .add(QStringLiteral("code"), code),
         &MessageDialog::sumbitCodeSlot);
}

void MessageDialog::sumbitCodeSlot(QNetworkReply *reply)
{
    if (!accepted(reply, QStringLiteral("请输入正确验证码")))
        return;
    emit deleteorderfile();
    close();
}

void MessageDialog::on_pushButton_cancel_clicked()
{
    close();
}
