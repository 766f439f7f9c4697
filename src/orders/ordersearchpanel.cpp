/*
 * Carries a search from button press to answer. send() posts the body, counts the search in
 * m_searching and marks its button; the reply comes back through handle(), which uncounts it, lets
 * tell() report it or pass on the rows, then has restoreButtons() free the buttons. In between,
 * showStall() refreshes the buttons in m_showing when the job reports a change. Searches may
 * overlap, so the busy cursor hangs on the count, not on one search.
 */
#include "ordersearchpanel.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "formbody.h"
#include "orderslog.h"
#include "windowjobs.h"
#include "windowwork.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QNetworkAccessManager>

namespace {
const QString kSearching = QStringLiteral("检索中...");
const QString kWhat = QStringLiteral("检索订单");
// A disabled button's text is grey; a search that lasts is said in red, as
// the stall lines of the runs are.
const QString kLasting = QStringLiteral("QAbstractButton:disabled { color: red; }");
} // namespace

OrderSearchPanel::OrderSearchPanel(QWidget *window, const Session &session, QString BackendActions::*action)
    : QObject(window), m_window(window), m_url(session.actions.*action), m_manager(new QNetworkAccessManager(this)),
      m_work(WindowJobs::of(window)->work(kWhat))
{
    connect(m_work, &Job::doingChanged, this, &OrderSearchPanel::showStall);
}

void OrderSearchPanel::addButton(QAbstractButton *button, QWidget *focusKeeper)
{
    m_buttons.append({button, focusKeeper});
}

// The pointer leads into m_buttons, so use it before the next addButton(); null for a button that
// was not added.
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
    button->setText(searching ? kSearching : QStringLiteral("检索"));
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
    // Search types start at 1, which leaves 0 for an unknown label; type and keyword then stay
    // untouched, while a refused empty text has already written both.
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
    m_work->request(m_manager, kWhat, m_url, body, [this, found](const BackendReply &reply) { handle(reply, found); });
    // With two searches overlapping the count goes 0, 1, 2, 1, 0: the first takes the cursor, the
    // last reply gives it back.
    if (m_searching++ == 0)
        m_busy = BusyCursor::hold(m_window);
    qCDebug(lcOrders) << "query order url:" << m_url;
    qCDebug(lcOrders) << "query order paras:" << FormBody::forLog(body);
    if (!button)
        return;
    const Button *entry = buttonEntry(button);
    // Must come before the button is disabled below, since Qt moves the focus off a widget that
    // gets disabled.
    if (entry && entry->focusKeeper && m_window->focusWidget() == button)
        entry->focusKeeper->setFocus();
    showSearching(button, true);
    if (!m_showing.contains(button))
        m_showing << button;
    // showSearching() has just set the plain text, so a stall already known is put back at once.
    showStall();
}

void OrderSearchPanel::showStall()
{
    // Until the reply is handled: the request is in hand a moment after.
    if (m_searching == 0)
        return;
    const QString text = WindowJobs::withStall(kSearching, m_work);
    const QString style = m_work->stall().isEmpty() ? QString() : kLasting;
    for (const QPointer<QAbstractButton> &button : qAsConst(m_showing)) {
        if (!button)
            continue;
        if (button->text() != text)
            button->setText(text);
        if (button->styleSheet() != style)
            button->setStyleSheet(style);
    }
}

void OrderSearchPanel::handle(const BackendReply &reply, const Found &found)
{
    // Counted down before the answer is told, so isSearching() no longer includes this search
    // while found runs.
    if (--m_searching == 0)
        m_busy.reset();
    // A box runs an event loop of its own, in which the window may go; the
    // buttons are given back only while the panel (the window's child) is
    // there. Every answer, a failed one too, lets the user search again.
    const QPointer<OrderSearchPanel> alive(this);
    tell(reply, found);
    if (alive)
        restoreButtons();
}

void OrderSearchPanel::tell(const BackendReply &r, const Found &found)
{
    if (r.showNetworkFailure(m_window, kWhat))
        return;
    qCDebug(lcOrders).noquote() << "query order Json:" << r.logText();
    if (!r.isObject)
        return;  // nothing a user could act on
    if (!r.ok()) {
        AppMessageBox::warning(m_window, QStringLiteral("警告"), m_refusalPrefix + r.code);
        return;
    }
    const QPointer<OrderSearchPanel> alive(this);
    const QJsonArray rows = r.object.value(m_rowsKey).toArray();
    // found is called first, so it sees empty results too; alive is tested after it because found
    // may have destroyed the window. A reply without the rows key gives an empty array and counts
    // as no orders.
    if (found(rows, r.object) && rows.isEmpty() && alive)
        AppMessageBox::information(m_window, QStringLiteral("提示"), QStringLiteral("没有查询到任何订单"));
}

void OrderSearchPanel::restoreButtons()
{
    for (const QPointer<QAbstractButton> &button : qAsConst(m_showing)) {
        if (button)
            button->setStyleSheet(QString());
    }
    m_showing.clear();
    for (const Button &b : qAsConst(m_buttons)) {
        showSearching(b.button, false);
        // The button can take the focus only once enabled, and does so only if the window itself
        // still holds it: a user who moved to another field stays there.
        if (b.focusKeeper == m_window && m_window->focusWidget() == m_window)
            b.button->setFocus();
    }
}
