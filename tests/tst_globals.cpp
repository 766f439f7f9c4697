#include "globals.h"
#include "formbody.h"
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

    void actionUrls()
    {
        setBackendHost(QStringLiteral("https://h.example"));
        QCOMPARE(g_url_dologin, g_indexUrl + QStringLiteral("g=VedodezARo&m=public&a=dologin"));
        QCOMPARE(g_url_dologin, QStringLiteral("https://h.example/index.php?g=VedodezARo&m=public&a=dologin"));
        QCOMPARE(g_url_check_update, QStringLiteral("https://h.example/index.php?g=Publicapi&m=Version&a=check_update"));
        QVERIFY(!g_url_check_update.contains(QStringLiteral("g=VedodezARo")));
        QCOMPARE(g_url_getGetphotoArea, g_indexUrl + QStringLiteral("g=VedodezARo&m=order&a=getGetphotoArea"));
        QCOMPARE(g_url_send_code, g_indexUrl + QStringLiteral("g=VedodezARo&m=OrderPhoto&a=send_code"));
        const QStringList urls = allModuleGroupUrls();
        QCOMPARE(urls.size(), 48);
        QCOMPARE(QSet<QString>(urls.begin(), urls.end()).size(), 48);
        QCOMPARE(g_token.size(), 32);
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
