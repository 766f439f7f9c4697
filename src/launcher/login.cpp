#include "login.h"
#include "ui_login.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "formbody.h"
#include "globals.h"
#include "httprequest.h"
#include "launcherlog.h"
#include "logmask.h"
#include "platform.h"
#include "remembereduser.h"
#include "selecttool.h"
#include "stallline.h"
#include "updatecheck.h"
#include "windowplacement.h"
#include "windowjobs.h"
#include "windowwork.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPointer>

Login::Login(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Login)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    ui->okButton->setDefault(true);
    connect(ui->okButton, &QPushButton::clicked, this, &Login::clickLogin);
    m_manager = new QNetworkAccessManager(this);
    // The window has no title bar: what it waits on is said in the window.
    ui->lb_status->hide();
    StallLine::setUp(ui->lb_stall);
    ui->lb_stall->setAlignment(Qt::AlignCenter);
    m_signIn = WindowJobs::of(this)->work(QStringLiteral("登录"), 1, ui->lb_stall);
    m_userWrites = WindowJobs::of(this)->work(QStringLiteral("登录"));
    ui->password->setPlaceholderText(QStringLiteral("密码"));
    ui->lb_version->setText(QStringLiteral("Vantor软件Kelvo-Quorvel") + g_version);
    ui->lb_version->setStyleSheet(QStringLiteral("color: white"));
    ui->label_pic->setPixmap(QPixmap(QStringLiteral(":/login/Image/Login/login_bg.png")));
    ui->label_name->setPixmap(QPixmap(QStringLiteral(":/login/Image/Login/user_icon.png")));
    ui->label_pw->setPixmap(QPixmap(QStringLiteral(":/login/Image/Login/pass_icon.png")));
    ui->username->setFocus();
    readUserInfo();
    if (g_indexUrl.contains(QLatin1String("test")))
        ui->lb_version->setText(QStringLiteral("Vantor软件Kelvo-Quorvel 测试机") + g_version);
    requestCheckUpdate();
}

Login::~Login()
{
    delete ui;
}

void Login::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_lastPos = event->globalPos();
    event->ignore();
}

void Login::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        move(pos() + event->globalPos() - m_lastPos);
        m_lastPos = event->globalPos();
    }
    event->ignore();
}

void Login::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    event->ignore();
}

void Login::readUserInfo()
{
    RememberedUser user;
    if (!RememberedUser::read(&user))
        return;
    ui->checkBox->setChecked(user.rememberPassword);
    ui->username->setText(user.userName);
    ui->password->setText(user.password);
}

void Login::clickLogin()
{
    if (ui->username->text().isEmpty()) {
        AppMessageBox::information(this, QStringLiteral("警告"), QStringLiteral("未输入用户名"));
        return;
    }
    if (ui->password->text().isEmpty()) {
        AppMessageBox::information(this, QStringLiteral("警告"), QStringLiteral("未输入密码"));
        return;
    }
    loginPost();
}

void Login::loginPost()
{
    ui->okButton->setEnabled(false);
    setWindowTitle(QStringLiteral("正在登录..."));
    ui->lb_status->setText(QStringLiteral("正在登录..."));
    ui->lb_status->show();
    m_busy = BusyCursor::hold(this);
    const QByteArray body = FormBody()
                                .add(QStringLiteral("username"), ui->username->text())
                                .add(QStringLiteral("password"), ui->password->text())
                                .add(QStringLiteral("token"), g_token)
                                .add(QStringLiteral("version"), g_version);
    // The password goes into the log as "******" even where it holds "&" or
    // a quote that would end its field early. The program's log handler masks
    // every line; this one is masked here as well, so the password stays
    // hidden wherever the log goes.
    LogMask::addSecret(ui->password->text());
    m_signIn->request(m_manager, QStringLiteral("登录"), g_url_dologin, body,
                      [this](const BackendReply &reply) { answered(reply); });
    qCDebug(lcLauncher) << "url" << "login url:" << g_url_dologin;
    qCDebug(lcLauncher) << "login paras:" << LogMask::mask(QString::fromUtf8(body));
}

void Login::backToIdle()
{
    ui->okButton->setEnabled(true);
    setWindowTitle(QStringLiteral("登录"));
    ui->lb_status->hide();
    m_busy.reset();
}

void Login::answered(const BackendReply &r)
{
    if (r.showNetworkFailure(this, QStringLiteral("登录")) || !r.isObject) {
        backToIdle();
        return;
    }
    if (r.refused()) {
        AppMessageBox::warning(this, QStringLiteral("警告"), r.message);
        ui->password->clear();
        backToIdle();
        return;
    }
    const QJsonObject &data = r.object;
    qCDebug(lcLauncher).noquote() << "登录数据" << r.logText();
    qCDebug(lcLauncher) << "登录数据shopid:" << data.value(QStringLiteral("SHOPID"));

    // The signed-in user goes to the launcher, and from there to every tool.
    const Session session = Session::fromLogin(data);
    m_shops = ShopInfo::listFromJson(data.value(QStringLiteral("shop_data")));

    RememberedUser user;
    user.userName = ui->username->text();
    user.password = ui->password->text();
    user.rememberPassword = ui->checkBox->isChecked();
    // Written whole also when the program ends right after: the ending
    // window names it while it is written.
    m_userWrites->run(QStringLiteral("保存登录用户"), QFileInfo(RememberedUser::filePath()).path(),
                      RememberedUser::writing(user), [] {}, 0, JobPiece::OnStop::Finish);

    // The launcher is shown before this dialog hides, so the application never
    // finds itself without a visible window and quits.
    auto *launcher = new SelectTool(m_shops, session, nullptr);
    launcher->setAttribute(Qt::WA_DeleteOnClose);
    WindowPlacement::fitOnScreen(launcher);
    launcher->show();
    close();
}

void Login::on_pushButton_clicked()
{
    close();
}

void Login::requestCheckUpdate()
{
    HttpRequest *request = UpdateCheck::start(QStringLiteral("zvkKelvoQuorvex"),
                                              QString::fromLatin1(UpdateCheck::kLoginTestIndexUrl), this);
    // Its box says it is the update check's, beside the sign-in's own; once
    // signed in (the window gone), the log has it.
    request->setErrorBoxWanted([login = QPointer<Login>(this)] { return login && login->isVisible(); });
    connect(request, &HttpRequest::netSuccessInfo, this, &Login::httpCheckUpdateJson);
}

void Login::httpCheckUpdateJson(QJsonObject jsonInfo)
{
    qCDebug(lcLauncher) << "check update:" << jsonInfo;
    if (!UpdateCheck::hasUpdate(jsonInfo))
        return;
    const QStringList arguments = UpdateCheck::updaterArguments(jsonInfo);
    // Once a newer version exists the program always ends: through the updater
    // when the user agrees, at once otherwise.
    const QMessageBox::StandardButton answer =
        AppMessageBox::information(this, QStringLiteral("Quorvel温馨提示"), QStringLiteral("升级需要关闭程序"),
                                   QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    // The program ends here without the application's end: the remembered
    // user, should a login have just written it, is written whole first.
    RememberedUser::waitForWrites();
    if (answer == QMessageBox::Yes) {
        Platform::startUpdater(QString::fromLatin1(UpdateCheck::kUpdaterProgram), arguments);
        Platform::terminateSelf();
    } else {
        Platform::exitNow();
    }
}
