/*
 * Emits the table's own menu request and triggers the matching action of the menu its handler
 * leaves.
 */
#include "rowmenu.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

bool triggerRowAction(QTableView *table, int row, const QString &text)
{
    table->setCurrentIndex(table->model()->index(row, 1));
    emit table->customContextMenuRequested(table->visualRect(table->currentIndex()).center());
    // The menu is found only as a child of the table.
    auto *menu = table->findChild<QMenu *>();
    if (!menu)
        return false;
    menu->hide();
    for (QAction *action : menu->actions()) {
        if (action->text() == text && action->isEnabled()) {
            action->trigger();
            return true;
        }
    }
    return false;
}
