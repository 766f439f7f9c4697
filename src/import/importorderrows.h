#ifndef IMPORTORDERROWS_H
#define IMPORTORDERROWS_H

#include "importkind.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class ImportOrderModel;
struct ImportOrderResult;
class ImportRun;
class WindowWork;
class QAction;
class QMenu;
class QTableWidget;
class QVBoxLayout;

// The batch import window's orders and their table: the orders handed over
// (their roots checked and their folders counted on the share pool first),
// the import type the rows show, the clicked order, the ticked rows that
// are removed, and what each row says of its order (pick, progress, import
// state). Its own class because the list and the table must change in
// step, row by row, and every other part of the window only reads them:
// the pick, the run and the panels go through the orders and rows here.
//
// Orders handed over by a search window belong to the rows from then on:
// they go with the window, and the ones refused or removed are deleted.
// Orders put in by anyone else stay theirs.
class ImportOrderRows : public QObject
{
    Q_OBJECT

public:
    // Whose the handed orders are.
    enum class Handed { Owned, Lent };

    // Builds the table into `layout`. The run is read for the order in
    // work and whether it runs; the share pool checks and counts.
    ImportOrderRows(QVBoxLayout *layout, const ImportRun *run, WindowWork *work, QObject *parent);

    QTableWidget *table() const { return m_table; }
    const QList<ImportOrderModel *> &orders() const { return m_orders; }
    bool validRow(int row) const { return row >= 0 && row < m_orders.size(); }
    // The row of the order of that folder name; -1 when it is not listed.
    int rowOf(const QString &order) const;

    // The import type the rows show; set anew, the rows and counts follow.
    ImportKind type() const { return m_type; }
    void setType(ImportKind type);

    // The clicked order (null without one) and its row (-1 without one).
    ImportOrderModel *current() const { return m_current; }
    void setCurrent(ImportOrderModel *order) { m_current = order; }
    int currentRow() const { return m_orders.indexOf(m_current); }

    // Orders handed over: duplicates of listed orders or of orders being
    // checked are refused, the others join the list once their roots are
    // checked on the pool. Handed during a run, they wait in their rows.
    void handOver(const QList<ImportOrderModel *> &orders, Handed handed);
    // Removes the ticked rows; false when none is ticked.
    bool removeTicked();
    void tickAll(bool ticked);

    // Fills every row again for the type.
    void rebuild();
    // The counts of `orders` of the type in their folders, counted on the
    // pool; each row shows its own once they are in.
    void refreshCounts(const QList<ImportOrderModel *> &orders);

    void setProgress(int row, int value, int minimum, int maximum, const QString &text);
    void setPickLabel(int row, const QString &text);
    void setStatus(int row, const QString &text);
    // The state of an order whose import of the type has finished: the
    // files of the type in its folder, and whether the back end has a
    // record of them.
    void showImportedState(int row);
    // A pick of the type (`chosen` files, 0 for a folder) was taken for
    // the row's order: the row is shown as clicked, with the pick and
    // nothing of it imported yet.
    void showPicked(int row, int chosen);
    // The row's order starts the type over: nothing imported, nothing picked.
    void showReset(int row);
    // Marks the order `result` names, if it is still listed, and its row
    // (see ImportOrderModel::take). True when it is the clicked order and
    // its import changed: the panels show it again.
    bool take(const ImportOrderResult &result);
    // `order` was changed (a new pick, a suffix typed): orderEdited follows.
    void edited(ImportOrderModel *order) { emit orderEdited(order); }
    // Photos of `type` were removed from `order`'s folder, which holds
    // `count` of the type now (-1: not counted); `any`: names were given.
    void takeRemoval(ImportOrderModel *order, ImportKind type, bool any, int count);

signals:
    // The pick button of the row was pressed.
    void pickPressed(int row);
    // Orders handed over that were listed or being checked already.
    void duplicatesRefused(const QStringList &names);
    // Orders handed over whose photo root is not there ("<order>:<root>").
    void rootsMissing(const QStringList &lines);
    // Orders handed over are being checked, or none is any more.
    void checkingHanded(bool checking);
    // An order's pick or names changed: a run still waiting for it takes them.
    void orderEdited(ImportOrderModel *order);

private:
    struct Checked
    {
        QList<QPointer<ImportOrderModel>> orders;
        QList<bool> rootThere;
    };
    void takeChecked(const Checked &checked);
    void fillRow(int row);
    // A row waiting for the run or in work keeps its state.
    bool keepsState(int row, const ImportOrderModel *order) const;
    void adopt(ImportOrderModel *order);
    void release(ImportOrderModel *order);
    void showContextMenu();
    void openFinishedFolder();

    const ImportRun *const m_run;
    WindowWork *const m_work;
    QTableWidget *m_table = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_openAction = nullptr;
    ImportKind m_type = ImportKind::Finished;
    QList<ImportOrderModel *> m_orders;
    ImportOrderModel *m_current = nullptr;
    // Names of the orders handed over whose roots are being checked: a
    // second hand-over of one of them is a duplicate already.
    QStringList m_checkedNames;
};

#endif // IMPORTORDERROWS_H
