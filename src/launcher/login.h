#ifndef LOGIN_H
#define LOGIN_H

#include "shopinfo.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QPoint>

class QNetworkAccessManager;
class QNetworkReply;
class WindowWork;

namespace Ui {
class Login;
}

// The frameless sign-in dialog: restores the remembered user, checks for an
// update, posts the credentials (dologin), rewrites the remembered-user file
// and opens the launcher with the shop list and the signed-in user's session.
class Login : public QDialog
{
    Q_OBJECT
public:
    explicit Login(QWidget *parent = nullptr);
    ~Login() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private slots:
    void clickLogin();
    void finishedSlot(QNetworkReply *reply);
    void on_pushButton_clicked();
    void httpCheckUpdateJson(QJsonObject jsonInfo);

private:
    void loginPost();
    void readUserInfo();
    void backToIdle();
    void requestCheckUpdate();

    Ui::Login *ui;
    QNetworkAccessManager *m_manager;
    // The remembered user's file, written off the window's thread.
    WindowWork *m_userWrites = nullptr;
    // A sign-in went out: it names a back end that does not answer, and the
    // update check, which asks the same back end, says nothing more of it.
    bool m_signInSent = false;
    bool m_dragging = false;
    QPoint m_lastPos;
    QList<ShopInfo> m_shops;
};

#endif // LOGIN_H
