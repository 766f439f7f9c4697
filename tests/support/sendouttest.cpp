#include "sendouttest.h"

#include "appmessagebox.h"
#include "childwidget.h"
#include "fajiandialog.h"
#include "filedialogs.h"
#include "globals.h"
#include "printtarget.h"
#include "testcontext.h"
#include "testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

namespace SendOutTesting {

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

const char *const kOrderList = R"({"code":"1",
    "printshops":[{"id":"P1","name":"彩虹冲印"},{"id":"P2","name":"金像冲印"}],
    "factorys":[{"id":"F1","name":"华艺工厂"},{"id":"F2","name":"精工工厂"}],
    "order":[{"orderpayforkey":"K1","order_price":"3299","sheji":"周设计","shejitime":"2024-01-01",
              "getphotodate":"2024-01-20","urgentdate":"2024-01-15","orderid":"O1","mname":"m","wname":"w"}]})";

// The same type id comes in three forms, "15", "15 " and the number 15, and isurgent as a string
// and as a number, so the window has to read them all. The products are also split over two
// groups, with ordergoods1 left out.
const char *const kGoodsO1 = R"({"code":"1","order":{
    "ordergoods0":[{"orderid":"O1","id":"G1","goodname":"10寸相册","goodtypeid":"15","goodsizename":"10寸",
                    "goodtype":"相册","number":"1","pnumber":"20","isurgent":"1","descr":"封面",
                    "printshopname":"金像冲印","factoryname":"精工工厂","sendToPrintshopTime2":"2024-01-03 10:00",
                    "sendToFactoryTime2":"2024-01-04 11:00"},
                   {"orderid":"O1","id":"G2","goodname":"摆台","goodtypeid":"15 ","pnumber":"9","isurgent":"0"}],
    "ordergoods2":[{"orderid":"O1","id":"G3","goodname":"油画","goodtypeid":15,"pnumber":"5","isurgent":1}]}})";

SendOutBackend::SendOutBackend()
{
    m_backend->setReply("order_list", BackendServer::Reply::json(json(kOrderList)));
    m_goods.insert(QStringLiteral("O1"), kGoodsO1);
    // Goes by the order id in the form. An id without an entry gets a successful reply with no
    // products and no delay.
    m_backend->setHandler([this](const BackendServer::Request &r) -> std::optional<BackendServer::Reply> {
        if (r.a != QLatin1String("ordergoods"))
            return std::nullopt;
        // Requests may be answered on another thread than the test's, so the maps are read under
        // the lock that setGoods() takes.
        QMutexLocker lock(&m_mutex);
        const QString id = r.form.value(QStringLiteral("orderid"));
        BackendServer::Reply reply = BackendServer::Reply::bytes(m_goods.value(id, R"({"code":"1","order":{}})"),
                                                                 "application/json");
        return reply.withDelay(m_delays.value(id));
    });
}

void SendOutBackend::setGoods(const QString &orderId, const QByteArray &reply, int delayMs)
{
    QMutexLocker lock(&m_mutex);
    // Both maps change under one lock, so a request never sees the new products with the old
    // delay. Leaving out delayMs sets an earlier delay back to 0.
    m_goods.insert(orderId, reply);
    m_delays.insert(orderId, delayMs);
}

QComboBox *comboAt(QTableWidget *table, int row, int column)
{
    return qobject_cast<QComboBox *>(table->cellWidget(row, column));
}

QStringList itemsOf(QComboBox *combo)
{
    QStringList items;
    // The combo is tested on each pass, so a null one from comboAt() gives an empty list.
    for (int i = 0; combo && i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QString cell(QTableWidget *table, int row, int column)
{
    // A cell without an item reads the same as one with empty text.
    return table->item(row, column) ? table->item(row, column)->text() : QString();
}

void showK1(FaJianDialog &dlg)
{
    child<QLineEdit>(&dlg, "lineEdit_orderid")->setText("K1");
    child<QPushButton>(&dlg, "pushButton")->click();
    // The goods arrive after the search, and the row is clicked only once they are there. On a
    // timeout the macro returns from this function alone: the failure is recorded, but the calling
    // test goes on.
    QTRY_VERIFY(dlg.orders().goodsReady(0));
    QMetaObject::invokeMethod(&dlg, "on_tableView_left_clicked",
                              Q_ARG(QModelIndex, child<QTableView>(&dlg, "tableView_left")->model()->index(0, 1)));
}

void pressPrint(FaJianDialog &dlg)
{
    auto *print = child<QPushButton>(&dlg, "pushButton_print");
    print->click();
    // The button being enabled again is the sign that the run has ended.
    QTRY_VERIFY(print->isEnabled());
}

} // namespace SendOutTesting

QByteArray SendOutTest::token() const
{
    return "token=" + g_token.toUtf8();
}

ShopContext SendOutTest::shop()
{
    ShopContext s = TestContext::shop(QStringLiteral("SH1"), QStringLiteral("S9"), QStringLiteral("E7"));
    s.shopName = QStringLiteral("样例影楼一店");
    return s;
}

Session SendOutTest::session()
{
    return TestContext::session(QStringLiteral("U5"));
}

// On Unix, Qt takes QDir::tempPath() from TMPDIR and QDir::homePath() from HOME, so both must be
// set before a test asks for a path.
void SendOutTest::initTestCase()
{
    TestEnv::init();
    QVERIFY(m_dir.isValid());
    // The labels' barcode pictures go to a temporary folder of this run's own.
    qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    // The exports' documents folder (made when missing) too.
    qputenv("HOME", QFile::encodeName(m_dir.path()));
}

void SendOutTest::init()
{
    AppMessageBox::clearCalls();
}

// Qt Test calls this after a failed case too. A factory left in place could write through a page
// list that died with its test.
void SendOutTest::cleanup()
{
    PrintTarget::setFactory(nullptr);
    FileDialogs::setResponder(nullptr);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Matched by class name, so the popup's header is not needed here.
        if (w->inherits("CalendarPicker"))
            w->close();
    }
}
