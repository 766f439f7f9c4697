#ifndef LOGIN_H
#define LOGIN_H

#include "busycursor.h"
#include "shopinfo.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QPoint>

struct BackendReply;
class QNetworkAccessManager;
class WindowWork;

namespace Ui {
class Login;
}

// The frameless sign-in dialog: restores the remembered user, checks for an
// update, posts the credentials (dologin), rewrites the remembered-user file
// and opens the launcher with the shop list and the signed-in user's session.
// Its title is not on screen: while the sign-in waits, a line below the
// picture says so, and names the request once it lasts. A failed sign-in and
// a failed update check each have a box of their own that says which.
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
    void on_pushButton_clicked();
    void httpCheckUpdateJson(QJsonObject jsonInfo);

private:
    void loginPost();
    void answered(const BackendReply &reply);
    void readUserInfo();
    void backToIdle();
    void requestCheckUpdate();

    Ui::Login *ui;
    QNetworkAccessManager *m_manager;
    // The sign-in's request, named on the window's stall line while it waits.
    WindowWork *m_signIn = nullptr;
    BusyCursor::Hold m_busy;
    // The remembered user's file, written off the window's thread.
    WindowWork *m_userWrites = nullptr;
    bool m_dragging = false;
    QPoint m_lastPos;
    QList<ShopInfo> m_shops;
};

#endif // LOGIN_H
