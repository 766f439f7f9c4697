// The scan row of OrderSearchView: the search row of the put-up and send-out
// windows, whose keys serve the barcode scanner.

#include "ordersearchview.h"

#include "appmessagebox.h"
#include "calendarpicker.h"
#include "windowplacement.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// Keeps `field` wide enough for the longest value a criterion takes (a date,
// a mobile number, a booking number with its service count) however narrow
// the window gets: the row would otherwise squeeze it to a few characters.
void keepRoomForCriteria(QLineEdit *field)
{
    // One character more than a mobile number, the longest of them all.
    const int text = field->fontMetrics().horizontalAdvance(QStringLiteral("000000000000"));
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    const QMargins margins = field->textMargins();
    const QSize wanted(text + margins.left() + margins.right(), field->sizeHint().height());
    field->setMinimumWidth(field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, wanted, field).width());
}

// Return in the scan field: an empty field is refused with "请输入订单号" and
// gives an empty text; otherwise the scanned text is selected, so the next
// scan replaces it, and returned as it is.
QString takeScan(QLineEdit *scan)
{
    const QString scanned = scan->text();
    if (scanned.isEmpty()) {
        AppMessageBox::information(scan->window(), QStringLiteral("警告"), QStringLiteral("请输入订单号"));
        return QString();
    }
    scan->selectAll();
    return scanned;
}

} // namespace

void OrderSearchView::setScanRow(ScanRow row)
{
    m_scan = std::move(row);
    m_panel->addButton(m_scan->numberButton);
    connect(m_scan->numberButton, &QAbstractButton::clicked, this, &OrderSearchView::searchNumber);
    connect(m_w.types, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OrderSearchView::criterionChanged);
    keepRoomForCriteria(m_scan->value);
}

bool OrderSearchView::isDateEntry(int index) const
{
    return m_scan && index >= 0 && index < m_scan->criteria.size()
           && !OrderSearch::isTextSearch(m_scan->criteria.at(index));
}

// The criterion changed: the value is emptied; a date criterion locks it
// against typing and opens a calendar popup of its own (not modal, deleted
// when closed), whose day, or empty text when cleared, becomes the value.
void OrderSearchView::criterionChanged(int index)
{
    QLineEdit *field = m_scan->value;
    const bool date = isDateEntry(index);
    field->clear();
    field->setReadOnly(date);
    if (!date)
        return;
    auto *picker = new CalendarPicker(field->window());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &CalendarPicker::urgentDate, field, &QLineEdit::setText);
    WindowPlacement::fitOnScreen(picker);  // centred, not in a corner
    picker->show();
}

// The type of the box's current entry with the value: an empty value is
// refused with the entry's warning ("请输入订单号", "请选择日期", "请输入姓名"
// or "请输入电话"); no entry chosen gives none.
bool OrderSearchView::readScanCriteria(Criteria *criteria) const
{
    if (m_scan->criteriaAsked)
        m_scan->criteriaAsked();
    QString value = m_scan->value->text();
    if (m_scan->trimValue)
        value = value.trimmed();
    const int index = m_w.types->currentIndex();
    if (index < 0 || index >= m_scan->criteria.size())
        return false;
    criteria->type = m_scan->criteria.at(index);
    criteria->keyword = value;
    const QString warning =
        isDateEntry(index) ? QStringLiteral("请选择日期") : OrderSearch::emptyKeywordWarning(criteria->type);
    return m_panel->hasKeyword(value, warning);
}

void OrderSearchView::searchNumber()
{
    const QString text = m_scan->number->text();
    if (!m_panel->hasKeyword(text.trimmed(), QStringLiteral("请输入订单号")))
        return;
    if (m_scan->selectNumber)
        m_scan->number->selectAll();
    Criteria criteria;
    criteria.keyword = text;
    criteria.byNumber = true;
    send(criteria);
}

// Only Return acts, in the field that has the focus, whether or not its
// button is free.
void OrderSearchView::keyPress(const QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return)
        return;
    const QWidget *focus = m_window->focusWidget();
    if (focus == m_scan->scan) {
        const QString scanned = takeScan(m_scan->scan);
        if (!scanned.isEmpty() && m_scan->scanned)
            m_scan->scanned(scanned);
    } else if (focus == m_scan->number) {
        searchNumber();
    } else if (focus == m_scan->value) {
        search();
    }
}
