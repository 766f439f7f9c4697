/*
 * Measures whether the texts in a window's tables fit their columns and reports those that do not.
 * Both checks walk the views that tables() pairs with a horizontal header, because that header's
 * section widths decide the room for headers and cells alike. A text needs the width of its widest
 * line plus the style's margins, and each shortfall becomes one entry of the returned list. An
 * empty list means that nothing measured was cut.
 */
#include "tablecheck.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

namespace {

// The visible tables of a window with their column header; calendars' day
// grids are no tables a user reads as such.
QList<QPair<const QAbstractItemView *, const QHeaderView *>> tables(const QWidget *window)
{
    QList<QPair<const QAbstractItemView *, const QHeaderView *>> found;
    // The search goes through all nested children. Header views are item views too, but they match
    // neither cast below, so their header stays null and they drop out.
    for (const QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        const QHeaderView *header = nullptr;
        if (auto *table = qobject_cast<const QTableView *>(view))
            header = table->horizontalHeader();
        else if (auto *tree = qobject_cast<const QTreeView *>(view))
            header = tree->header();
        if (header && view->isVisible() && view->model()
            && view->objectName() != QLatin1String("qt_calendar_calendarview"))
            found << qMakePair(view, header);
    }
    return found;
}

// A text with line breaks needs only the width of its longest line, not of all lines together; an
// empty text gives 0.
int widestLine(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

QString line(const QAbstractItemView *view, const QString &what, int needed, int has)
{
    return QStringLiteral("%1: %2 (needs %3 px, has %4 px)").arg(view->objectName(), what).arg(needed).arg(has);
}

} // namespace

QStringList TableCheck::cutHeaders(const QWidget *window)
{
    QStringList cut;
    for (const auto &[view, header] : tables(window)) {
        if (header->isHidden())
            continue;
        // The header draws its text between two margins.
        const QFontMetrics metrics(header->font());
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int column = 0; column < header->count(); ++column) {
            const QString text = view->model()->headerData(column, Qt::Horizontal).toString();
            if (header->isSectionHidden(column) || text.isEmpty())
                continue;
            // With a header margin of 4 pixels, a text 50 wide needs 50 + 2 * 4 = 58: a column of
            // 57 is reported, one of 58 is not.
            const int needed = widestLine(metrics, text) + margins;
            if (header->sectionSize(column) < needed)
                cut << line(view, text, needed, header->sectionSize(column));
        }
    }
    return cut;
}

QStringList TableCheck::cutCells(const QWidget *window)
{
    QStringList cut;
    // Unlike in cutHeaders(), a hidden header is not skipped, since its section sizes still set
    // the widths of the cells.
    for (const auto &[view, header] : tables(window)) {
        // An item's text keeps a focus-frame margin and one pixel on each side.
        const QFontMetrics metrics(view->font());
        // A style margin of 2 pixels gives 2 * (2 + 1) = 6 for both sides together.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        const QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QString text = model->index(row, column).data().toString();
                if (header->isSectionHidden(column) || text.isEmpty())
                    continue;
                const int needed = widestLine(metrics, text) + margins;
                if (header->sectionSize(column) < needed)
                    cut << line(view,
                                QStringLiteral("row %1, %2: %3")
                                        .arg(row)
                                        .arg(model->headerData(column, Qt::Horizontal).toString(), text),
                                needed, header->sectionSize(column));
            }
        }
    }
    return cut;
}
