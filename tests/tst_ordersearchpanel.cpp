// The order search the order windows share, on a window of its own: what the
// user is told of each kind of reply and what reaches the window, the
// search buttons while searches overlap, and a window that goes while its
// reply is handled. (Each window's own bodies, words and rows are tested
// with the window.)

#include "appmessagebox.h"
#include "backendfixture.h"
#include "busycursor.h"
#include "ordersearchpanel.h"
#include "testcontext.h"
#include "testenv.h"

#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(BackendServer::Reply)

namespace {

// A window with two search buttons, like the put-up and send-out windows,
// whose rows come under "order".
struct Window
{
    std::unique_ptr<QWidget> w{new QWidget};
    QPushButton *first = new QPushButton(QStringLiteral("检索"), w.get());
    QPushButton *second = new QPushButton(QStringLiteral("检索"), w.get());
    OrderSearchPanel *panel = nullptr;
    // What reached the window: one entry per accepted reply, its row count.
    QList<int> found;
    bool takes = true;

    Window()
    {
        panel = new OrderSearchPanel(w.get(), TestContext::session(), &BackendActions::order_list);
        panel->setRefusalPrefix(QStringLiteral("检索错误："));
        panel->setRowsKey(QStringLiteral("order"));
        panel->addButton(first);
        panel->addButton(second);
    }

    void search(QPushButton *button, const QByteArray &body = "keyword=K")
    {
        panel->send(body, button, [this](const QJsonArray &rows, const QJsonObject &) {
            found << rows.size();
            return takes;
        });
    }
    bool idle() const
    {
        return !panel->isSearching() && first->isEnabled() && second->isEnabled()
            && first->text() == QStringLiteral("检索") && second->text() == QStringLiteral("检索");
    }
};

BackendServer::Reply orders(int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"orderid", QString::number(i)}});
    return BackendServer::Reply::json(QJsonObject{{"code", "1"}, {"order", rows}, {"data", QJsonArray{1, 2, 3}}});
}

} // namespace

class TstOrderSearchPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }
    void init() { AppMessageBox::clearCalls(); }

    // Each reply the user can be told about is told once, over the window;
    // only the rows of an accepted reply reach it, and an empty result is
    // told only when the window took it.
    void replies_data()
    {
        QTest::addColumn<BackendServer::Reply>("reply");
        QTest::addColumn<bool>("takes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("rows") << orders(2) << true << QString() << QString() << QList<int>{2};
        QTest::newRow("no rows") << orders(0) << true << "提示" << "没有查询到任何订单" << QList<int>{0};
        QTest::newRow("no rows, refused by the window") << orders(0) << false << QString() << QString() << QList<int>{0};
        QTest::newRow("refused") << BackendFixture::refusal("code 0") << true << "警告" << "检索错误：0" << QList<int>();
        QTest::newRow("numeric code") << BackendFixture::refusal("numeric 1") << true << "警告" << "检索错误："
                                      << QList<int>();
        QTest::newRow("not JSON") << BackendFixture::refusal("html") << true << QString() << QString() << QList<int>();
        QTest::newRow("not an object") << BackendFixture::refusal("array") << true << QString() << QString()
                                       << QList<int>();
        QTest::newRow("no answer") << BackendFixture::refusal("closed") << true << "警告"
                                   << "检索订单失败：后台没有答复\n网络请求错误：服务器没有应答就关闭了连接" << QList<int>();
    }
    void replies()
    {
        QFETCH(BackendServer::Reply, reply);
        QFETCH(bool, takes);
        QFETCH(QString, title);
        QFETCH(QString, text);
        BackendFixture backend;
        backend->setReply(QStringLiteral("order_list"), reply);
        Window win;
        win.takes = takes;
        win.search(win.first);
        QTRY_VERIFY(win.idle());
        QTEST(win.found, "found");
        if (title.isEmpty()) {
            QVERIFY(AppMessageBox::calls().isEmpty());
        } else {
            QCOMPARE(AppMessageBox::calls().size(), 1);
            QCOMPARE(AppMessageBox::lastCall().title, title);
            QCOMPARE(AppMessageBox::lastCall().text, text);
            QCOMPARE(AppMessageBox::lastCall().parent.data(), win.w.get());
            // A failure's box is a warning.
            QCOMPARE(AppMessageBox::lastCall().icon,
                     title == QStringLiteral("警告") ? QMessageBox::Warning : QMessageBox::Information);
        }
    }

    // A search the back end takes and does not answer: at once its button
    // reads "检索中..." and the window shows the busy cursor; once it lasts,
    // the button names the wait on its second line; at the time limit a
    // warning says the search had no answer, and the button is back.
    void unansweredSearchIsShownNamedAndTold()
    {
        const ShortStallTime stall;
        const ShortTimeLimit limit(2500);
        BackendFixture backend;
        backend->setReply(QStringLiteral("order_list"), BackendServer::Reply::unanswered());
        Window win;
        win.w->show();
        win.search(win.first);
        QCOMPARE(win.first->text(), QStringLiteral("检索中..."));
        QVERIFY(!win.first->isEnabled());
        QVERIFY(BusyCursor::isShown(win.w.get()));
        QTRY_VERIFY(win.first->text().startsWith(QStringLiteral("检索中...\n后台没有响应（已等待")));
        QVERIFY2(win.first->text().endsWith(QStringLiteral("秒）：检索订单")), qPrintable(win.first->text()));
        QVERIFY(!win.first->isEnabled());

        QTRY_VERIFY_WITH_TIMEOUT(win.idle(), 10000);
        QVERIFY(win.first->styleSheet().isEmpty());  // red only while it lasts
        QVERIFY(!BusyCursor::isShown(win.w.get()));
        QVERIFY(win.found.isEmpty());
        QCOMPARE(backend->requests(QStringLiteral("order_list")).size(), 1);
        QCOMPARE(AppMessageBox::calls().size(), 1);
        const AppMessageBox::Call box = AppMessageBox::lastCall();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.title, QStringLiteral("警告"));
        QCOMPARE(box.text, QStringLiteral("检索订单失败：后台没有答复\n网络请求错误：请求已取消或超时"));
        QCOMPARE(box.parent.data(), win.w.get());
    }

    // A search shows on its own button; while another is out the window
    // searches on, and every reply gives every button back.
    void overlappingSearches()
    {
        BackendFixture backend;
        // The first search finds one order, the second (answered later) two.
        backend->setHandler([](const BackendServer::Request &r) -> std::optional<BackendServer::Reply> {
            return r.body == "keyword=A" ? orders(1) : orders(2).withDelay(2000);
        });
        Window win;
        win.search(win.first, "keyword=A");
        QCOMPARE(win.first->text(), QStringLiteral("检索中..."));
        QVERIFY(!win.first->isEnabled());
        QVERIFY(win.second->isEnabled());
        QVERIFY(win.panel->isSearching());
        win.search(win.second, "keyword=B");
        QVERIFY(!win.second->isEnabled());

        QTRY_COMPARE(win.found, QList<int>{1});
        QVERIFY(win.first->isEnabled() && win.second->isEnabled());
        QVERIFY(win.panel->isSearching());  // the second is still out
        QTRY_VERIFY_WITH_TIMEOUT(win.idle(), 10000);
        QCOMPARE(win.found, (QList<int>{1, 2}));
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    // A window that goes while its rows are handled (its tool closed it) gets
    // no box over it, and nothing of it is touched after.
    void windowGoesWithItsReply()
    {
        BackendFixture backend;
        backend->setReply(QStringLiteral("order_list"), orders(0));
        Window win;
        QPointer<QWidget> window = win.w.get();
        win.panel->send("keyword=K", win.first, [&win](const QJsonArray &, const QJsonObject &) {
            win.w.reset();
            return true;
        });
        QTRY_VERIFY(!window);
        QVERIFY(TestEnv::requestsSettled());
        QVERIFY(AppMessageBox::calls().isEmpty());
    }
};

QTEST_MAIN(TstOrderSearchPanel)
#include "tst_ordersearchpanel.moc"
