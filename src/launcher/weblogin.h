#ifndef WEBLOGIN_H
#define WEBLOGIN_H

#include "shopinfo.h"

#include <QJsonObject>
#include <QList>
#include <QUrl>
#include <QWidget>

namespace Ui {
class WebLogin;
}

// Sign-in through the back end's web login page: the page reports the result
// as JSON in its document title. On success the window opens the launcher
// with a session of the user's name and id. It runs its own update check, which starts
// the updater without asking.
class WebLogin : public QWidget
{
    Q_OBJECT
public:
    explicit WebLogin(QWidget *parent = nullptr);
    ~WebLogin() override;

    static QUrl loginPageUrl();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private slots:
    void getUrl(const QUrl &url);
    void getTile(QString title);
    void webloadProgress(int progress);
    void on_pushButton_clicked();
    void httpCheckUpdateJson(QJsonObject jsonInfo);
    void refreshWeb();

private:
    void requestCheckUpdate();

    QList<ShopInfo> m_shops;
    Ui::WebLogin *ui;
    bool m_dragging = false;
    int m_lastX = 0;
    int m_lastY = 0;
};

#endif // WEBLOGIN_H
