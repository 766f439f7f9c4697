#ifndef IMPORTWINDOW_H
#define IMPORTWINDOW_H

#include "importordersphotodlg.h"
#include "session.h"
#include "shopcontext.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class ImportedPhotoLoader;
class ImportOrderModel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The shop and user the batch import tests open their windows with.
namespace ImportContext {
// Shop "P1" of super "S1", staff "E1", signed in at the back end the
// program points at when it is made.
ShopContext shop();
// User "U1".
Session session();
} // namespace ImportContext

// A batch import window of ImportContext::shop(), its widgets found by
// object name. The window is deleted with the fixture unless it went first.
struct ImportWindow
{
    QPointer<importOrdersPhotoDlg> dlg;

    explicit ImportWindow(const Session &session = ImportContext::session());
    ~ImportWindow();
    ImportWindow(const ImportWindow &) = delete;
    ImportWindow &operator=(const ImportWindow &) = delete;

    template<typename T>
    T *find(const char *name) const { return dlg->findChild<T *>(QLatin1String(name)); }
    QTableWidget *table() const;
    QPushButton *button(const char *name) const;
    QPushButton *importAll() const { return button("importAllOrdersBtn"); }

    // The imported-photo view; its names and pictures come from a worker.
    ImportedPhotoLoader *loader() const;
    QListWidget *importedView() const;
    bool importedViewLoaded() const;
    QStringList importedNames() const;

    // Chooses the kind of import by its radio button (0 photos ... 5 N8).
    void setType(int id) const;  // the kind button's id
    void setType(ImportKind kind) const { setType(ImportKinds::typeId(kind)); }
    // `orders` handed over as the search window hands them; returns once
    // their roots, checked on a worker, are in.
    void add(const QList<ImportOrderModel *> &orders) const;
    // Shown, photos chosen and `orders` handed over.
    void open(const QList<ImportOrderModel *> &orders) const;

    // The row's cells.
    QPushButton *pickButton(int row) const;
    QString pickLabel(int row) const;
    QString progressText(int row) const;
    QProgressBar *bar(int row) const;
    QString status(int row) const;
    void tick(int row) const;
    void clickRow(int row) const;

    // Shown as the launcher shows it on a 1366 x 768 screen.
    void showOnLaptop() const;
};

#endif // IMPORTWINDOW_H
