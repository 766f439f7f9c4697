#ifndef ORDERSEARCHVIEW_H
#define ORDERSEARCHVIEW_H

#include "ordersearch.h"
#include "ordersearchpanel.h"
#include "session.h"

#include <QDate>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class QAbstractButton;
class QAction;
class QCalendarWidget;
class QComboBox;
class QJsonArray;
class QJsonObject;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QTableView;
class QWidget;

// The search part of an order window's form: the criteria (a search-type box
// with its text field and calendar, or a date range), the search and cancel
// buttons, the result table with its ticks, its select-all and select-opposite
// buttons, its context menu that opens a row's order folder, and its column
// widths, kept on every paint of the window. The batch deletion, the import's
// order search and the sorting windows look and behave alike here, so the
// wiring lives once: each window hands over the widgets of its Designer form
// (their names and texts stay the form's) and fills in what is its own, the
// body of a search, what the found rows become and what a click on a row
// does. The posting and the reading of the reply are OrderSearchPanel's.
class OrderSearchView : public QObject
{
    Q_OBJECT
public:
    // The form's widgets; a form without one leaves it null.
    struct Widgets {
        // A typed search: the box whose label names the search type, the
        // text field of the text types and the calendar of the date types.
        QComboBox *types = nullptr;
        QLineEdit *text = nullptr;
        QCalendarWidget *calendar = nullptr;
        // A date range: `calendar` gives its first day, `until` its last.
        QCalendarWidget *until = nullptr;
        QAbstractButton *searchButton = nullptr;
        // Who holds the focus while a search is out (OrderSearchPanel::addButton).
        QWidget *focusKeeper = nullptr;
        QAbstractButton *cancelButton = nullptr;
        QTableView *table = nullptr;
        QAbstractButton *selectAll = nullptr;
        QAbstractButton *selectOpposite = nullptr;
    };

    // What the criteria ask for: the type and keyword of a typed search
    // (see OrderSearchPanel::readTypedSearch), or the days of a range.
    struct Criteria {
        OrderSearchType type = OrderSearchType::OrderNumber;
        QString keyword;
        QDate from;
        QDate until;
        // Asked for by the order-number field of a scan row (its button
        // shows the search), not by the criteria.
        bool byNumber = false;
    };
    // The body a window sends for the criteria; an empty one sends nothing.
    using Body = std::function<QByteArray(const Criteria &)>;
    // The rows an accepted reply gives for the criteria asked; see
    // OrderSearchPanel::Found for what the answer means.
    using Found = std::function<bool(const Criteria &asked, const QJsonArray &rows, const QJsonObject &reply)>;

    // The search row of the put-up and send-out windows, instead of a typed
    // search: a scan field, an order-number field with a search button of
    // its own, and `Widgets::types` as a criteria box whose entries are
    // `criteria`, with `value` the field of an entry's value (typed, or for
    // a date entry the day of a calendar popup). `Widgets::searchButton`
    // searches by the criteria. Searches overlap (Return searches while a
    // button is busy), and the window's keys serve the barcode scanner:
    // only Return acts, in the field that has the focus, and Escape keeps
    // the window open.
    struct ScanRow {
        QLineEdit *scan = nullptr;
        QLineEdit *number = nullptr;
        QAbstractButton *numberButton = nullptr;
        QLineEdit *value = nullptr;
        QVector<OrderSearchType> criteria;
        // Blanks around the value are dropped before it is checked and sent.
        bool trimValue = false;
        // A number search selects the number, so the next one replaces it.
        bool selectNumber = false;
        // The scanned text (Return in the scan field), never empty.
        std::function<void(const QString &)> scanned;
        // A criteria search was asked for, before its value is checked.
        std::function<void()> criteriaAsked;
    };

    // What the rows of the window's table do. A row's order folder is what
    // the context menu opens; no value means the row holds no order (a
    // header row, an order gone), and no menu opens for it.
    struct Rows {
        std::function<void(const QModelIndex &)> clicked;
        std::function<void(const QModelIndex &)> doubleClicked;
        std::function<void()> selectAll;
        std::function<void()> selectOpposite;
        std::function<std::optional<QString>(int row)> folder;
        // The widths of the columns for a table that many pixels wide.
        std::function<QVector<int>(int tableWidth)> columnWidths;
    };

    // Searches of `window` (the view's parent, and the parent of its boxes
    // and of the folders it opens) go to `action` of the session's table.
    OrderSearchView(QWidget *window, const Session &session, QString BackendActions::*action, const Widgets &widgets);

    // The posting and its words (refusal prefix, rows key).
    OrderSearchPanel *panel() const { return m_panel; }
    const Widgets &widgets() const { return m_w; }

    void setBody(Body body) { m_body = std::move(body); }
    void setFound(Found found) { m_found = std::move(found); }
    void setRows(Rows rows) { m_rows = std::move(rows); }
    void setScanRow(ScanRow row);

    // Adds an entry after "打开订单目录" to the context menu of a row that
    // holds an order: enabled where `enabled` says so for the row, `trigger`
    // called with it.
    void addRowAction(const QString &text, std::function<bool(int row)> enabled, std::function<void(int row)> trigger);

    // The search button: reads the criteria and posts the window's body. One
    // search at a time, but for a scan row: a press while one is out does
    // nothing.
    void search();
    // The order-number button of a scan row: an empty number (blanks
    // aside) is refused with "请输入订单号"; the number goes as typed.
    void searchNumber();
    // Posts the window's body for `criteria`, shown on the button that asks
    // for it, whatever the widgets say.
    void send(const Criteria &criteria);
    // Entry `index` of a scan row's criteria box takes a day.
    bool isDateEntry(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool readCriteria(Criteria *criteria) const;
    bool readScanCriteria(Criteria *criteria) const;
    void criterionChanged(int index);
    void keyPress(const QKeyEvent *event);
    int currentRow() const;
    void showContextMenu(const QPoint &pos);
    void openCurrentOrderDir();

    QWidget *m_window;
    const Widgets m_w;
    OrderSearchPanel *m_panel;
    Body m_body;
    Found m_found;
    Rows m_rows;
    std::optional<ScanRow> m_scan;
    QMenu *m_menu = nullptr;
    QAction *m_openDirAction = nullptr;
    QList<QPair<QAction *, std::function<bool(int)>>> m_rowActions;
};

#endif // ORDERSEARCHVIEW_H
