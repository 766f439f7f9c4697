#ifndef TABLECHECK_H
#define TABLECHECK_H

#include <QStringList>

class QWidget;

// Whether a window's tables show their texts whole, measured as the style
// draws them: a text that does not fit between its margins is cut to "…".
namespace TableCheck {

// One line per column header of `window`'s visible tables that is cut short
// at the width its column has: "table: header (needs N px, has M px)".
QStringList cutHeaders(const QWidget *window);

// The same for the texts of the cells: "table: row r, header: text (…)".
QStringList cutCells(const QWidget *window);

} // namespace TableCheck

#endif // TABLECHECK_H
