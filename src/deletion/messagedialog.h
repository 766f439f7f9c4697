#ifndef MESSAGEDIALOG_H
#define MESSAGEDIALOG_H

#include "session.h"
#include "shopcontext.h"

#include <QDialog>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace Ui {
class MessageDialog;
}

// Asks for a text-message code before order photo folders are deleted: sends
// a code to the staff member's phone (send_code), then submits the typed code
// (send_code_post). An accepted code emits deleteorderfile() and closes.
class MessageDialog : public QDialog
{
    Q_OBJECT
public:
    // Asks for `shop`, the shop the asking window was opened for, and sends
    // the code to the session's phone.
    MessageDialog(QWidget *parent, const ShopContext &shop, const Session &session);
    ~MessageDialog() override;

signals:
    void deleteorderfile();

private slots:
    void on_pushButton_code_clicked();
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void timeoutslot();
    void getMessageCodeSlot(QNetworkReply *reply);
    void sumbitCodeSlot(QNetworkReply *reply);

private:
    static constexpr int kCountdownMs = 60000;

    // Reads and releases a reply; shows the network error, or the refusal
    // text followed by the reply's code, and returns false unless code is "1".
    bool accepted(QNetworkReply *reply, const QString &refusal);
    void post(const QString &url, const QByteArray &body, void (MessageDialog::*replySlot)(QNetworkReply *));

    const ShopContext m_shop;
    const Session m_session;
    Ui::MessageDialog *ui;
    QNetworkAccessManager *m_manager = nullptr;
    int m_remainingMs = kCountdownMs;
    QTimer *m_timer = nullptr;
    // One code request at a time, so a double click cannot start two countdowns.
    bool m_codeRequestPending = false;
};

#endif // MESSAGEDIALOG_H
