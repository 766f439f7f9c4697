#include "ordersearchview.h"

#include "folderopener.h"
#include "readablecolumns.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>

OrderSearchView::OrderSearchView(QWidget *window, const Session &session, QString BackendActions::*action,
                                 const Widgets &widgets)
    : QObject(window), m_window(window), m_w(widgets), m_panel(new OrderSearchPanel(window, session, action))
{
    if (m_w.searchButton) {
        m_panel->addButton(m_w.searchButton, m_w.focusKeeper);
        connect(m_w.searchButton, &QAbstractButton::clicked, this, &OrderSearchView::search);
    }
    if (m_w.cancelButton)
        connect(m_w.cancelButton, &QAbstractButton::clicked, m_window, &QWidget::close);
    if (m_w.selectAll)
        connect(m_w.selectAll, &QAbstractButton::clicked, this, [this] {
            if (m_rows.selectAll)
                m_rows.selectAll();
        });
    if (m_w.selectOpposite)
        connect(m_w.selectOpposite, &QAbstractButton::clicked, this, [this] {
            if (m_rows.selectOpposite)
                m_rows.selectOpposite();
        });
    // The columns follow the table's width and what the rows show, both of
    // which have changed by the time the window paints; a scan row takes
    // the window's keys.
    m_window->installEventFilter(this);
    if (!m_w.table)
        return;

    QTableView *table = m_w.table;
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (m_rows.clicked)
            m_rows.clicked(index);
    });
    connect(table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (m_rows.doubleClicked)
            m_rows.doubleClicked(index);
    });
    connect(table, &QWidget::customContextMenuRequested, this, &OrderSearchView::showContextMenu);

    m_openDirAction = new QAction(QStringLiteral("打开订单目录"), this);
    connect(m_openDirAction, &QAction::triggered, this, &OrderSearchView::openCurrentOrderDir);
    m_menu = new QMenu(table);
    m_menu->addAction(m_openDirAction);
}

bool OrderSearchView::readCriteria(Criteria *criteria) const
{
    if (m_scan)
        return readScanCriteria(criteria);
    if (m_w.until) {
        criteria->from = m_w.calendar->selectedDate();
        criteria->until = m_w.until->selectedDate();
        return true;
    }
    return m_panel->readTypedSearch(m_w.types, m_w.text, m_w.calendar, &criteria->type, &criteria->keyword);
}

void OrderSearchView::search()
{
    if (!m_scan && m_panel->isSearching())
        return;
    Criteria criteria;
    if (readCriteria(&criteria))
        send(criteria);
}

void OrderSearchView::send(const Criteria &criteria)
{
    const QByteArray body = m_body ? m_body(criteria) : QByteArray();
    if (body.isEmpty())
        return;
    QAbstractButton *button = criteria.byNumber && m_scan ? m_scan->numberButton : m_w.searchButton;
    const Found found = m_found;
    m_panel->send(body, button, [found, criteria](const QJsonArray &rows, const QJsonObject &reply) {
        return found ? found(criteria, rows, reply) : true;
    });
}

// --- Result table ---------------------------------------------------------------------

int OrderSearchView::currentRow() const
{
    const QModelIndex index = m_w.table->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void OrderSearchView::addRowAction(const QString &text, std::function<bool(int)> enabled,
                                   std::function<void(int)> trigger)
{
    auto *action = new QAction(text, this);
    connect(action, &QAction::triggered, this, [this, trigger] {
        const int row = currentRow();
        if (row >= 0 && m_rows.folder && m_rows.folder(row))
            trigger(row);
    });
    m_menu->addAction(action);
    m_rowActions.append({action, std::move(enabled)});
}

// The menu opens where it was asked for (in the table's viewport): at the
// pointer for a right click, at the current row for the Menu key, where the
// pointer may be anywhere.
void OrderSearchView::showContextMenu(const QPoint &pos)
{
    const int row = currentRow();
    if (row < 0 || !m_rows.folder)
        return;
    const std::optional<QString> folder = m_rows.folder(row);
    if (!folder)
        return;
    m_openDirAction->setEnabled(!folder->isEmpty());
    for (const auto &rowAction : qAsConst(m_rowActions))
        rowAction.first->setEnabled(rowAction.second(row));
    m_menu->popup(m_w.table->viewport()->mapToGlobal(pos));
}

void OrderSearchView::openCurrentOrderDir()
{
    const int row = currentRow();
    if (row < 0 || !m_rows.folder)
        return;
    if (const std::optional<QString> folder = m_rows.folder(row))
        FolderOpener::open(m_window, *folder);
}

bool OrderSearchView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    // The rule's widths, or what a header or a value needs where that is
    // more: nothing is cut to "…", the table scrolls sideways.
    if (event->type() == QEvent::Paint && m_w.table && m_rows.columnWidths)
        ReadableColumns::apply(m_w.table, m_rows.columnWidths(m_w.table->width()));
    // Every key a scan row's window gets stops here, Escape too; Tab still
    // moves the focus, which the window does before it sees a key.
    if (event->type() == QEvent::KeyPress && m_scan) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                         && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (tab)
            return false;
        keyPress(key);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
