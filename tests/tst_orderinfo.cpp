/*
 * Pins how OrderInfo::fromOrderItem turns one JSON order item into the values the tools use. Each
 * test builds an item in memory, converts it and compares fields, so nothing here touches a server
 * or a folder. The Source argument decides which optional values are filled and how a customer
 * name ends, so several tests convert the same item for more than one source. Folder paths are
 * expected in two forms: read into forward slashes with a closing slash, or kept exactly as sent.
 * The tests share no state and can run in any order.
 */
#include "orderinfo.h"
#include "testenv.h"

#include <QJsonDocument>
#include <QtTest>

namespace {
// A literal that does not parse gives an empty object, not an error, so a typo in the JSON shows
// up as fields that are unexpectedly empty.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}
} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data runs first and supplies the
// rows for the slot of the same name without that ending.
class TstOrderInfo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }

    void fullItem()
    {
        // The raw string leaves backslashes to the JSON parser, which halves them:
        // "\\\\srv\\photos" here is the path \\srv\photos. The ordinary literals below are halved
        // by C++ instead, so both spellings look alike.
        const QJsonObject item = obj(R"({
            "order_photo_id":"A1001","servicetimes":"2","bname":"宝宝","wname":"李四","mname":"张三",
            "mphone":"138","wphone":"139","phototype":"婚纱","comboname":"套系A","order_price":"3999",
            "role1":"摄影甲","role2":"化妆乙","shotdate":"2023-05-01","photodate2":"2023-05-02",
            "orderpayforkey":"YY01","orderpath":"\\\\srv\\photos\\A1001","pickuptime":"2023-06-01",
            "twosales":"500","selectphotoname":"选片丙","role10":"设计丁","isurgenttime":"1",
            "pickuptype":"1","orderbaseprice":"3000","tiaosename":"调色","tiaoxiname":"调修",
            "storesname":"一店","gotodigitaltime":"2023-05-10","extra":"ignored",
            "picpathnew":{"bakpicpath":"\\\\bak","homepicpath":"\\\\home","picpath":"\\\\pic","n8path":"\\\\n8"},
            "n8path":"\\\\n8\\选版服务器\\2023\\A1001"})");
        const OrderInfo o = OrderInfo::fromOrderItem(item);
        QVERIFY(!o.checked && !o.separated);
        QCOMPARE(o.orderPhotoId, QStringLiteral("A1001"));
        // The name joins bname, wname and mname in that order, while the phone below puts mphone
        // before wphone, so 138 comes before 139.
        QCOMPARE(o.customerName, QStringLiteral("宝宝-李四-张三"));
        QCOMPARE(o.customerPhone, QStringLiteral("138/139"));
        // Folders read once, in the one spelling of every tool.
        QCOMPARE(o.orderPath, QStringLiteral("//srv/photos/A1001/"));
        // The way back for the back end: forward slashes become backslashes again and the closing
        // slash goes, which gives the path exactly as the item sent it.
        QCOMPARE(o.backendOrderPath(), QStringLiteral("\\\\srv\\photos\\A1001"));
        QCOMPARE(o.role10, QStringLiteral("设计丁"));
        QCOMPARE(o.pickupTypeText, QStringLiteral("快递"));
        QCOMPARE(o.gotoDigitalTime, QStringLiteral("2023-05-10"));
        QCOMPARE(o.bakPicPath, QStringLiteral("//bak/"));
        QCOMPARE(o.homePicPath, QStringLiteral("//home/"));
        QCOMPARE(o.picPath, QStringLiteral("//pic/"));
        QCOMPARE(o.twoSales, QStringLiteral("500"));
        QCOMPARE(o.selectPhotoName, QStringLiteral("选片丙"));
        // The item carries both n8path values, yet without the N8Export source these fields must
        // stay empty.
        QVERIFY(o.n8Path.isEmpty() && o.n8BasePath.isEmpty() && o.n8SelectedPath.isEmpty());

        // The same item read for a deletion leaves out gotodigitaltime although it was sent, while
        // other fields such as the store's name are still read.
        const OrderInfo del = OrderInfo::fromOrderItem(item, OrderInfo::Source::Deletion);
        QVERIFY(del.gotoDigitalTime.isEmpty());
        QCOMPARE(del.storesName, QStringLiteral("一店"));

        const OrderInfo n8 = OrderInfo::fromOrderItem(item, OrderInfo::Source::N8Export);
        // The base is the n8path inside picpathnew plus "\选版服务器\". Taking it out of the order's
        // own n8path leaves 2023\A1001, and the selected path puts "[已选]" between the two.
        QCOMPARE(n8.n8BasePath, QStringLiteral("\\\\n8\\选版服务器\\"));
        QCOMPARE(n8.n8Path, QStringLiteral("\\\\n8\\选版服务器\\2023\\A1001"));
        QCOMPARE(n8.n8RelativePath, QStringLiteral("2023\\A1001"));
        QCOMPARE(n8.n8SelectedPath, QStringLiteral("\\\\n8\\选版服务器\\[已选]2023\\A1001"));
    }

    // The batch import's record reads the same item: the names one by one,
    // the folders and N8 paths as sent (the folders also read), and the
    // values only the import shows; the N8 export's derived paths stay empty.
    void importValues()
    {
        // Two keys are called n8path: the outer one is the order's and ends in orderN8Path, the
        // one inside picpathnew is the shop's and ends in shopN8Path.
        const QJsonObject item = obj(R"({
            "bname":"宝宝","wname":"","mname":"张三","comboprice":"4999","booktime":"86400",
            "sampledate":"","yindouer":"引逗戊","orderpath":"\\\\srv\\A1","orderbakpicpath":"\\\\bak\\A1",
            "n8path":"\\\\n8\\选版服务器\\A1","gotodigitaltime":"2023-05-10",
            "picpathnew":{"n8path":"\\\\n8","picpath":"\\\\pic"}})");
        const OrderInfo o = OrderInfo::fromOrderItem(item, OrderInfo::Source::Import);
        QCOMPARE(o.bName, QStringLiteral("宝宝"));
        // QCOMPARE holds a null and an empty QString equal, so this does not distinguish an empty
        // value from an absent one.
        QCOMPARE(o.wName, QString());
        QCOMPARE(o.mName, QStringLiteral("张三"));
        // The empty wname is skipped together with its separator, so no double "-" appears.
        QCOMPARE(o.customerName, QStringLiteral("宝宝-张三"));
        QCOMPARE(o.comboPrice, QStringLiteral("4999"));
        // The time stays the text that was sent; it is not turned into a date here.
        QCOMPARE(o.bookTime, QStringLiteral("86400"));
        QCOMPARE(o.sampleDate, QString());
        QCOMPARE(o.yinDouEr, QStringLiteral("引逗戊"));
        QCOMPARE(o.sentOrderPath, QStringLiteral("\\\\srv\\A1"));
        QCOMPARE(o.orderPath, QStringLiteral("//srv/A1/"));
        QCOMPARE(o.sentPicPath, QStringLiteral("\\\\pic"));
        QCOMPARE(o.picPath, QStringLiteral("//pic/"));
        QCOMPARE(o.orderBakPicPath, QStringLiteral("\\\\bak\\A1"));
        QCOMPARE(o.orderN8Path, QStringLiteral("\\\\n8\\选版服务器\\A1"));
        QCOMPARE(o.shopN8Path, QStringLiteral("\\\\n8"));
        QCOMPARE(o.gotoDigitalTime, QStringLiteral("2023-05-10"));
        QVERIFY(o.n8Path.isEmpty() && o.n8BasePath.isEmpty() && o.n8RelativePath.isEmpty()
                && o.n8SelectedPath.isEmpty());
    }

    // Values are read only as JSON strings: numbers never become text.
    void fieldRules_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numeric id") << QByteArray(R"({"order_photo_id":1001})") << "id" << "";
        QTest::newRow("null id") << QByteArray(R"({"order_photo_id":null})") << "id" << "";
        QTest::newRow("bool id") << QByteArray(R"({"order_photo_id":true})") << "id" << "";
        QTest::newRow("only mname") << QByteArray(R"({"mname":"张三"})") << "name" << "张三";
        QTest::newRow("bname only non-empty") << QByteArray(R"({"bname":"宝宝","wname":"","mname":""})") << "name" << "宝宝";
        // A number counts as empty, so the name starts at wname with no "-" in front.
        QTest::newRow("numeric name skipped") << QByteArray(R"({"bname":5,"wname":"李四"})") << "name" << "李四";
        QTest::newRow("only wphone") << QByteArray(R"({"wphone":"139"})") << "phone" << "139";
        // Only the exact text "0" means no value. The next two rows show that the comparison is of
        // text, not of numbers: "00" and " 0" are kept.
        QTest::newRow("role10 zero") << QByteArray(R"({"role10":"0"})") << "role10" << "";
        QTest::newRow("role10 00") << QByteArray(R"({"role10":"00"})") << "role10" << "00";
        QTest::newRow("role10 blank 0") << QByteArray(R"({"role10":" 0"})") << "role10" << " 0";
        QTest::newRow("pickup 2") << QByteArray(R"({"pickuptype":"2"})") << "pickup" << "部分";
        // The number 1 is not the string "1", so it falls to the default "自取" and not to "快递".
        // Missing, empty and unknown types take the same default.
        QTest::newRow("pickup numeric 1") << QByteArray(R"({"pickuptype":1})") << "pickup" << "自取";
        QTest::newRow("pickup missing") << QByteArray(R"({})") << "pickup" << "自取";
        QTest::newRow("pickup empty") << QByteArray(R"({"pickuptype":""})") << "pickup" << "自取";
        QTest::newRow("pickup 3") << QByteArray(R"({"pickuptype":"3"})") << "pickup" << "自取";
        // Without a folder the path stays empty; the closing slash is added only to a path that
        // has text, so no lone "/" comes out.
        QTest::newRow("no picpathnew") << QByteArray(R"({})") << "picPath" << "";
        QTest::newRow("picpathnew not object") << QByteArray(R"({"picpathnew":"x"})") << "picPath" << "";
    }
    void fieldRules()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const OrderInfo o = OrderInfo::fromOrderItem(QJsonDocument::fromJson(json).object());
        // Maps the "field" column to the value it checks. A new field name needs an entry here,
        // because value() returns an empty string for an unknown key, which a row expecting empty
        // text would accept.
        const QMap<QString, QString> values{
            {"id", o.orderPhotoId}, {"name", o.customerName}, {"phone", o.customerPhone},
            {"role10", o.role10}, {"pickup", o.pickupTypeText}, {"picPath", o.picPath}};
        QCOMPARE(values.value(field), expected);
    }

    // The after-sample and N8 windows' lists and the batch import keep the
    // "-" after a baby's name.
    void customerNames_data()
    {
        // The three entries are bname, wname and mname, in that order.
        QTest::addColumn<QStringList>("bwm");
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("afterSample");
        // The one row where the two columns differ: with no parent's name after it, "宝宝" stays
        // bare by default but becomes "宝宝-" for the other sources.
        QTest::newRow("b") << QStringList{"宝宝", "", ""} << "宝宝" << "宝宝-";
        QTest::newRow("b m") << QStringList{"宝宝", "", "张三"} << "宝宝-张三" << "宝宝-张三";
        QTest::newRow("b w") << QStringList{"宝宝", "李四", ""} << "宝宝-李四" << "宝宝-李四";
        QTest::newRow("b w m") << QStringList{"宝宝", "李四", "张三"} << "宝宝-李四-张三" << "宝宝-李四-张三";
        QTest::newRow("w m") << QStringList{"", "李四", "张三"} << "李四-张三" << "李四-张三";
        QTest::newRow("m") << QStringList{"", "", "张三"} << "张三" << "张三";
        QTest::newRow("none") << QStringList{"", "", ""} << "" << "";
    }
    void customerNames()
    {
        QFETCH(QStringList, bwm);
        const QJsonObject item{{"bname", bwm.at(0)}, {"wname", bwm.at(1)}, {"mname", bwm.at(2)}};
        // QTEST compares with the named column of the current row, so the expected names need no
        // QFETCH.
        QTEST(OrderInfo::fromOrderItem(item).customerName, "design");
        QTEST(OrderInfo::fromOrderItem(item, OrderInfo::Source::AfterSample).customerName, "afterSample");
        QTEST(OrderInfo::fromOrderItem(item, OrderInfo::Source::N8Export).customerName, "afterSample");
        QTEST(OrderInfo::fromOrderItem(item, OrderInfo::Source::Import).customerName, "afterSample");
    }

    // The N8 window's paths: the shop's selection server below the store's
    // N8 path, the order's folder below it and where its selection lies.
    void n8Paths_data()
    {
        QTest::addColumn<QJsonValue>("shopN8");     // "n8path" of "picpathnew"; undefined: no key
        QTest::addColumn<QJsonValue>("orderN8");    // the order's "n8path"
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("selected");
        const QString srv = QStringLiteral("D:\\N8\\选版服务器\\");
        QTest::newRow("worked example") << QJsonValue("D:\\N8") << QJsonValue("D:\\N8\\选版服务器\\0512-Li") << srv
                                        << "0512-Li" << srv + "[已选]0512-Li";
        // With nothing below the base, the selected path is empty too, not the base followed by a
        // bare "[已选]".
        QTest::newRow("empty n8path") << QJsonValue("D:\\N8") << QJsonValue("") << srv << "" << "";
        QTest::newRow("no n8path") << QJsonValue("D:\\N8") << QJsonValue(QJsonValue::Undefined) << srv << "" << "";
        QTest::newRow("numeric n8path") << QJsonValue("D:\\N8") << QJsonValue(12) << srv << "" << "";
        // Without the shop's path the base is just "\选版服务器\". It is taken out from the middle of
        // the order's path, so "x\选版服务器\0512" becomes "x0512": the removal is not limited to the
        // start.
        QTest::newRow("shop without n8path") << QJsonValue(QJsonValue::Undefined) << QJsonValue("x\\选版服务器\\0512")
                                             << "\\选版服务器\\" << "x0512" << "\\选版服务器\\[已选]x0512";
        // A path that does not contain the base is left whole as the relative part, drive letter
        // included, and is still appended after "[已选]".
        QTest::newRow("base not in the path") << QJsonValue("D:\\N8") << QJsonValue("E:\\other\\0512") << srv
                                              << "E:\\other\\0512" << srv + "[已选]E:\\other\\0512";
        // Every occurrence of the base is removed, not just the first, which leaves "a\" and "b"
        // joined as "a\b".
        QTest::newRow("base twice") << QJsonValue("D:\\N8") << QJsonValue(srv + "a\\" + srv + "b") << srv << "a\\b"
                                    << srv + "[已选]a\\b";
        // The base is matched case-sensitively: "d:\n8" is not found in "D:\N8", so the whole path
        // remains, as in the row where the base is absent.
        QTest::newRow("other letter case") << QJsonValue("d:\\n8") << QJsonValue("D:\\N8\\选版服务器\\0512")
                                           << "d:\\n8\\选版服务器\\" << "D:\\N8\\选版服务器\\0512"
                                           << "d:\\n8\\选版服务器\\[已选]D:\\N8\\选版服务器\\0512";
    }
    void n8Paths()
    {
        QFETCH(QJsonValue, shopN8);
        QFETCH(QJsonValue, orderN8);
        // picpath is present in each row, so the last check can show that the folder is read
        // whether or not the shop's n8path stands beside it.
        QJsonObject picPathNew{{"picpath", "\\\\pic"}};
        if (!shopN8.isUndefined())
            picPathNew.insert("n8path", shopN8);
        QJsonObject item{{"order_photo_id", "1"}, {"picpathnew", picPathNew}};
        if (!orderN8.isUndefined())
            item.insert("n8path", orderN8);
        const OrderInfo o = OrderInfo::fromOrderItem(item, OrderInfo::Source::N8Export);
        QTEST(o.n8BasePath, "base");
        QTEST(o.n8RelativePath, "relative");
        QTEST(o.n8SelectedPath, "selected");
        // toString() gives an empty string for an undefined or numeric value, which is what the
        // field must hold then; a string must arrive unchanged, backslashes included.
        QCOMPARE(o.n8Path, orderN8.toString());
        QCOMPARE(o.picPath, QStringLiteral("//pic/"));
    }

    void listKeepsOrderAndDuplicates()
    {
        // The third element is not an object. It must still give an entry, with empty fields and
        // the default pickup text, so that positions in the list match positions in the array. The
        // repeated "B" must not be merged.
        const QJsonArray items = QJsonDocument::fromJson(
                R"([{"order_photo_id":"B"},{"order_photo_id":"A"},"not an object",{"order_photo_id":"B"}])")
                .array();
        const QList<OrderInfo> list = OrderInfo::fromOrderItems(items);
        QCOMPARE(list.size(), 4);
        QCOMPARE(list.at(0).orderPhotoId, QStringLiteral("B"));
        QCOMPARE(list.at(1).orderPhotoId, QStringLiteral("A"));
        QVERIFY(list.at(2).orderPhotoId.isEmpty());
        QCOMPARE(list.at(2).pickupTypeText, QStringLiteral("自取"));
        QCOMPARE(list.at(3).orderPhotoId, QStringLiteral("B"));
    }
};

// Runs on a QCoreApplication, which is enough for plain values; a test that creates widgets would
// need QTEST_MAIN.
QTEST_GUILESS_MAIN(TstOrderInfo)
#include "tst_orderinfo.moc"
