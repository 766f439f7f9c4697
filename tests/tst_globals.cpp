/*
 * Checks the start-up globals, the table of back-end URLs composed from the host, the session that
 * carries a copy of that table, the file-name cleaner and the encoder for POST bodies. QtTest runs
 * the slots in declaration order within one process, and they share the program's globals.
 * setBackendHost() changes those globals and nothing here puts them back, so the check of the
 * start-up values has to stay ahead of the URL cases. One slot starts this same executable again
 * as a child, because a host taken from the environment at start-up cannot be tried in a process
 * that is already running.
 */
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
        // The rows pin the order of the steps as well as the characters removed. In the first row
        // the outer blanks go, which leaves "a<b>:c."; the dot is then at the end and goes too,
        // and without the brackets and the colon "abc" remains.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("specials and blanks") << QStringLiteral("  a<b>:c.  ") << QStringLiteral("abc");
        // Blanks uncovered by the removal of dots are not trimmed again: "x .." loses its two dots
        // and keeps the blank before them.
        QTest::newRow("blank before dots stays") << QStringLiteral("x ..") << QStringLiteral("x ");
        // QString's comparison treats null and empty as equal, so this row and the next ask for an
        // empty result and do not care whether it is null.
        QTest::newRow("only dots") << QStringLiteral("...") << QString();
        QTest::newRow("only brackets") << QStringLiteral("<><>") << QString();
        QTest::newRow("tab and newline") << QStringLiteral("a\tb\nc") << QStringLiteral("abc");
        QTest::newRow("kept characters") << QStringLiteral("a#b&c 张三") << QStringLiteral("a#b&c 张三");
        // Tab and newline lie below 0x20 and are dropped, while DEL, 0x7f, is a control character
        // above that range and is kept.
        QTest::newRow("DEL stays") << QStringLiteral("a\x7f") << QStringLiteral("a\x7f");
        QTest::newRow("separators") << QStringLiteral("a/b\\c|d?e*f\"g") << QStringLiteral("abcdefg");
    }
    void cleanFileName()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // The leading :: is needed because this slot has the same name as the free function and
        // hides it inside the class.
        QCOMPARE(::cleanFileName(input), expected);
    }

    void convertServerPathIsIdentity()
    {
        // Once the escapes are resolved the literal is \\server\photos, a UNC path, and it has to
        // come back with both leading backslashes.
        const QString unc = QStringLiteral("\\\\server\\photos");
        QCOMPARE(convertServerPath(unc), unc);
    }

    // Runs first: nothing has moved the client to another host yet.
    void startupValues()
    {
        // The fallback is used only when the variable is unset. That lets this slot pass in an
        // ordinary run as well as in the child run, where the expected host is the one from the
        // environment.
        const QString expectedHost = qEnvironmentVariable("STUDIO_BACKEND_HOST", QStringLiteral(STUDIO_DEFAULT_BACKEND_HOST));
        QCOMPARE(g_host, expectedHost);
        // environmentReplacesCompiledInHost() searches the child's output for this text, so the
        // wording here and there must change together.
        qInfo("start-up host %s", qPrintable(g_host));
        // The index URL is the host followed by "/index.php?", so a host ending in a slash would
        // put two slashes into every address built from it.
        QVERIFY(!g_host.endsWith(QLatin1Char('/')));
        QCOMPARE(g_indexUrl, g_host + QStringLiteral("/index.php?"));
        QCOMPARE(g_moduleGroup, QStringLiteral("g=VedodezARo"));
        QCOMPARE(g_url_dologin, g_indexUrl + QStringLiteral("g=VedodezARo&m=public&a=dologin"));

        QCOMPARE(g_token, QStringLiteral("7d2e91c4b08a5f36e1c7a94d02b5f8e3"));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(g_token).hasMatch());
        QCOMPARE(g_version, QStringLiteral("1.6.9"));
        // isNull() is stricter than isEmpty(): a directory that was set to an empty string would
        // fail here.
        QVERIFY(g_lastSelectPhotoDir.isNull());
        // Before sign-in: the token and the program's table, no user and no
        // shop; a body carries the names with nothing after '='.
        const Session nobody = Session::anonymous();
        QCOMPARE(nobody.token, g_token);
        QCOMPARE(nobody.actions.dologin, g_url_dologin);
        for (const QString *v : {&nobody.userName, &nobody.uid, &nobody.phone})
            QVERIFY(v->isNull());
        const ShopContext noShop;
        QVERIFY(noShop.storeIds.isEmpty() && noShop.storeNames.isEmpty() && noShop.picPath.isNull());
        // A field without a value is still sent, as its name and '=', so the body keeps the same
        // fields before and after sign-in.
        QCOMPARE(FormBody().add(QStringLiteral("token"), nobody.token).add(QStringLiteral("uid"), nobody.uid)
                     .add(QStringLiteral("shopid"), noShop.shopId).toByteArray(),
                 QByteArray("token=7d2e91c4b08a5f36e1c7a94d02b5f8e3&uid=&shopid="));
    }

    // The start-up host comes from STUDIO_BACKEND_HOST when it is set: run
    // the check above in a child process with it set.
    void environmentReplacesCompiledInHost()
    {
        // Without this guard, a run of all slots with the variable already set would start a child
        // for a case that startupValues() has covered in this process.
        if (qEnvironmentVariableIsSet("STUDIO_BACKEND_HOST"))
            QSKIP("already the child run");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("STUDIO_BACKEND_HOST"), QStringLiteral("http://127.0.0.1:9"));
        child.setProcessEnvironment(env);
        // Given a slot name as argument, QtTest runs that slot alone, so no other case can move
        // the host in the child before it is checked.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("startupValues")});
        QVERIFY(child.waitForFinished(30000));
        const QByteArray output = child.readAllStandardOutput();
        // A QtTest program exits with the number of failed tests, so 0 means the child's checks
        // passed. Its output is attached to the failure message, since it is otherwise swallowed
        // by the pipe.
        QVERIFY2(child.exitCode() == 0, output.constData());
        // The child compares the host with its own environment; this line makes sure that the
        // value it saw was the one inserted above.
        QVERIFY(output.contains("start-up host http://127.0.0.1:9"));
    }

    void actionUrlTable_data()
    {
        // The host is given with a trailing slash and the expected base has a single one, so the
        // rows also check that the slash is dropped.
        setBackendHost(QStringLiteral("https://h.example/"));
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("https://h.example/index.php?g=VedodezARo&m=");
        // The table below holds pointers into this copy, so the copy must live as long as the
        // table. The test rows receive the strings themselves and do not depend on either.
        const BackendActions actions = Session::anonymous().actions;
        const QList<QPair<const QString *, const char *>> table{
            {&actions.dologin, "public&a=dologin"},
            {&actions.switch_shop, "public&a=switch_shop"},
            {&actions.getn8set, "n8&a=getn8set"},
            {&actions.getpersons, "n8&a=getpersons"},
            {&actions.getgoods, "n8&a=getgoods"},
            {&actions.send_code, "OrderPhoto&a=send_code"},
            {&actions.send_code_post, "OrderPhoto&a=send_code_post"},
            {&actions.order_isrole12finish, "OrderPhoto&a=order_isrole12finish"},
            {&actions.order_photo_del, "OrderPhoto&a=order_photo_del"},
            {&actions.order_list, "order&a=order_list"},
            {&actions.order_list2, "order&a=order_list2"},
            {&actions.ordergoods20230521, "order&a=ordergoods20230521"},
            {&actions.orderdetail, "order&a=orderdetail"},
            {&actions.getorderpic, "order&a=getorderpic"},
            {&actions.getbarcodegen, "order&a=getbarcodegen"},
            {&actions.updatepicpath, "order&a=updatepicpath"},
            {&actions.saven8path, "order&a=saven8path"},
            {&actions.updatevideo, "order&a=updatevideo"},
            {&actions.ordergoods, "order&a=ordergoods"},
            {&actions.getorderbyid, "order&a=getorderbyid"},
            {&actions.sendtoshop, "order&a=sendtoshop"},
            {&actions.gotodigitalid_post, "order&a=gotodigitalid_post"},
            {&actions.get_order_path, "order&a=get_order_path"},
            {&actions.get_order_pic_path, "order&a=get_order_pic_path"},
            {&actions.updatepicpath2, "order&a=updatepicpath2"},
            {&actions.updatephotodate, "order&a=updatephotodate"},
            {&actions.do_login, "login&a=do_login"},
            {&actions.postpicpath, "systemset&a=postpicpath"},
            {&actions.getcutsize, "systemset&a=getcutsize"},
            {&actions.updategetphotodate, "order&a=updategetphotodate"},
            {&actions.replacegood, "order&a=replacegood"},
            {&actions.updateordergoodpnumber, "order&a=updateordergoodpnumber"},
            {&actions.updateordergoodnumber, "order&a=updateordergoodnumber"},
            {&actions.updategoodstatus, "order&a=updategoodstatus"},
            {&actions.updategoodstatus2, "order&a=updategoodstatus2"},
            {&actions.updategooddescr, "order&a=updategooddescr"},
            {&actions.updateorderdescr, "order&a=updateorderdescr"},
            {&actions.updateorderpic, "order&a=updateorderpic"},
            {&actions.saveorderaddress, "order&a=saveorderaddress"},
            {&actions.getorderaddress, "order&a=getorderaddress"},
            {&actions.getGetphotoArea, "order&a=getGetphotoArea"},
            {&actions.updategoodpicpath, "order&a=updategoodpicpath"},
            {&actions.ordermessage, "order&a=ordermessage"},
            {&actions.getorderdescr, "order&a=getorderdescr"},
            {&actions.searchgood, "order&a=searchgood"},
            {&actions.addgoods_post, "order&a=addgoods_post"},
            {&actions.changegoods, "order&a=changegoods"},
            {&actions.delgoods, "order&a=delgoods"},
        };
        for (const auto &row : table)
            QTest::newRow(row.second) << *row.first << base + QLatin1String(row.second);
        // This address has its own group, g=Publicapi, so it cannot be built from base and is
        // spelt out in full.
        QTest::newRow("check_update") << g_url_check_update
                                      << QStringLiteral("https://h.example/index.php?g=Publicapi&m=Version&a=check_update");
        // The 48 rows of the table and the update check make 49. An action added to the program
        // needs a row above and new numbers here and in sessionKeepsItsBackEnd().
        QCOMPARE(table.size() + 1, 49);
        // The list the tools iterate over is the same 48 module-group URLs.
        QStringList expected;
        for (const auto &row : table)
            expected << *row.first;
        // Lists compare element by element, so the rows above must stand in the order in which
        // moduleGroupUrls() returns its entries.
        QCOMPARE(actions.moduleGroupUrls(), expected);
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
        const Session signedIn = Session::fromLogin(QJsonObject{{"UID", "7"}, {"USERNAME", 3}});
        QCOMPARE(signedIn.uid, QStringLiteral("7"));
        QVERIFY(signedIn.userName.isNull());  // a JSON number is not a string
        setBackendHost(QStringLiteral("https://two.example/"));
        QCOMPARE(signedIn.actions.order_list,
                 QStringLiteral("https://one.example/index.php?g=VedodezARo&m=order&a=order_list"));
        QCOMPARE(signedIn.actions.moduleGroupUrls().size(), 48);
        const BackendActions two = BackendActions::forHost(QStringLiteral("https://two.example"));
        // One table is composed from a host without a trailing slash and the other after
        // setBackendHost() was given one; equal lists show that both ways end in the same
        // addresses.
        QCOMPARE(two.moduleGroupUrls(), Session::anonymous().actions.moduleGroupUrls());
        QCOMPARE(two.check_update, g_url_check_update);
        QCOMPARE(two.host, g_host);
    }

    void formBodyEscapesOnlyFourCharacters_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("plain") << QStringLiteral("abc123") << QByteArray("abc123");
        QTest::newRow("chinese raw utf8") << QStringLiteral("张三") << QStringLiteral("张三").toUtf8();
        // The four characters with a meaning in a form body become %26, %3D, %2B and %25. The
        // percent sign has to be among them, or a value holding the text "%26" would be read back
        // as '&'.
        QTest::newRow("four specials") << QStringLiteral("a&b=c+d%e") << QByteArray("a%26b%3Dc%2Bd%25e");
        QTest::newRow("other punctuation raw") << QStringLiteral("a b/c?d#") << QByteArray("a b/c?d#");
        QTest::newRow("null") << QString() << QByteArray();
    }
    void formBodyEscapesOnlyFourCharacters()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);
        QCOMPARE(FormBody::escapeValue(value), expected);
        // The same value goes through add() too, so the separator and the name are checked
        // together with the escaping: "a&b=c+d%e" gives token=t&v=a%26b%3Dc%2Bd%25e.
        QCOMPARE(FormBody().add(QStringLiteral("token"), QStringLiteral("t")).add(QStringLiteral("v"), value).toByteArray(),
                 QByteArray("token=t&v=") + expected);
    }
};

QTEST_MAIN(TstGlobals)
#include "tst_globals.moc"
