#ifndef ROWMENU_H
#define ROWMENU_H

#include <QString>

class QTableView;

// Opens the context menu of a table's row, as a right click on it does, and
// triggers its action `text`. False when the table offers no menu, or the
// action is missing or disabled for the row (nothing is triggered then).
bool triggerRowAction(QTableView *table, int row, const QString &text);

#endif // ROWMENU_H
