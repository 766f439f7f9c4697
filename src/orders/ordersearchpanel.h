#ifndef ORDERSEARCHPANEL_H
#define ORDERSEARCHPANEL_H

#include "busycursor.h"
#include "ordersearch.h"
#include "session.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

struct BackendReply;
class QAbstractButton;
class QCalendarWidget;
class QComboBox;
class QLineEdit;
class QNetworkAccessManager;
class QWidget;
class WindowWork;

// The order search of a window that looks orders up at the back end (the
// sorting windows, the batch deletion, the import's order search, put-up and
// send-out). The window builds a search's body from its shop and session
// (each window has always sent bodies of its own shape) and says what the
// rows it finds do; the panel posts the body to the window's action at the
// session's back end, shows the search on its button until the reply is
// handled (and the window's busy cursor; a search that lasts is named on the
// button's second line), reads the reply and tells the user, over the window,
// what came of it: a failed search, a refusal with its code, or no orders at
// all. The searches are requests of the window's own work (WindowWork). It
// holds no field and no table: OrderSearchView wires those of a window's
// form and posts through this.
class OrderSearchPanel : public QObject
{
    Q_OBJECT
public:
    // The rows of an accepted reply ("code" "1") and the reply itself, for
    // what else it carries. Returns whether the window took the rows: an
    // empty result it took is told as "没有查询到任何订单"; one it refused
    // (and said why) is not.
    using Found = std::function<bool(const QJsonArray &rows, const QJsonObject &reply)>;

    // Searches of `window` (the parent of the panel and of its boxes) go to
    // `action` of the session's action table.
    OrderSearchPanel(QWidget *window, const Session &session, QString BackendActions::*action);

    // The window's words for a refused reply, put before its code (default
    // "错误代码："), and the reply key that holds the rows (default "data").
    void setRefusalPrefix(const QString &prefix) { m_refusalPrefix = prefix; }
    void setRowsKey(const QString &key) { m_rowsKey = key; }

    // A search button of the window; every handled reply gives all of them
    // back, in the order they were added. A disabled button hands the focus
    // on to the next widget (a window's "取消", where the next Return would
    // close the window), so a button that has the window's focus when its
    // search goes out hands it to `focusKeeper` instead; where the keeper is
    // the window itself, the button takes it back once the reply is handled.
    // Without a keeper the focus moves as it would.
    void addButton(QAbstractButton *button, QWidget *focusKeeper = nullptr);

    // False, after the warning `emptyWarning` (title "警告"), when `keyword`
    // is empty. Blanks are a keyword; a caller that refuses them trims first.
    bool hasKeyword(const QString &keyword, const QString &emptyWarning) const;

    // The search a window with a search-type box, a text field and a
    // calendar asks for: the type whose label the box shows, with the text as
    // typed for a text search (refused with its warning when empty) or the
    // calendar's day as "yyyy-MM-dd". False for a refused text and for a
    // label of no type.
    bool readTypedSearch(const QComboBox *types, const QLineEdit *text, const QCalendarWidget *calendar,
                         OrderSearchType *type, QString *keyword) const;

    // Posts one search. `button` (one of the added ones, or none) shows it
    // until its reply is handled; the reply's rows go to `found`.
    void send(const QByteArray &body, QAbstractButton *button, Found found);
    // A search is out whose reply is not handled yet.
    bool isSearching() const { return m_searching > 0; }

    // A search button while a search is out ("检索中...", disabled), and
    // again after ("检索", enabled).
    static void showSearching(QAbstractButton *button, bool searching);
    // The requests of the searches (named "检索订单" while they wait).
    WindowWork *work() const { return m_work; }

private:
    struct Button {
        QAbstractButton *button;
        QWidget *focusKeeper;
    };

    void handle(const BackendReply &reply, const Found &found);
    // The buttons that show a search: a search that lasts named below their text.
    void showStall();
    void tell(const BackendReply &reply, const Found &found);
    void restoreButtons();
    const Button *buttonEntry(const QAbstractButton *button) const;

    QWidget *m_window;
    const QString m_url;
    QNetworkAccessManager *m_manager;
    QString m_refusalPrefix = QStringLiteral("错误代码：");
    QString m_rowsKey = QStringLiteral("data");
    QList<Button> m_buttons;
    int m_searching = 0;
    WindowWork *m_work = nullptr;
    BusyCursor::Hold m_busy;
    QList<QPointer<QAbstractButton>> m_showing;
};

#endif // ORDERSEARCHPANEL_H
