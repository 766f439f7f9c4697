#include "globals.h"
#include "formbody.h"
#include "session.h"
#include "shopcontext.h"
#include "testenv.h"

#include <QtTest>

class TstGlobals : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }

    void cleanFileName_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("specials and blanks") << QStringLiteral("  a<b>:c.  ") << QStringLiteral("abc");
        QTest::newRow("blank before dots stays") << QStringLiteral("x ..") << QStringLiteral("x ");
        QTest::newRow("only dots") << QStringLiteral("...") << QString();
        QTest::newRow("only brackets") << QStringLiteral("<><>") << QString();
        QTest::newRow("tab and newline") << QStringLiteral("a\tb\nc") << QStringLiteral("abc");
        QTest::newRow("kept characters") << QStringLiteral("a#b&c 张三") << QStringLiteral("a#b&c 张三");
        QTest::newRow("DEL stays") << QStringLiteral("a\x7f") << QStringLiteral("a\x7f");
        QTest::newRow("separators") << QStringLiteral("a/b\\c|d?e*f\"g") << QStringLiteral("abcdefg");
    }
    void cleanFileName()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(::cleanFileName(input), expected);
    }

    void convertServerPathIsIdentity()
    {
        const QString unc = QStringLiteral("\\\\server\\photos");
        QCOMPARE(convertServerPath(unc), unc);
    }

    // Runs first: nothing has moved the client to another host yet.
    void startupValues()
    {
        const QString expectedHost = qEnvironmentVariable("STUDIO_BACKEND_HOST", QStringLiteral(STUDIO_DEFAULT_BACKEND_HOST));
        QCOMPARE(g_host, expectedHost);
        qInfo("start-up host %s", qPrintable(g_host));
        QVERIFY(!g_host.endsWith(QLatin1Char('/')));
        QCOMPARE(g_indexUrl, g_host + QStringLiteral("/index.php?"));
        QCOMPARE(g_moduleGroup, QStringLiteral("g=VedodezARo"));
        QCOMPARE(g_url_dologin, g_indexUrl + QStringLiteral("g=VedodezARo&m=public&a=dologin"));

        QCOMPARE(g_token, QStringLiteral("7d2e91c4b08a5f36e1c7a94d02b5f8e3"));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(g_token).hasMatch());
        QCOMPARE(g_version, QStringLiteral("1.6.9"));
        QVERIFY(g_importStopFlag.value().isNull());
        QVERIFY(g_lastSelectPhotoDir.isNull());
        // Before sign-in: the token and the program's table, no user and no
        // shop; a body carries the names with nothing after '='.
        const Session nobody = Session::anonymous();
        QCOMPARE(nobody.token, g_token);
        QCOMPARE(nobody.actions.dologin, g_url_dologin);
        for (const QString *v : {&nobody.superId, &nobody.eid, &nobody.userName, &nobody.uid, &nobody.phone})
            QVERIFY(v->isNull());
        const ShopContext noShop;
        QVERIFY(noShop.storeIds.isEmpty() && noShop.storeNames.isEmpty() && noShop.picPath.isNull());
        QCOMPARE(FormBody().add(QStringLiteral("token"), nobody.token).add(QStringLiteral("uid"), nobody.uid)
                     .add(QStringLiteral("shopid"), noShop.shopId).toByteArray(),
                 QByteArray("token=7d2e91c4b08a5f36e1c7a94d02b5f8e3&uid=&shopid="));
    }

    // The start-up host comes from STUDIO_BACKEND_HOST when it is set: run
    // the check above in a child process with it set.
    void environmentReplacesCompiledInHost()
    {
        if (qEnvironmentVariableIsSet("STUDIO_BACKEND_HOST"))
            QSKIP("already the child run");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("STUDIO_BACKEND_HOST"), QStringLiteral("http://127.0.0.1:9"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("startupValues")});
        QVERIFY(child.waitForFinished(30000));
        const QByteArray output = child.readAllStandardOutput();
        QVERIFY2(child.exitCode() == 0, output.constData());
        QVERIFY(output.contains("start-up host http://127.0.0.1:9"));
    }

    void actionUrlTable_data()
    {
        setBackendHost(QStringLiteral("https://h.example/"));
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("https://h.example/index.php?g=VedodezARo&m=");
        const QList<QPair<const QString *, const char *>> table{
            {&g_url_dologin, "public&a=dologin"},
            {&g_url_switch_shop, "public&a=switch_shop"},
            {&g_url_getn8set, "n8&a=getn8set"},
            {&g_url_getpersons, "n8&a=getpersons"},
            {&g_url_getgoods, "n8&a=getgoods"},
            {&g_url_send_code, "OrderPhoto&a=send_code"},
            {&g_url_send_code_post, "OrderPhoto&a=send_code_post"},
            {&g_url_order_isrole12finish, "OrderPhoto&a=order_isrole12finish"},
            {&g_url_order_photo_del, "OrderPhoto&a=order_photo_del"},
            {&g_url_order_list, "order&a=order_list"},
            {&g_url_order_list2, "order&a=order_list2"},
            {&g_url_ordergoods20230521, "order&a=ordergoods20230521"},
            {&g_url_orderdetail, "order&a=orderdetail"},
            {&g_url_getorderpic, "order&a=getorderpic"},
            {&g_url_getbarcodegen, "order&a=getbarcodegen"},
            {&g_url_updatepicpath, "order&a=updatepicpath"},
            {&g_url_saven8path, "order&a=saven8path"},
            {&g_url_updatevideo, "order&a=updatevideo"},
            {&g_url_ordergoods, "order&a=ordergoods"},
            {&g_url_getorderbyid, "order&a=getorderbyid"},
            {&g_url_sendtoshop, "order&a=sendtoshop"},
            {&g_url_gotodigitalid_post, "order&a=gotodigitalid_post"},
            {&g_url_get_order_path, "order&a=get_order_path"},
            {&g_url_get_order_pic_path, "order&a=get_order_pic_path"},
            {&g_url_updatepicpath2, "order&a=updatepicpath2"},
            {&g_url_updatephotodate, "order&a=updatephotodate"},
            {&g_url_do_login, "login&a=do_login"},
            {&g_url_postpicpath, "systemset&a=postpicpath"},
            {&g_url_getcutsize, "systemset&a=getcutsize"},
            {&g_url_updategetphotodate, "order&a=updategetphotodate"},
            {&g_url_replacegood, "order&a=replacegood"},
            {&g_url_updateordergoodpnumber, "order&a=updateordergoodpnumber"},
            {&g_url_updateordergoodnumber, "order&a=updateordergoodnumber"},
            {&g_url_updategoodstatus, "order&a=updategoodstatus"},
            {&g_url_updategoodstatus2, "order&a=updategoodstatus2"},
            {&g_url_updategooddescr, "order&a=updategooddescr"},
            {&g_url_updateorderdescr, "order&a=updateorderdescr"},
            {&g_url_updateorderpic, "order&a=updateorderpic"},
            {&g_url_saveorderaddress, "order&a=saveorderaddress"},
            {&g_url_getorderaddress, "order&a=getorderaddress"},
            {&g_url_getGetphotoArea, "order&a=getGetphotoArea"},
            {&g_url_updategoodpicpath, "order&a=updategoodpicpath"},
            {&g_url_ordermessage, "order&a=ordermessage"},
            {&g_url_getorderdescr, "order&a=getorderdescr"},
            {&g_url_searchgood, "order&a=searchgood"},
            {&g_url_addgoods_post, "order&a=addgoods_post"},
            {&g_url_changegoods, "order&a=changegoods"},
            {&g_url_delgoods, "order&a=delgoods"},
        };
        for (const auto &row : table)
            QTest::newRow(row.second) << *row.first << base + QLatin1String(row.second);
        QTest::newRow("check_update") << g_url_check_update
                                      << QStringLiteral("https://h.example/index.php?g=Publicapi&m=Version&a=check_update");
        QCOMPARE(table.size() + 1, 49);
        // The list the tools iterate over is the same 48 module-group URLs.
        QStringList expected;
        for (const auto &row : table)
            expected << *row.first;
        QCOMPARE(allModuleGroupUrls(), expected);
    }
    void actionUrlTable()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected); // exact and case-sensitive
    }

    // A session keeps the table of the back end it was made for: moving the
    // program's table (as a test's stand-in does) leaves it, and a table
    // composed for a host is the program's table for that host.
    void sessionKeepsItsBackEnd()
    {
        setBackendHost(QStringLiteral("https://one.example"));
        const Session signedIn = Session::fromLogin(QJsonObject{{"UID", "7"}, {"SUPERID", 3}});
        QCOMPARE(signedIn.uid, QStringLiteral("7"));
        QVERIFY(signedIn.superId.isNull());  // a JSON number is not a string
        setBackendHost(QStringLiteral("https://two.example/"));
        QCOMPARE(signedIn.actions.order_list,
                 QStringLiteral("https://one.example/index.php?g=VedodezARo&m=order&a=order_list"));
        QCOMPARE(signedIn.actions.moduleGroupUrls().size(), 48);
        const BackendActions two = BackendActions::forHost(QStringLiteral("https://two.example"));
        QCOMPARE(two.moduleGroupUrls(), allModuleGroupUrls());
        QCOMPARE(two.check_update, g_url_check_update);
        QCOMPARE(two.host, g_host);
    }

    void stopFlagStartsNull()
    {
        ImportStopFlag flag;
        QVERIFY(flag.value().isNull());
        QVERIFY(!flag.isStop());
        flag = QStringLiteral("no");
        QVERIFY(flag.isStop());
        flag = QStringLiteral("go");
        QVERIFY(!flag.isStop());
    }

    void formBodyEscapesOnlyFourCharacters_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain") << QStringLiteral("abc123") << QByteArray("abc123");
        QTest::newRow("chinese raw utf8") << QStringLiteral("张三") << QStringLiteral("张三").toUtf8();
        QTest::newRow("four specials") << QStringLiteral("a&b=c+d%e") << QByteArray("a%26b%3Dc%2Bd%25e");
        QTest::newRow("other punctuation raw") << QStringLiteral("a b/c?d#") << QByteArray("a b/c?d#");
        QTest::newRow("null") << QString() << QByteArray();
    }
    void formBodyEscapesOnlyFourCharacters()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);
        QCOMPARE(FormBody::escapeValue(value), expected);
        QCOMPARE(FormBody().add(QStringLiteral("token"), QStringLiteral("t")).add(QStringLiteral("v"), value).toByteArray(),
                 QByteArray("token=t&v=") + expected);
    }
};

QTEST_MAIN(TstGlobals)
#include "tst_globals.moc"
