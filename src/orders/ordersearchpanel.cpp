#include "ordersearchpanel.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "formbody.h"
#include "orderslog.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

OrderSearchPanel::OrderSearchPanel(QWidget *window, const Session &session, QString BackendActions::*action)
    : QObject(window), m_window(window), m_url(session.actions.*action), m_manager(new QNetworkAccessManager(this))
{
}

void OrderSearchPanel::addButton(QAbstractButton *button, QWidget *focusKeeper)
{
    m_buttons.append({button, focusKeeper});
}

const OrderSearchPanel::Button *OrderSearchPanel::buttonEntry(const QAbstractButton *button) const
{
    for (const Button &b : m_buttons) {
        if (b.button == button)
            return &b;
    }
    return nullptr;
}

void OrderSearchPanel::showSearching(QAbstractButton *button, bool searching)
{
    button->setText(searching ? QStringLiteral("检索中...") : QStringLiteral("检索"));
    button->setEnabled(!searching);
}

bool OrderSearchPanel::hasKeyword(const QString &keyword, const QString &emptyWarning) const
{
    if (!keyword.isEmpty())
        return true;
    AppMessageBox::information(m_window, QStringLiteral("警告"), emptyWarning);
    return false;
}

bool OrderSearchPanel::readTypedSearch(const QComboBox *types, const QLineEdit *text,
                                       const QCalendarWidget *calendar, OrderSearchType *type,
                                       QString *keyword) const
{
    const int chosen = OrderSearch::typeForLabel(types->currentText());
    if (chosen == 0)
        return false;
    *type = OrderSearchType(chosen);
    if (!OrderSearch::isTextSearch(*type)) {
        *keyword = calendar->selectedDate().toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    }
    *keyword = text->text();
    return hasKeyword(*keyword, OrderSearch::emptyKeywordWarning(*type));
}

void OrderSearchPanel::send(const QByteArray &body, QAbstractButton *button, Found found)
{
    QNetworkReply *reply = BackendRequest::post(m_manager, m_url, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, found] { handle(reply, found); });
    ++m_searching;
    qCDebug(lcOrders) << "query order url:" << m_url;
    qCDebug(lcOrders) << "query order paras:" << FormBody::forLog(body);
    if (!button)
        return;
    const Button *entry = buttonEntry(button);
    if (entry && entry->focusKeeper && m_window->focusWidget() == button)
        entry->focusKeeper->setFocus();
    showSearching(button, true);
}

void OrderSearchPanel::handle(QNetworkReply *reply, const Found &found)
{
    reply->deleteLater();
    --m_searching;
    // A box runs an event loop of its own, in which the window may go; the
    // buttons are given back only while the panel (the window's child) is
    // there. Every answer, a failed one too, lets the user search again.
    const QPointer<OrderSearchPanel> alive(this);
    tell(BackendReply::read(reply), found);
    if (alive)
        restoreButtons();
}

void OrderSearchPanel::tell(const BackendReply &r, const Found &found)
{
    if (r.showNetworkError(m_window))
        return;
    qCDebug(lcOrders).noquote() << "query order Json:" << r.logText();
    if (!r.isObject)
        return;  // nothing a user could act on
    if (!r.ok()) {
        AppMessageBox::information(m_window, QStringLiteral("警告"), m_refusalPrefix + r.code);
        return;
    }
    const QPointer<OrderSearchPanel> alive(this);
    const QJsonArray rows = r.object.value(m_rowsKey).toArray();
    if (found(rows, r.object) && rows.isEmpty() && alive)
        AppMessageBox::information(m_window, QStringLiteral("提示"), QStringLiteral("没有查询到任何订单"));
}

void OrderSearchPanel::restoreButtons()
{
    for (const Button &b : qAsConst(m_buttons)) {
        showSearching(b.button, false);
        if (b.focusKeeper == m_window && m_window->focusWidget() == m_window)
            b.button->setFocus();
    }
}
