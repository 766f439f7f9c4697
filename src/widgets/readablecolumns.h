#ifndef READABLECOLUMNS_H
#define READABLECOLUMNS_H

#include <QVector>

class QTableView;

// Column widths that never cut a text short to "…": a window's own width
// rule holds wherever it leaves a column room for its values (and its header,
// when the header is shown); a column that needs more gets it, and a table
// too narrow for them all scrolls sideways.
namespace ReadableColumns {

// The width `column` of `view` needs to show its shown values, cell widgets
// included, and its header when the header is visible.
int width(const QTableView *view, int column);

// Gives column c the larger of widths[c] and width(view, c).
void apply(QTableView *view, const QVector<int> &widths);

// Widens every column of `view` too narrow for its texts; none gets
// narrower, so widths a window set stay wherever its texts fit.
void widen(QTableView *view);

} // namespace ReadableColumns

#endif // READABLECOLUMNS_H
