#ifndef SENDOUTTEST_H
#define SENDOUTTEST_H

#include "backendfixture.h"
#include "shopcontext.h"
#include "session.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class FaJianDialog;
class QComboBox;
class QTableWidget;

// What the send-out window's test programs share: a stand-in back end with
// order K1 and its products, the window's tables read back, and the steps
// that show K1 and print its labels. A test file takes them in with
// `using namespace SendOutTesting;`.
namespace SendOutTesting {

QJsonObject json(const char *text);

// The order list: order K1 (id O1) with two print shops and two factories.
extern const char *const kOrderList;
// O1's products: the first has a print shop and a factory, the others not yet.
extern const char *const kGoodsO1;

// A stand-in back end whose ordergoods answers per order id, each after its
// own delay. It starts with order K1 (id O1) and its three products.
class SendOutBackend
{
public:
    SendOutBackend();
    void setGoods(const QString &orderId, const QByteArray &reply, int delayMs = 0);
    BackendFixture &fixture() { return m_backend; }
    BackendServer *operator->() { return &m_backend.server(); }

private:
    BackendFixture m_backend;
    QMutex m_mutex;
    QMap<QString, QByteArray> m_goods;
    QMap<QString, int> m_delays;
};

QComboBox *comboAt(QTableWidget *table, int row, int column);
QStringList itemsOf(QComboBox *combo);
QString cell(QTableWidget *table, int row, int column);

// Searches K1 by number and shows its products.
void showK1(FaJianDialog &dlg);
// Presses "打印条码" and waits for the end of the print run, which goes on
// off the window's thread while the button waits.
void pressPrint(FaJianDialog &dlg);

} // namespace SendOutTesting

// The test object of a send-out window test program: the shop and user it
// works for, and a temporary folder for the labels' barcode pictures and the
// exports; no print target, file dialog answer or calendar popup is left
// over from the case before.
class SendOutTest : public QObject
{
    Q_OBJECT
protected:
    QTemporaryDir m_dir;

    QByteArray token() const;

    // Shop "SH1" ("样例影楼一店") of super "S9", staff "E7", and user "U5",
    // signed in at the back end the program points at when it is made.
    static ShopContext shop();
    static Session session();

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

#endif // SENDOUTTEST_H
