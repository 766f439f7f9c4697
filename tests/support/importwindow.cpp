#include "importwindow.h"

#include "importedphotoloader.h"
#include "testcontext.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

ShopContext ImportContext::shop()
{
    return TestContext::shop(QStringLiteral("P1"), QStringLiteral("S1"), QStringLiteral("E1"));
}

Session ImportContext::session()
{
    return TestContext::session(QStringLiteral("U1"));
}

ImportWindow::ImportWindow(const Session &session)
    : dlg(new importOrdersPhotoDlg(nullptr, ImportContext::shop(), session))
{
    dlg->resize(1400, 900);
}

ImportWindow::~ImportWindow()
{
    delete dlg;
}

QTableWidget *ImportWindow::table() const
{
    return find<QTableWidget>("ordersTableWgt");
}

QPushButton *ImportWindow::button(const char *name) const
{
    return find<QPushButton>(name);
}

ImportedPhotoLoader *ImportWindow::loader() const
{
    return dlg->findChild<ImportedPhotoLoader *>();
}

QListWidget *ImportWindow::importedView() const
{
    return find<QListWidget>("importedImgLstWgt");
}

bool ImportWindow::importedViewLoaded() const
{
    return QTest::qWaitFor([this] { return !loader()->isBusy(); }, 10000);
}

QStringList ImportWindow::importedNames() const
{
    QStringList out;
    for (int i = 0; i < importedView()->count(); ++i)
        out << importedView()->item(i)->text();
    return out;
}

void ImportWindow::setType(int id) const
{
    find<QAbstractButton>(QStringLiteral("typeRadio%1").arg(id).toLatin1())->click();
}

void ImportWindow::add(const QList<ImportOrderModel *> &orders) const
{
    QVERIFY(QMetaObject::invokeMethod(dlg, "getNewOrderSlot", Q_ARG(QList<ImportOrderModel *>, orders)));
    // The orders' roots are checked on a worker.
    QTRY_VERIFY(!dlg->isWaitingOnShare());
}

void ImportWindow::open(const QList<ImportOrderModel *> &orders) const
{
    dlg->show();
    setType(0);
    add(orders);
    QCOMPARE(dlg->orders().size(), orders.size());
}

QPushButton *ImportWindow::pickButton(int row) const
{
    return table()->cellWidget(row, 4)->findChild<QPushButton *>();
}

QString ImportWindow::pickLabel(int row) const
{
    return table()->cellWidget(row, 4)->findChild<QLabel *>()->text();
}

QString ImportWindow::progressText(int row) const
{
    return table()->cellWidget(row, 5)->findChild<QLabel *>()->text();
}

QProgressBar *ImportWindow::bar(int row) const
{
    return table()->cellWidget(row, 5)->findChild<QProgressBar *>();
}

QString ImportWindow::status(int row) const
{
    return table()->item(row, 3)->text();
}

void ImportWindow::tick(int row) const
{
    table()->item(row, 0)->setCheckState(Qt::Checked);
}

void ImportWindow::clickRow(int row) const
{
    emit table()->cellClicked(row, 0);
}

void ImportWindow::showOnLaptop() const
{
    dlg->resize(1346, 718);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
}
