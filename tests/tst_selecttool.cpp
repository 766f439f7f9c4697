#include "appmessagebox.h"
#include "backendfixture.h"
#include "busycursor.h"
#include "globals.h"
#include "heldshare.h"
#include "job.h"
#include "selecttool.h"
#include "sharefolders.h"
#include "simulatedshare.h"
#include "shopconfiguration.h"
#include "sortingwindow.h"
#include "testcontext.h"
#include "testenv.h"
#include "windowplacement.h"

#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QScreen>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// A reply that passes: the code is the string "1" and the deletion flag is the number 1, and
// refusedReplies() shows that the types count. SHOPID is "162" while twoShops() offers "12" and
// "7", so a stored "162" can only have come from the reply. The empty picpath gives the import
// tool no root to check there; tests that need another value change a copy.
QJsonObject switchReply()
{
    QJsonArray stores;
    stores.append(QJsonObject{{"id", "s1"}, {"name", "东店"}});
    stores.append(QJsonObject{{"id", "s2"}, {"name", "西店"}});
    return QJsonObject{{"code", "1"},          {"message", "ok"},        {"isshow_subproduct", "1"},
                       {"SUPERID", "SUP"},     {"EID", "E5"},            {"SHOPID", "162"},
                       {"n8bigimg", "1"},      {"n8isdownloadall", "0"}, {"SHOPNAME", "西湖店"},
                       {"yptbcp", "1"},        {"xztp", "1"},            {"sjfjxz", "0"},
                       {"stores", stores},     {"picpath", ""},          {"bakpicpath", "\\\\nas\\bak"},
                       {"homepicpath", ""},    {"is_all_del_photo", 1}};
}

// The name comes first and the id second. The first shop is the one selected when the launcher
// opens, so an untouched box sends "12".
QList<ShopInfo> twoShops()
{
    return {ShopInfo{QStringLiteral("一号店"), QStringLiteral("12")}, ShopInfo{QStringLiteral("二号店"), QStringLiteral("7")}};
}

// A refused reply leaves the launcher without a shop.
void checkNoShopKept(const SelectTool &tool)
{
    // isNull() asks for more than isEmpty(): it holds for a string that was never given a value,
    // whereas an empty text need not be null.
    QVERIFY(tool.shop().shopId.isNull());
    QVERIFY(tool.shop().picPath.isNull());
    QVERIFY(tool.shop().storeIds.isEmpty());
}
} // namespace

// The launcher: shop switch against the stand-in, the stored configuration,
// the permission and import-root checks, driven by object name.
class TstSelectTool : public QObject
{
    Q_OBJECT
private:
    // Created in initTestCase() after TestEnv::init() and deleted in cleanupTestCase(), so it
    // outlives every launcher the tests build on their stack.
    BackendFixture *m_backend = nullptr;
    // Signed in as user "u-3", at the stand-in.
    Session m_session;

    static QPushButton *okButton(SelectTool *tool) { return tool->findChild<QPushButton *>(QStringLiteral("pushButton")); }
    // The name has to be that of an existing radio button, since the result of findChild() is used
    // without a test.
    static void check(SelectTool *tool, const char *radio)
    {
        tool->findChild<QRadioButton *>(QLatin1String(radio))->setChecked(true);
    }

    // Presses OK and waits until the reply has been handled (a box, or the
    // shop id it stores).
    void pressOk(SelectTool *tool, int requests = 1)
    {
        okButton(tool)->click();
        QVERIFY(m_backend->waitForRequests(QStringLiteral("switch_shop"), requests));
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        m_backend = new BackendFixture;
        // Made after the fixture, because a session belongs to the back end that was set when it
        // was signed in.
        m_session = TestContext::session(QStringLiteral("u-3"));
    }
    void cleanupTestCase() { delete m_backend; }

    void init()
    {
        // Nothing carries over between rows: without this, a count such as "one request" would
        // include those of the row before.
        m_backend->server().clearReply(QStringLiteral("switch_shop"));
        m_backend->server().clearRequests();
        AppMessageBox::clearCalls();
    }

    // The launcher at the size it opens with: every label, button and radio
    // button shows its whole text, within the window, and the N8 button
    // keeps a character's room on either side of its text. So it stays
    // while the stores are checked, and when the button names, on its
    // second line, the share that does not answer.
    void textsShowWhole_data()
    {
        QTest::addColumn<QString>("n8");   // the N8 row: idle, checking, or naming a held share
        QTest::newRow("idle") << "idle";
        QTest::newRow("checking the stores") << "checking";
        QTest::newRow("a share that does not answer") << "held";
    }
    void textsShowWhole()
    {
        QFETCH(QString, n8);
        // Only the two rows that hold a share need the simulation; the idle row runs everywhere.
        if (n8 != "idle" && !SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        ShareFolders shares;
        const QString share = shares.reachable();
        SelectTool tool(twoShops(), m_session);
        WindowPlacement::fitOnScreen(&tool);
        tool.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tool));
        auto *sync = tool.findChild<QPushButton *>(QStringLiteral("pb_syncton8"));
        // Declared after the launcher and therefore destroyed before it, also when a failing check
        // returns early: the share is let go while the launcher still exists.
        std::unique_ptr<HeldShare> held;
        if (n8 != "idle") {
            // The share is held before the check of the stores starts, so the check cannot finish
            // before it is seen waiting.
            held = std::make_unique<HeldShare>(shares.path());
            tool.checkStores(QJsonArray{ShareFolders::store(QStringLiteral("一店"), share)});
            QTRY_VERIFY(held->stillHeld());
            // The second line of the button appears only after the stall time, so the wait allows
            // that time and 5 seconds more.
            if (n8 == "held")
                QTRY_VERIFY_WITH_TIMEOUT(sync->text().contains('\n'), Job::kStallMs + 5000);
        }
        // A changed text only posts a request for a new layout. Delivering it now gives the
        // widgets their final sizes before they are measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QList<QWidget *> shown = tool.findChildren<QWidget *>();
        int checked = 0;
        for (QWidget *w : shown) {
            // Hidden widgets, such as the lines for a running switch, have no say in what the user
            // sees. Push buttons and radio buttons are both QAbstractButtons, so one cast covers
            // them.
            if (!w->isVisible() || !(qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)))
                continue;
            ++checked;
            // A widget's own position is relative to its parent, which may be a container inside
            // the form. mapTo() turns it into the launcher's coordinates, so it can be compared
            // with the launcher's rectangle.
            const QRect inWindow(w->mapTo(&tool, QPoint()), w->size());
            QVERIFY2(tool.rect().contains(inWindow), qPrintable(w->objectName()));
            // A text is taken to be whole when the widget is at least as large as its size hint in
            // both directions. The message gives the actual size first and the wanted one second.
            QVERIFY2(w->width() >= w->sizeHint().width() && w->height() >= w->sizeHint().height(),
                     qPrintable(QStringLiteral("%1: %2x%3 for %4x%5").arg(w->objectName()).arg(w->width())
                                        .arg(w->height()).arg(w->sizeHint().width()).arg(w->sizeHint().height())));
        }
        // Keeps the loop from passing because it found nothing to measure. A label or button added
        // to the form has to be added to this number too.
        QCOMPARE(checked, 9);   // two labels, the N8 button, OK and the five tools
        const QFontMetrics metrics = sync->fontMetrics();
        // The text can have two lines, and the button has to be wide enough for the longer one.
        // With lines of 200 and 260 pixels and an average character of 8, it needs at least 260 +
        // 16 = 276.
        int widest = 0;
        for (const QString &line : sync->text().split('\n'))
            widest = qMax(widest, metrics.horizontalAdvance(line));
        QVERIFY2(sync->width() >= widest + 2 * metrics.averageCharWidth(),
                 qPrintable(QStringLiteral("%1 for %2").arg(sync->width()).arg(widest)));
        // The comparison works both ways: the two checking rows need this beginning, and the idle
        // row must not have it.
        QCOMPARE(sync->text().startsWith(QStringLiteral("同步全部员工/产品到N8,解析数据中")), n8 != "idle");
        tool.close();
    }

    void formAndShops()
    {
        SelectTool tool(twoShops(), m_session);
        QCOMPARE(tool.windowTitle(), QStringLiteral("选择工具"));
        auto *shops = tool.findChild<QComboBox *>(QStringLiteral("comboBox"));
        QCOMPARE(shops->count(), 2);
        QCOMPARE(shops->currentIndex(), 0);
        QCOMPARE(tool.chosenShopId(), QStringLiteral("12"));
        // No tool is chosen beforehand, which is why pressing OK at once leads to "请选择一个工具" in the
        // next test.
        for (const char *name : {"importPicRadio", "radioButton_separatePhotos", "radioButton_yhfj", "rb_plsc", "rb_n8fj"})
            QVERIFY2(!tool.findChild<QRadioButton *>(QLatin1String(name))->isChecked(), name);
        QVERIFY(tool.findChild<QPushButton *>(QStringLiteral("pb_syncton8")));
    }

    void switchStoresConfigurationAndAsksForTool()
    {
        m_backend->server().setReply(QStringLiteral("switch_shop"), BackendServer::Reply::json(switchReply()));
        SelectTool tool(twoShops(), m_session);
        tool.show();
        pressOk(&tool);
        QTRY_COMPARE(tool.shop().shopId, QStringLiteral("162"));

        const BackendServer::Request request = m_backend->lastRequest(QStringLiteral("switch_shop"));
        QCOMPARE(request.form.value(QStringLiteral("token")), g_token);
        QCOMPARE(request.form.value(QStringLiteral("shopid")), QStringLiteral("12"));  // first shop, untouched box
        QCOMPARE(request.form.value(QStringLiteral("uid")), QStringLiteral("u-3"));
        // The form values above would also match with the fields in another order or with more of
        // them; the raw body rules out both.
        QCOMPARE(request.body, QByteArray("token=") + g_token.toLatin1() + "&shopid=12&uid=u-3");

        const ShopContext &shop = tool.shop();
        QCOMPARE(shop.isShowSubproduct, QStringLiteral("1"));
        QCOMPARE(shop.superId, QStringLiteral("SUP"));
        QCOMPARE(shop.eid, QStringLiteral("E5"));
        // Not a field of the reply but derived from the shop id "162"; storedConfiguration() has
        // the ids that give this name and those that do not.
        QCOMPARE(shop.separateModeName, QStringLiteral("Selmar分件"));
        QCOMPARE(shop.n8BigImg, QStringLiteral("1"));
        QCOMPARE(shop.n8IsDownloadAll, QStringLiteral("0"));
        QCOMPARE(shop.shopName, QStringLiteral("西湖店"));
        QCOMPARE(shop.yptbcp, QStringLiteral("1"));
        QCOMPARE(shop.xztp, QStringLiteral("1"));
        QCOMPARE(shop.sjfjxz, QStringLiteral("0"));
        // Names and ids are two parallel lists: entry i of one belongs to entry i of the other,
        // here "东店" with "s1".
        QCOMPARE(shop.storeNames, (QStringList{QStringLiteral("东店"), QStringLiteral("西店")}));
        QCOMPARE(shop.storeIds, (QStringList{QStringLiteral("s1"), QStringLiteral("s2")}));
        QCOMPARE(shop.bakPicPath, QStringLiteral("\\\\nas\\bak"));
        QCOMPARE(tool.session().uid, QStringLiteral("u-3"));  // left as the login set it

        // No tool checked: the configuration stays stored and the user is asked.
        QCOMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("请选择一个工具"));
        QVERIFY(AppMessageBox::lastCall().hasParent);

        // A tool opened without a switch of its own works for the launcher's
        // shop and session.
        QPointer<SortingWindow> window = qobject_cast<SortingWindow *>(tool.openTool(1));
        QVERIFY(window);
        QCOMPARE(window->shop().shopId, QStringLiteral("162"));
        QCOMPARE(window->shop().storeIds, shop.storeIds);
        QCOMPARE(window->run()->shop().superId, QStringLiteral("SUP"));
        QCOMPARE(window->session().uid, QStringLiteral("u-3"));
        window->close();
        // Closing does not delete the window at once; the pointer becomes null when the event loop
        // gets to the deletion.
        QTRY_VERIFY(window.isNull());

        // The second shop: a switch of its own, its reply handled by itself
        // (a second press while it waits sends nothing more).
        tool.findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(1);
        // Both presses come before any events are processed, so the first request cannot have been
        // answered when the second press arrives.
        okButton(&tool)->click();
        okButton(&tool)->click();
        // The count includes the first shop's request, so 2 means one new request, and at(1) below
        // is the new one.
        QVERIFY(m_backend->waitForRequests(QStringLiteral("switch_shop"), 2));
        QCOMPARE(m_backend->server().requests(QStringLiteral("switch_shop")).at(1).form.value(QStringLiteral("shopid")),
                 QStringLiteral("7"));
        QTRY_COMPARE(AppMessageBox::calls().size(), 2);
        // The counts are compared once more after everything has settled, since a third request or
        // box could otherwise arrive after the first look.
        QVERIFY(TestEnv::requestsSettled(&tool));
        QCOMPARE(m_backend->server().requests(QStringLiteral("switch_shop")).size(), 2);
        QCOMPARE(AppMessageBox::calls().size(), 2);
    }

    // OK on a back end that is slow or does not answer: the launcher shows
    // at once that it works (busy cursor, a line naming the shop and the
    // tools), names the request once it lasts, and a click while it waits
    // sends nothing more: a second click for the tool asks nothing new, one
    // for another tool adds it. One request; once answered one window per
    // tool; unanswered one box that says what failed.
    void slowSwitchOpensEachToolOnce_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::newRow("answered late") << true;
        QTest::newRow("never answered") << false;
    }
    void slowSwitchOpensEachToolOnce()
    {
        QFETCH(bool, answers);
        const ShortStallTime stall;
        // The reply comes after 2000, within the limit of 2500, so the first row is answered just
        // in time. In the second row nothing ever comes, and the limit ends the request.
        const ShortTimeLimit limit(2500);
        m_backend->server().setReply(QStringLiteral("switch_shop"),
                                     answers ? BackendServer::Reply::json(switchReply()).withDelay(2000)
                                             : BackendServer::Reply::unanswered());
        SelectTool tool(twoShops(), m_session);
        tool.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tool));
        // Taken with the launcher already shown, so the comparison at the end finds only windows
        // that the switch opened.
        const QWidgetList before = QApplication::topLevelWidgets();
        auto *line = tool.findChild<QLabel *>(QStringLiteral("switchLabel"));
        auto *stallLine = tool.findChild<QLabel *>(QStringLiteral("stallLabel"));
        QVERIFY(line && stallLine);
        QVERIFY(!line->isVisible() && !stallLine->isVisible());

        check(&tool, "radioButton_separatePhotos");
        okButton(&tool)->click();
        // Checked straight after the click, before any events are processed: the cursor and the
        // line have to appear during the click, not with the first sign from the back end.
        QVERIFY(BusyCursor::isShown(&tool));
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), QStringLiteral("正在切换到分店“一号店”，然后打开设计分件..."));
        // Two more clicks for a tool already waiting must not list it again. The click for the
        // after-sample tool adds its name after a "、", and the request stays the same.
        okButton(&tool)->click();
        okButton(&tool)->click();
        check(&tool, "radioButton_yhfj");
        okButton(&tool)->click();
        QCOMPARE(line->text(), QStringLiteral("正在切换到分店“一号店”，然后打开设计分件、样后分件..."));
        QVERIFY(m_backend->waitForRequests(QStringLiteral("switch_shop")));

        QTRY_VERIFY(stallLine->isVisible());
        // The number of seconds between the two parts varies from run to run, so only the
        // beginning and the end of the text are compared.
        QVERIFY2(stallLine->text().startsWith(QStringLiteral("后台没有响应（已等待")), qPrintable(stallLine->text()));
        QVERIFY2(stallLine->text().endsWith(QStringLiteral("秒）：切换到分店“一号店”")), qPrintable(stallLine->text()));
        QVERIFY(BusyCursor::isShown(&tool));

        // Covers both rows: the busy cursor goes when the reply has been handled and also when the
        // time limit ends the request.
        QTRY_VERIFY_WITH_TIMEOUT(!BusyCursor::isShown(&tool), 10000);
        QVERIFY(TestEnv::requestsSettled(&tool));
        QVERIFY(!line->isVisible());
        QTRY_VERIFY(!stallLine->isVisible());
        // Four clicks and two tools, but one request.
        QCOMPARE(m_backend->server().requests(QStringLiteral("switch_shop")).size(), 1);
        QStringList opened;
        // topLevelWidgets() returns a list of its own, so closing windows inside the loop does not
        // disturb it.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!before.contains(w) && w->isVisible()) {
                opened << QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
        }
        // topLevelWidgets() promises no order, so the names are sorted before they are compared.
        // Two entries also mean one window per tool, as a second window would add its name again.
        opened.sort();
        if (answers) {
            QCOMPARE(opened, (QStringList{"SearchOrder", "SplitAfterSample"}));
            QVERIFY(AppMessageBox::calls().isEmpty());
            QCOMPARE(tool.shop().shopId, QStringLiteral("162"));
            return;
        }
        QVERIFY(opened.isEmpty());
        QCOMPARE(AppMessageBox::calls().size(), 1);
        const AppMessageBox::Call box = AppMessageBox::lastCall();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.title, QStringLiteral("警告"));
        // The first line says what failed and for which shop, the second why. Reaching the time
        // limit counts as no answer, so it begins like the text for a closed connection.
        QCOMPARE(box.text, QStringLiteral("切换到分店“一号店”失败：后台没有答复\n网络请求错误：请求已取消或超时"));
        QCOMPARE(box.parent.data(), &tool);
        checkNoShopKept(tool);
    }

    void storedConfiguration_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("modeName");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("fine");
        QTest::addColumn<int>("stores");
        // The name and the numbered folders go with the exact strings "77" and "162". "077" and "
        // 162" are different strings, and nothing is trimmed or converted to a number first.
        const QString selmar = QStringLiteral("Selmar分件");
        QTest::newRow("shop 77") << QJsonObject{{"SHOPID", "77"}} << selmar << "01标注" << "02底片" << 0;
        QTest::newRow("shop 162") << QJsonObject{{"SHOPID", "162"}} << selmar << "01标注" << "02底片" << 0;
        QTest::newRow("leading zero") << QJsonObject{{"SHOPID", "077"}} << "" << "标注" << "成品" << 0;
        QTest::newRow("leading blank") << QJsonObject{{"SHOPID", " 162"}} << "" << "标注" << "成品" << 0;
        // QJsonValue::toString() gives an empty string for a number, so a numeric 162 does not
        // match the text "162".
        QTest::newRow("numeric id") << QJsonObject{{"SHOPID", 162}} << "" << "标注" << "成品" << 0;
        QTest::newRow("stores not an array") << QJsonObject{{"stores", "x"}} << "" << "标注" << "成品" << 0;
        // The 5 is no object, yet it takes a place in both lists, with an empty id. Dropping it
        // from one list only would pair later names with the wrong ids.
        QTest::newRow("store not an object")
            << QJsonObject{{"stores", QJsonArray{QJsonObject{{"id", "a"}, {"name", "A"}}, 5}}} << "" << "标注" << "成品" << 2;
    }
    void storedConfiguration()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, modeName);
        QFETCH(QString, marks);
        QFETCH(QString, fine);
        QFETCH(int, stores);
        // Works on the reply alone, without a launcher or a request, so each row needs only the
        // keys it is about.
        const ShopContext shop = ShopContext::fromReply(reply);
        QCOMPARE(shop.separateModeName, modeName);
        QCOMPARE(shop.marksFolderName, marks);
        QCOMPARE(shop.fineFolderName, fine);
        QVERIFY(shop.picPath.isEmpty());  // a missing key gives an empty root
        QCOMPARE(shop.storeNames.size(), stores);
        QCOMPARE(shop.storeIds.size(), stores);
        if (stores == 2)
            QCOMPARE(shop.storeIds, (QStringList{QStringLiteral("a"), QString()}));
    }

    void refusedReplies_data()
    {
        QTest::addColumn<QString>("replyKind");
        QTest::addColumn<QString>("radio");
        // Null and empty differ here: box.isNull() below chooses the branch that expects silence,
        // so a row without a box needs QString() and not an empty literal.
        QTest::addColumn<QString>("box");  // null: no box
        QTest::newRow("no HTTP answer") << "closed" << ""
                                        << QStringLiteral("切换到分店“一号店”失败：后台没有答复\n"
                                                          "网络请求错误：服务器没有应答就关闭了连接");
        QTest::newRow("HTTP 404") << "404" << ""
                                  << QStringLiteral("切换到分店“一号店”失败：后台出错\n网络请求错误：404 服务器上没有这个地址");
        QTest::newRow("failing code") << "code 0" << "" << QStringLiteral("店铺不存在");
        // The same message as for code "0": only the string "1" is success, and for other codes
        // the box shows the reply's own message.
        QTest::newRow("numeric code 1") << "numeric 1" << "" << QStringLiteral("店铺不存在");
        QTest::newRow("not JSON") << "html" << "" << QString();
        // The switch itself succeeds in these three rows, with code "1". Only the number 1 grants
        // the permission: 0, the string "1" and an absent key are all refused, and the launcher
        // then keeps no shop either.
        QTest::newRow("delete tool, flag 0") << "flag 0" << "rb_plsc" << QStringLiteral("暂无权限，请联系管理员开通");
        QTest::newRow("delete tool, flag \"1\"") << "flag string" << "rb_plsc" << QStringLiteral("暂无权限，请联系管理员开通");
        QTest::newRow("delete tool, no flag") << "no flag" << "rb_plsc" << QStringLiteral("暂无权限，请联系管理员开通");
    }
    void refusedReplies()
    {
        QFETCH(QString, replyKind);
        QFETCH(QString, radio);
        QFETCH(QString, box);
        // Each variant is a copy of the good reply with just the flag changed, so nothing else can
        // be the cause of the refusal.
        QJsonObject flag0 = switchReply();
        flag0.insert(QStringLiteral("is_all_del_photo"), 0);
        QJsonObject flagString = switchReply();
        flagString.insert(QStringLiteral("is_all_del_photo"), QStringLiteral("1"));
        QJsonObject noFlag = switchReply();
        noFlag.remove(QStringLiteral("is_all_del_photo"));
        // The keys are the replyKind values of the data rows and have to be spelled alike, because
        // value() returns a default reply for a key it does not find. The refused replies carry a
        // SHOPID of "9", so a launcher that stored them would fail checkNoShopKept().
        const QMap<QString, BackendServer::Reply> replies{
            {"closed", BackendServer::Reply::closed()},
            {"404", BackendServer::Reply::httpStatus(404)},
            {"code 0", BackendServer::Reply::json({{"code", "0"}, {"message", "店铺不存在"}, {"SHOPID", "9"}})},
            {"numeric 1", BackendServer::Reply::json({{"code", 1}, {"message", "店铺不存在"}, {"SHOPID", "9"}})},
            {"html", BackendServer::Reply::bytes("<html>", "text/html")},
            {"flag 0", BackendServer::Reply::json(flag0)},
            {"flag string", BackendServer::Reply::json(flagString)},
            {"no flag", BackendServer::Reply::json(noFlag)}};
        m_backend->server().setReply(QStringLiteral("switch_shop"), replies.value(replyKind));
        SelectTool tool(twoShops(), m_session);
        if (!radio.isEmpty())
            check(&tool, radio.toLatin1());
        pressOk(&tool);
        if (box.isNull()) {
            QVERIFY(TestEnv::requestsSettled(&tool));  // nothing may happen once the reply is handled
            QVERIFY(AppMessageBox::calls().isEmpty());
        } else {
            QTRY_COMPARE(AppMessageBox::calls().size(), 1);
            QCOMPARE(AppMessageBox::lastCall().icon, QMessageBox::Warning);
            QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
            QCOMPARE(AppMessageBox::lastCall().text, box);
            QCOMPARE(AppMessageBox::lastCall().parent.data(), &tool);
        }
        checkNoShopKept(tool);
    }

    void permissionOnlyGuardsDeleteTool_data()
    {
        // The flag matters to the delete tool alone: the same 0 that refuses it in
        // refusedReplies() lets the other three open. The reply is otherwise the good one.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("flag");
        QTest::newRow("delete tool with permission") << "rb_plsc" << 1;
        QTest::newRow("after-sample tool, flag 0") << "radioButton_yhfj" << 0;
        QTest::newRow("N8 tool, flag 0") << "rb_n8fj" << 0;
        QTest::newRow("sorting tool, flag 0") << "radioButton_separatePhotos" << 0;
    }
    void permissionOnlyGuardsDeleteTool()
    {
        QFETCH(QString, radio);
        QFETCH(int, flag);
        QJsonObject reply = switchReply();
        reply.insert(QStringLiteral("is_all_del_photo"), flag);
        m_backend->server().setReply(QStringLiteral("switch_shop"), BackendServer::Reply::json(reply));
        SelectTool tool(twoShops(), m_session);
        check(&tool, radio.toLatin1());
        // Taken after the launcher was built, so the launcher itself does not count as a newly
        // opened window.
        const QWidgetList before = QApplication::topLevelWidgets();
        pressOk(&tool);
        QTRY_COMPARE(tool.shop().shopId, QStringLiteral("162"));
        QVERIFY(AppMessageBox::calls().isEmpty());
        QPointer<QWidget> opened;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Widgets without a parent count as top-level even when hidden, so only a visible one
            // is taken for the tool's window.
            if (!before.contains(w) && w->isVisible())
                opened = w;
        }
        QVERIFY(opened);
        // The after-sample tool copies RAW files whatever the shop says.
        if (auto *sorting = qobject_cast<SortingWindow *>(opened.data()))
            QCOMPARE(sorting->shop().sjfjxz,
                     radio == QLatin1String("radioButton_yhfj") ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(tool.shop().sjfjxz, QStringLiteral("0"));  // the launcher keeps the shop as it came
        opened->close();
        QTRY_VERIFY(opened.isNull());
    }

    void noShopsSendsNothing()
    {
        SelectTool tool({}, m_session);
        // Without shops there is no entry to read an id from, and the result is a null string. The
        // click and requireChosenShop() both have to stop at that point.
        QVERIFY(tool.chosenShopId().isNull());
        okButton(&tool)->click();
        QCOMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("没有可选择的分店，请联系管理员"));
        QVERIFY(tool.findChildren<QNetworkAccessManager *>().isEmpty());  // no request was made
        QVERIFY(!tool.requireChosenShop());
    }

    // Every tool window opens maximized, and is given the screen's free
    // area before: where nothing maximizes it (an X server without a window
    // manager) it still fills the screen instead of its form's size.
    void toolWindowsFillTheScreen_data()
    {
        QTest::addColumn<int>("id");
        // The position of a name is the id given to openTool(): "design sorting" is 1 and "N8
        // export" is 7. A tool inserted in between moves the numbers of those after it.
        const char *names[] = {"order search", "design sorting", "put-up", "send-out",
                               "batch import", "batch deletion", "after-sample", "N8 export"};
        for (int id = 0; id < 8; ++id)
            QTest::newRow(names[id]) << id;
    }
    void toolWindowsFillTheScreen()
    {
        QFETCH(int, id);
        SelectTool launcher({}, m_session);  // no shop roots: the import tool's root check passes
        launcher.show();  // the frame the tool window gets is measured on it
        QVERIFY(QTest::qWaitForWindowExposed(&launcher));
        QPointer<QWidget> window = launcher.openTool(id);
        QVERIFY(window);
        QVERIFY(window->isWindow());
        QVERIFY(window->isVisible());
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        // The geometry it has unless maximized: the whole free area.
        window->showNormal();
        // The available area leaves out what the desktop keeps for panels and the like, and it is
        // that of the screen the window is on.
        const QRect available = window->screen()->availableGeometry();
        // size() does not count the window frame, so the frame is taken off first. An area of
        // 1000x800 and a frame of 30 at the top and 1 on the other sides leave 998x769.
        const QSize room = available.size().shrunkBy(WindowPlacement::frameMargins(window));
        // A form whose minimum is larger than the room keeps its minimum. It then cannot lie
        // inside the free area, so the next check is made only where the minimum fits.
        QCOMPARE(window->size(), room.expandedTo(window->minimumSize()));
        if (window->minimumWidth() <= room.width() && window->minimumHeight() <= room.height())
            QVERIFY(available.contains(window->frameGeometry()));
        window->close();
        QTRY_VERIFY(window.isNull());
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    void importRootCheck_data()
    {
        // Import, backup and home path are looked at in this order, and the first one that
        // qualifies decides. An empty path, a single character and a network path beginning with
        // two backslashes are passed over. So "\\nas\photos" leads on to the backup path, which is
        // refused for "Q:\", while "T:\photos" has a root and the absent "Q:" of the backup no
        // longer matters.
        QTest::addColumn<QString>("pic");
        QTest::addColumn<QString>("bak");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("warning");  // empty: the import tool may open
        // The common end of the warnings. What stands before it names the kind of path, the whole
        // path and its root, so "Q:\photos\in" is followed by "Q:\".
        const QString tail = QStringLiteral(" 不存在 \n(请到店铺后台重新设置)");
        QTest::newRow("import root missing")
            << "Q:\\photos\\in" << "" << ""
            << QStringLiteral("导片路径 \"Q:\\photos\\in\" 中的根目录 \"Q:\\\"") + tail;
        QTest::newRow("import root present, backup missing") << "T:\\photos" << "Q:\\bak" << "" << "";
        QTest::newRow("network import path, backup missing")
            << "\\\\nas\\photos" << "Q:\\bak" << ""
            << QStringLiteral("备份路径 \"Q:\\bak\" 中的根目录 \"Q:\\\"") + tail;
        QTest::newRow("only the home path qualifies")
            << "" << "Q" << "Q:\\home" << QStringLiteral("家居效果路径 \"Q:\\home\" 中的根目录 \"Q:\\\"") + tail;
        QTest::newRow("all empty") << "" << "" << "" << "";
        QTest::newRow("one character") << "Q" << "" << "" << "";
    }
    void importRootCheck()
    {
        QFETCH(QString, pic);
        QFETCH(QString, bak);
        QFETCH(QString, home);
        QFETCH(QString, warning);
        // Drive "T:" exists as a folder of the working directory; "Q:" does not.
        QTemporaryDir dir;
        // The working directory belongs to the whole process, so it is remembered here and set
        // back right after the call, before the comparisons: a failing QCOMPARE returns at once
        // and would leave later tests in the temporary folder.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("T:")));
        QVERIFY(QDir::setCurrent(dir.path()));
        ShopContext shop = TestContext::shop();
        shop.picPath = pic;
        shop.bakPicPath = bak;
        shop.homePicPath = home;
        SelectTool tool(twoShops(), m_session);
        const bool opens = tool.checkPicPaths(shop);
        QDir::setCurrent(previous);
        QCOMPARE(opens, warning.isEmpty());
        if (warning.isEmpty()) {
            QVERIFY(AppMessageBox::calls().isEmpty());
            return;
        }
        // The last call is enough here, because opens was already compared with false and the text
        // below says which path was refused.
        const AppMessageBox::Call call = AppMessageBox::lastCall();
        QCOMPARE(call.icon, QMessageBox::Warning);
        QCOMPARE(call.title, QStringLiteral("警告"));
        QCOMPARE(call.text, warning);
        QCOMPARE(call.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(call.hasParent);
    }

    void importToolRefusedForMissingRoot()
    {
        QJsonObject reply = switchReply();
        // A root that does not exist, so the switch succeeds and it is the check of the import
        // path that stops the tool.
        reply.insert(QStringLiteral("picpath"), QStringLiteral("Q:\\照片"));
        m_backend->server().setReply(QStringLiteral("switch_shop"), BackendServer::Reply::json(reply));
        SelectTool tool(twoShops(), m_session);
        check(&tool, "importPicRadio");
        pressOk(&tool);
        QTRY_COMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().icon, QMessageBox::Warning);
        // Only the beginning is compared, to show that the path from the reply reached the check;
        // importRootCheck() covers the whole text.
        QVERIFY(AppMessageBox::lastCall().text.startsWith(QStringLiteral("导片路径 \"Q:\\照片\"")));
        QCOMPARE(tool.shop().picPath, QStringLiteral("Q:\\照片"));  // the configuration is kept
    }
};

// Supplies main() with a QApplication. The class is defined in a .cpp file, so its moc output is
// included below, after the definition it refers to.
QTEST_MAIN(TstSelectTool)
#include "tst_selecttool.moc"
