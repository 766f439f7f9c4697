/*
 * Shows the back end's login page in a frameless window and turns the title the page sets into a
 * session and a launcher window. Title changes go to getTile(), which ignores an empty title, goes
 * back a page on a refusal and otherwise opens the launcher and closes this window. Alongside, the
 * constructor starts an update check, whose positive answer starts the updater and ends the
 * program. The mouse handlers let the user drag the window, which has no title bar.
 */
#include "weblogin.h"
#include "ui_weblogin.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "httprequest.h"
#include "launcherlog.h"
#include "platform.h"
#include "selecttool.h"
#include "updatecheck.h"
#include "windowplacement.h"

#include <QJsonDocument>
#include <QMenu>
#include <QMouseEvent>
#include <QWebSettings>

WebLogin::WebLogin(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::WebLogin)
{
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    // Stays hidden until the page load has passed 10 percent, see webloadProgress().
    ui->label->hide();
    ui->webView->load(loginPageUrl());
    ui->webView->show();
    connect(ui->webView, &QWebView::urlChanged, this, &WebLogin::getUrl);
    connect(ui->webView, &QWebView::titleChanged, this, &WebLogin::getTile);
    connect(ui->webView, &QWebView::loadProgress, this, &WebLogin::webloadProgress);
    requestCheckUpdate();
}

WebLogin::~WebLogin()
{
    // The view reports progress while its page is torn down; by then the
    // labels it would touch are gone.
    disconnect(ui->webView, nullptr, this, nullptr);
    delete ui;
}

QUrl WebLogin::loginPageUrl()
{
    return QUrl(QStringLiteral(STUDIO_DEFAULT_BACKEND_HOST "/user/public/dremo_weixin_loginform/"));
}

void WebLogin::getUrl(const QUrl &url)
{
    qCDebug(lcLauncher) << "url=" << url.toString();
}

void WebLogin::getTile(QString title)
{
    if (title.isEmpty())
        return;
    qCDebug(lcLauncher) << "title=" << title;
    // The page's title is Unicode text; its JSON is read as UTF-8 so Chinese
    // messages survive whatever the system's 8-bit code page is.
    const QJsonObject result = QJsonDocument::fromJson(title.toUtf8()).object();
    // A title that is not a JSON object has become an empty object by now, so an ordinary page
    // title goes through the same ok() test as a reply.
    const BackendReply r = BackendReply::fromObject(result);
    qCDebug(lcLauncher) << "code=" << r.code;
    if (!r.ok()) {
        // Leaves the page that reported the refusal, so the view returns to the one before it.
        ui->webView->back();
        AppMessageBox::warning(this, QStringLiteral("警告"), r.message);
        return;
    }
    // Starts from the anonymous session and takes only the user's name and id from the title.
    Session session = Session::anonymous();
    session.userName = jsonString(result, QStringLiteral("USERNAME"));
    session.uid = jsonString(result, QStringLiteral("uid"));
    m_shops = ShopInfo::listFromJson(result.value(QStringLiteral("shop_data")));

    // Shown before this window closes, so the application keeps a window.
    auto *launcher = new SelectTool(m_shops, session, nullptr);
    // The launcher has no parent to delete it, so it must delete itself when closed.
    launcher->setAttribute(Qt::WA_DeleteOnClose);
    WindowPlacement::fitOnScreen(launcher);
    launcher->show();
    close();
}

void WebLogin::webloadProgress(int progress)
{
    // A progress of 10 does not show the label yet, 11 does.
    if (progress > 10)
        ui->label->show();
}

void WebLogin::on_pushButton_clicked()
{
    close();
}

void WebLogin::refreshWeb()
{
    // Dropped first, so that the reload does not reuse resources held in memory.
    QWebSettings::clearMemoryCaches();
    ui->webView->load(loginPageUrl());
    ui->webView->show();
}

void WebLogin::requestCheckUpdate()
{
    HttpRequest *request = UpdateCheck::start(QStringLiteral("zvkNewQuorvex"),
                                              QString::fromLatin1(UpdateCheck::kWebLoginTestIndexUrl), this);
    connect(request, &HttpRequest::netSuccessInfo, this, &WebLogin::httpCheckUpdateJson);
}

void WebLogin::httpCheckUpdateJson(QJsonObject jsonInfo)
{
    if (!UpdateCheck::hasUpdate(jsonInfo))
        return;
    const QStringList arguments = UpdateCheck::updaterArguments(jsonInfo);
    // Entry 5 is the updater's local target: the working folder with the file name appended.
    qCDebug(lcLauncher) << "current Path:" << arguments.at(5);
    Platform::startUpdater(QString::fromLatin1(UpdateCheck::kUpdaterProgram), arguments);
    Platform::exitNow();
}

void WebLogin::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_lastX = event->globalX();
        m_lastY = event->globalY();
    } else if (event->button() == Qt::RightButton) {
        auto *menu = new QMenu(this);
        // The menu is a child of this window, so without this each right click would leave one
        // more menu in memory until the window goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction *refresh = menu->addAction(QStringLiteral("刷新"));
        connect(refresh, &QAction::triggered, this, &WebLogin::refreshWeb);
        menu->exec(pos());
    }
    QWidget::mousePressEvent(event);
}

void WebLogin::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // Moves by the distance since the last event, then makes the new position the base: a
        // pointer going from x 300 to 308 shifts the window by 8. Screen coordinates are needed,
        // because widget coordinates change as the window itself moves.
        move(x() + event->globalX() - m_lastX, y() + event->globalY() - m_lastY);
        m_lastX = event->globalX();
        m_lastY = event->globalY();
    }
    QWidget::mouseMoveEvent(event);
}

void WebLogin::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
