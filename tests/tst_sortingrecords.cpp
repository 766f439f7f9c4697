/*
 * Checks the naming and text rules of the order sorting without running a sort: goods JSON is
 * turned into records, records into a plan of product folders, and that plan, the dated output
 * tree, the report and the express sheet are compared with spelled-out texts. Input comes from
 * JSON written in the test or from a fixture reply shared by several slots. The usual path is
 * obj() or fixture(), then GoodsReply::parse() with order() and the rules of one sorting tool,
 * then a comparison of the plan's path levels. The slots hand nothing to one another, so a change
 * of a rule shows in the slot that names it.
 */
#include "expresshtml.h"
#include "goodsreply.h"
#include "ordergoodsinfo.h"
#include "productfolderplan.h"
#include "separatemessage.h"
#include "separateoutputtree.h"
#include "sortingnames.h"
#include "sortingvariant.h"
#include "testenv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {
// Text that does not parse gives a null document, and its object() is simply empty: a typing error
// in a row would not be reported here. That is why goodsReadings() and afterSampleProductFolders()
// check that the object is not empty before they use it.
QJsonObject obj(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}
// Reads a reply from the source tree. The result has no state for "not read", so the caller can
// count on a file that was at least opened.
QJsonObject fixture(const QString &name)
{
    QFile f(TestEnv::sourceDir() + QStringLiteral("/tests/fixtures/sorting/") + name);
    // QVERIFY returns without a value and so cannot be used in a function that returns an object.
    // qFatal ends the whole program instead, which also keeps the later slots from comparing
    // against an empty reply.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return QJsonDocument::fromJson(f.readAll()).object();
}
// Every field of a goods record that is not empty or false, as "field=value".
QStringList filled(const OrderGoodsInfo &g)
{
    // The list is kept by hand: a field of OrderGoodsInfo that is not entered here is never
    // compared, so goodsReadings() would not notice a reading that starts to fill it. The photo
    // names are joined with the separator they are sent with, so an empty name between two others
    // still shows, as in "a.jpg||b.jpg".
    const QList<QPair<const char *, QString>> texts{
            {"isUrgent", g.isUrgent}, {"goodId", g.goodId}, {"goodName", g.goodName},
            {"productFolderName", g.productFolderName}, {"goodTypeName", g.goodTypeName},
            {"goodTypeId", g.goodTypeId}, {"goodSizeName", g.goodSizeName}, {"costing", g.costing},
            {"weight", g.weight}, {"id", g.id}, {"getGoodDate", g.getGoodDate}, {"descr", g.descr},
            {"goodPNumber", g.goodPNumber}, {"pNum", g.pNum}, {"goodPageNumber", g.goodPageNumber},
            {"goodAmount", g.goodAmount}, {"factoryName", g.factoryName}, {"picNames", g.picNames.join('|')},
            {"pickupText", g.pickupText}, {"type", g.type}, {"remarks", g.remarks}, {"serviceTime", g.serviceTime},
            {"authRemark", g.authRemark}, {"goodRemark", g.goodRemark}, {"parentGoodName", g.parentGoodName},
            {"number", g.number}, {"parentId", g.parentId}, {"stock", g.stock},
            {"jsonFactoryName", g.jsonFactoryName}, {"factoryKeyX", g.factoryKeyX},
            {"sourceRemarks", g.sourceRemarks}, {"addressId", g.addressId}, {"province", g.province},
            {"provinceId", g.provinceId}, {"city", g.city}, {"cityId", g.cityId}, {"county", g.county},
            {"countyId", g.countyId}, {"address", g.address}, {"contactName", g.contactName},
            {"contactPhone", g.contactPhone}, {"postcode", g.postcode}};
    QStringList out;
    for (const auto &text : texts) {
        if (!text.second.isEmpty())
            out << QString::fromLatin1(text.first) + QLatin1Char('=') + text.second;
    }
    // One empty name joins to an empty text, which the loop above leaves out just as it does a
    // list without names. The extra entry keeps the two cases apart.
    if (g.picNames.size() == 1 && g.picNames.first().isEmpty())
        out << QStringLiteral("picNames=(one empty name)");
    const QList<QPair<const char *, bool>> flags{
            {"isExist", g.isExist}, {"isChild", g.isChild}, {"isEms", g.isEms}};
    for (const auto &flag : flags) {
        if (flag.second)
            out << QString::fromLatin1(flag.first);
    }
    // Just the number of children is given, enough to show whether a reading attached them at all.
    if (!g.sonGoods.isEmpty())
        out << QStringLiteral("sonGoods=%1").arg(g.sonGoods.size());
    // Sorted, so that a comparison depends on the fields alone and not on their order in the
    // tables above; goodsReadings() sorts its expected lists for the same reason.
    out.sort();
    return out;
}

// The order's share of the folder names: number, customers, pickup date and designer come back in
// the expected texts as "YY1001 李四-张三 2023-06-01取 设计丁". `showSub` "0" plans one record per goods
// under the default rules, "1" adds records for the children.
ProductFolderPlan::Order order(const QString &showSub = QStringLiteral("0"))
{
    ProductFolderPlan::Order o;
    o.orderPayForKey = QStringLiteral("YY1001");
    o.customerNames = QStringLiteral("李四-张三");
    o.designer = QStringLiteral("设计丁");
    o.pickupTime = QStringLiteral("2023-06-01");
    o.isShowSubproduct = showSub;
    return o;
}
} // namespace

// Qt Test pairs a slot with its table by name: goodsReadings() runs once for each row of
// goodsReadings_data(). Rename both together, or QFETCH finds no data.
class TstSortingRecords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }

    void goodsFromJson()
    {
        OrderGoodsInfo g;
        // "goodtype" is the fallback for a missing "goodtypename"; the second record below sends
        // both, and there "goodtypename" wins.
        g.fromJson(obj(R"({"goodtype":"T","goodamount":3,"isems":"1","isexist":"1","parentid":"0",
                          "picpath":"a.jpg||b.jpg","factoryname":"F","isurgent":"1"})"));
        QCOMPARE(g.goodTypeName, QStringLiteral("T"));
        // The amount is sent as the number 3, and a number is not read as text, so the field stays
        // empty rather than becoming "3".
        QVERIFY(g.goodAmount.isEmpty());
        QVERIFY(g.isEms && g.isExist && !g.isChild);
        // Empty pieces are kept: "a.jpg||b.jpg" gives three names and "a.jpg|" below gives two.
        QCOMPARE(g.picNames, QStringList({"a.jpg", "", "b.jpg"}));
        // This reading puts "factoryname" into jsonFactoryName and leaves factoryName alone.
        // GoodsReply::readGoods() does the reverse, as the "factory name" row of
        // goodsReadings_data() shows.
        QCOMPARE(g.jsonFactoryName, QStringLiteral("F"));
        QVERIFY(g.factoryName.isEmpty());
        QVERIFY(g.addressId.isEmpty());

        OrderGoodsInfo h;
        h.fromJson(obj(R"({"goodtypename":"N","goodtype":"T","parentid":"7","picpath":"a.jpg|",
                          "isems":1,"orderaddress":{"id":"9","name":"n","phone":"p"}})"));
        QCOMPARE(h.goodTypeName, QStringLiteral("N"));
        // A parent id of "7" makes the record a child, where "0" above did not. The express flag
        // is the number 1 here, not the text "1", and so does not count.
        QVERIFY(h.isChild && !h.isEms);
        QCOMPARE(h.picNames, QStringList({"a.jpg", ""}));
        QCOMPARE(h.addressId, QStringLiteral("9"));
        QCOMPARE(h.contactName, QStringLiteral("n"));
        QCOMPARE(h.contactPhone, QStringLiteral("p"));
        // Splitting an empty text in the plain way would give one empty name, so a goods without
        // photos would seem to have one. Empty input therefore has to give an empty list.
        QVERIFY(OrderGoodsInfo::splitPicPath(QString()).isEmpty());
    }

    // One goods entry as the shipping sheet reads it and as the sorting steps
    // read it: each keeps the fields it has always taken, and no more.
    void goodsReadings_data()
    {
        // "sheet" is what OrderGoodsInfo::fromJson() fills, "sorting" what GoodsReply::readGoods()
        // fills, both in the form filled() writes. The order within a list does not matter.
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QStringList>("sheet");
        QTest::addColumn<QStringList>("sorting");
        // The entry sends "goodtypename" as well as "goodtype", and both readings take the first:
        // the list has 册 and not T. The sorting reading adds a pickup text on top, because an
        // entry without "isems" counts as sent by express.
        const QStringList both{"authRemark=ar", "costing=1", "descr=d", "goodAmount=4", "goodId=g",
                               "goodName=相册", "goodPNumber=20", "goodPageNumber=6", "goodRemark=gr",
                               "goodSizeName=8寸", "goodTypeId=33", "goodTypeName=册", "id=5", "isUrgent=1",
                               "pNum=3", "picNames=a.jpg||b.jpg", "weight=2"};
        QTest::newRow("keys both read") << QByteArray(R"({"id":"5","goodid":"g","goodsizename":"8寸","costing":"1",
                "weight":"2","descr":"d","isurgent":"1","goodpnumber":"20","p_num":"3","goodamount":"4",
                "goodpagenumber":"6","goodtypeid":"33","goodremark":"gr","auth_remark":"ar","picpath":"a.jpg||b.jpg",
                "goodtypename":"册","goodtype":"T","goodname":"相册"})")
                << both << both + QStringList{"pickupText=快递"};
        // Of these keys the sorting reading takes the date alone, and that is the one the sheet
        // leaves out. The parent id "7" marks a child for the sheet but not for the sorting
        // reading.
        QTest::newRow("the sheet's own keys") << QByteArray(R"({"type":"t","number":"n","servicetime":"2",
                "source_remarks":"s","stock":"k","factorykeyx":"x","remarks":"r","isexist":"1","parentid":"7",
                "getgooddate":"2023-06-01","orderaddress":{"id":"9","province":"P","provinceid":"1","city":"C",
                "cityid":"2","county":"X","countyid":"3","address":"A","name":"n","phone":"p","postcode":"z"}})")
                << QStringList{"address=A", "addressId=9", "city=C", "cityId=2", "contactName=n", "contactPhone=p",
                               "county=X", "countyId=3", "factoryKeyX=x", "isChild", "isExist", "number=n",
                               "parentId=7", "postcode=z", "province=P", "provinceId=1", "remarks=r",
                               "serviceTime=2", "sourceRemarks=s", "stock=k", "type=t"}
                << QStringList{"getGoodDate=2023-06-01", "pickupText=快递"};
        QTest::newRow("factory name") << QByteArray(R"({"factoryname":"F"})")
                                      << QStringList{"jsonFactoryName=F"}
                                      << QStringList{"factoryName=F", "pickupText=快递"};
        // The fallback to "goodtype" belongs to the sheet: the sorting reading leaves the category
        // empty.
        QTest::newRow("category from goodtype") << QByteArray(R"({"goodtype":"T"})")
                                                << QStringList{"goodTypeName=T"} << QStringList{"pickupText=快递"};
        // Windows allows neither "*" nor "?" in a file name. The sorting reading writes the star
        // as "x" and drops the question mark, while the sheet shows the name as it was sent.
        QTest::newRow("name as shown, name as folder") << QByteArray(R"({"goodname":"10*12 相框?"})")
                                                       << QStringList{"goodName=10*12 相框?"}
                                                       << QStringList{"goodName=10x12 相框", "pickupText=快递"};
        QTest::newRow("sent by express") << QByteArray(R"({"isems":"1"})") << QStringList{"isEms"}
                                         << QStringList{"pickupText=快递"};
        QTest::newRow("picked up") << QByteArray(R"({"isems":"0"})") << QStringList()
                                   << QStringList{"pickupText=自取"};
        // Pickup needs the text "0". The number 0 is not text, so the goods falls back to express,
        // as if the flag were not there.
        QTest::newRow("express flag as a number") << QByteArray(R"({"isems":0})") << QStringList()
                                                  << QStringList{"pickupText=快递"};
        QTest::newRow("a photo and an empty name") << QByteArray(R"({"picpath":"a.jpg|","parentid":"0"})")
                                                   << QStringList{"parentId=0", "picNames=a.jpg|"}
                                                   << QStringList{"picNames=a.jpg|", "pickupText=快递"};
        // Neither reading of a single entry attaches the children. They come with
        // GoodsReply::parse(), as goodsReplyFixture() shows.
        QTest::newRow("with children") << QByteArray(R"({"son_good":[{"goodname":"a"}]})") << QStringList()
                                       << QStringList{"pickupText=快递"};
    }
    void goodsReadings()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QStringList, sheet);
        QFETCH(QStringList, sorting);
        const QJsonObject goods = obj(entry);
        // An entry with a typing error would parse to an empty object and be compared as a goods
        // without fields; stop here instead.
        QVERIFY(!goods.isEmpty());
        OrderGoodsInfo forSheet;
        forSheet.fromJson(goods);
        sheet.sort();
        sorting.sort();
        QCOMPARE(filled(forSheet), sheet);
        QCOMPARE(filled(GoodsReply::readGoods(goods)), sorting);
    }

    void removeSpecialChars_data()
    {
        // Blanks go in pairs: "a  b" loses both and becomes "ab", while "a   b" loses one pair and
        // keeps the third. A change that folds runs of blanks into one would rename folders, and
        // names that collide now would stop colliding.
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("two blanks join") << "a  b" << "ab";
        QTest::newRow("three blanks keep one") << "a   b" << "a b";
        QTest::newRow("question mark") << "a?b" << "ab";
        // Fixes the order of two steps: the ends are trimmed first, giving "a ?", and the question
        // mark is dropped after that, so the blank before it stays. Trimming last would give "a".
        QTest::newRow("blank before final question mark") << " a ?" << "a ";
        QTest::newRow("separators and quotes") << "a/b\\c:“d”《e》|f" << "abcdef";
    }
    void removeSpecialChars()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(SortingNames::removeSpecialChars(in), out);
    }

    void safeNames_data()
    {
        // Unlike removeSpecialChars(), this puts an underscore in the place of a character instead
        // of dropping it. Dots are replaced where the name has nothing but dots and blanks, so
        // ".." becomes "__", while "../../etc" loses its separators and keeps its dots:
        // ".._.._etc".
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("component");
        QTest::newRow("clean unchanged") << "本店 工厂.A" << "本店 工厂.A";
        QTest::newRow("dotdot") << ".." << "__";
        QTest::newRow("dot blank dot") << ". ." << "_ _";
        QTest::newRow("separators") << "../../etc" << ".._.._etc";
        QTest::newRow("backslash") << "a\\b" << "a_b";
        QTest::newRow("dots inside a name stay") << "v..2" << "v..2";
    }
    void safeNames()
    {
        QFETCH(QString, in);
        QFETCH(QString, component);
        QCOMPARE(SortingNames::safeComponent(in), component);
    }

    void photoNames_data()
    {
        // A photo name has to match a file that exists, so it is accepted or refused as it stands
        // and not rewritten like a folder name. Two dots inside a name are accepted; what is
        // refused is ".." as a level, a backslash counting as a separator too. An empty name would
        // stand for the folder itself.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "a.jpg" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dots in name") << "a..b.jpg" << true;
        QTest::newRow("parent") << "../a.jpg" << false;
        QTest::newRow("parent backslash") << "x\\..\\a.jpg" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("drive") << "C:\\a.jpg" << false;
    }
    void photoNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(SortingNames::isSafePhotoName(name), safe);
    }

    void goodsReplyFixture()
    {
        // Parsed with the default rules and the sub-product setting "0"; subproductPlan() and
        // afterSampleGoodsRules() read the same reply under other settings, so a change to the
        // fixture touches all three.
        const GoodsReply r = GoodsReply::parse(fixture(QStringLiteral("goods_reply.json")), order());
        QCOMPARE(r.goods.size(), 5);
        QCOMPARE(r.goods.at(0).productFolderName, QStringLiteral("相册"));
        QCOMPARE(r.goods.at(1).goodName, QStringLiteral("相x框"));
        QVERIFY(r.goods.at(1).goodAmount.isEmpty());        // a number is not text
        QCOMPARE(r.goods.at(1).pickupText, QStringLiteral("快递"));
        // The number counts goods of the same name, not positions: the third goods is the second
        // 相册 and gets "(1)". The children below are numbered in the same way among themselves.
        QCOMPARE(r.goods.at(2).productFolderName, QStringLiteral("相册(1)"));
        QCOMPARE(r.goods.at(2).pickupText, QStringLiteral("自取"));
        QVERIFY(r.goods.at(2).picNames.isEmpty());
        const QList<OrderGoodsInfo> sons = r.goods.at(3).sonGoods;
        QCOMPARE(sons.size(), 2);
        QCOMPARE(sons.at(0).goodName, QStringLiteral("小卡"));
        QCOMPARE(sons.at(1).goodName, QStringLiteral("小卡(1)"));
        QVERIFY(sons.at(0).isChild && !r.goods.at(3).isChild);

        // isShowSubproduct "0": one record per goods, none for children.
        QCOMPARE(r.plan.size(), 5);
        // A goods made in the shop has the factory alone as its first level and carries the order
        // details in its second. nameSuffix is that second level without the product's name, so 相册
        // followed by nameSuffix gives secoendpath again, and suffixFlag is "1".
        const ProductPhotoInfo &home = r.plan.at(0);
        QCOMPARE(home.firstpath, QStringLiteral("本店/"));
        QCOMPARE(home.secoendpath, QStringLiteral("相册 YY1001 李四-张三 2023-06-01取 设计丁 【快递】/"));
        QCOMPARE(home.nameSuffix, QStringLiteral(" YY1001 李四-张三 2023-06-01取 设计丁 【快递】/"));
        QCOMPARE(home.suffixFlag, QStringLiteral("1"));
        QVERIFY(home.goodamount.isEmpty());
        // A goods of an outside factory has it the other way round: the order details stand beside
        // the factory, and the product level holds name, category and amount. The amount was a
        // number and so is empty, which leaves the blank before the slash. An urgent goods puts
        // its own date and 急取 in place of the order's date.
        const ProductPhotoInfo &other = r.plan.at(1);
        QCOMPARE(other.firstpath, QStringLiteral("外厂 YY1001 李四-张三 2023-05-21急取 设计丁 【快递】/"));
        QCOMPARE(other.secoendpath, QStringLiteral("相x框 框 /"));
        QCOMPARE(other.suffixFlag, QStringLiteral("0"));
        // A home-made goods of "ordergoods2" has two blanks after the order number.
        QCOMPARE(r.plan.at(3).secoendpath, QStringLiteral("套装 YY1001  李四-张三 2023-06-01取 设计丁 【快递】/"));
    }

    void folderNamesWithIdSwitch()
    {
        // With the switch on, the row id goes before the name. "1#相册" and "2#相册" differ already,
        // so neither gets a "(1)".
        QJsonObject root = obj(R"({"shop_set":{"fenjian_ishaveordergoodid":"1"},"order":{"ordergoods0":[
            {"id":"1","goodname":"相册","parentid":"0"},{"id":"2","goodname":"相册","parentid":"0"}]}})");
        const GoodsReply r = GoodsReply::parse(root, order());
        QCOMPARE(r.goods.at(0).productFolderName, QStringLiteral("1#相册"));
        QCOMPARE(r.goods.at(1).productFolderName, QStringLiteral("2#相册"));
    }

    void subproductPlan()
    {
        const GoodsReply r = GoodsReply::parse(fixture(QStringLiteral("goods_reply.json")), order("1"));
        // Goods with parentid "0" get a record; the one with parentid 5 only its (no) children.
        QStringList labels;
        for (const ProductPhotoInfo &p : r.plan)
            labels << p.label() + QLatin1Char('|') + p.thirdpath;
        // A product's record has no third level; a child's third level is its name, category and
        // amount, as in "小卡 卡 3/".
        QCOMPARE(labels, QStringList({"相册|", "相x框|", "相册(1)|", "套装|", "小卡|小卡 卡 3/",
                                      "小卡(1)|小卡(1) 卡 1/"}));
        // A child repeats the first two levels of its product, so its folder lies inside the
        // product's.
        QCOMPARE(r.plan.at(4).secoendpath, r.plan.at(3).secoendpath);
        QCOMPARE(r.plan.at(4).firstpath, r.plan.at(3).firstpath);
    }

    // The N8 export window's chain: children of one product get unique names
    // and folders of their own below the product's, prefixed with their row
    // id and the product's name when the shop asks for ids.
    void n8ExportChildren_data()
    {
        QTest::addColumn<QString>("idSwitch");
        QTest::addColumn<QStringList>("plan");
        QTest::newRow("no ids") << "0" << QStringList{"Album|", "Frame|Frame 相框 1/", "Frame(1)|Frame(1) 相框 1/"};
        // The child's folder is put together from its row id, the product's name and its own
        // unique name: 22, Album and Frame(1) give "22#Album_Frame(1)", followed by category and
        // amount. The product's name goes in without its own "11#", and the child's label stays
        // without an id.
        QTest::newRow("ids") << "1" << QStringList{"11#Album|", "Frame|21#Album_Frame 相框 1/",
                                                    "Frame(1)|22#Album_Frame(1) 相框 1/"};
    }
    void n8ExportChildren()
    {
        QFETCH(QString, idSwitch);
        QJsonObject root = obj(R"({"order":{"ordergoods0":[{"id":"11","goodname":"Album","parentid":"0",
            "son_good":[{"id":"21","goodname":"Frame","goodtypename":"相框","goodamount":"1"},
                        {"id":"22","goodname":"Frame","goodtypename":"相框","goodamount":"1"}]}]}})");
        root.insert("shop_set", QJsonObject{{"fenjian_ishaveordergoodid", idSwitch}});
        const GoodsReply r = GoodsReply::parse(root, order("1"), SortingVariant::n8Export().goods);
        QStringList plan;
        for (const ProductPhotoInfo &p : r.plan)
            plan << p.label() + QLatin1Char('|') + p.thirdpath;
        QTEST(plan, "plan");
        // Both children must stay in the same product folder: the second child is compared with
        // the product itself, not with its sibling.
        QCOMPARE(r.plan.at(2).secoendpath, r.plan.at(0).secoendpath);
    }

    // The after-sample tool reads the same reply with fewer rules: every goods
    // gets one record whatever the sub-product setting, children keep their
    // names, the row-id switch is not read, and "ordergoods2" is no different.
    void afterSampleGoodsRules()
    {
        QJsonObject root = fixture(QStringLiteral("goods_reply.json"));
        // The switch is sent as "1" so that the checks below show it is left unread:
        // folderIdSwitch stays empty and the first folder is 相册 without a row id.
        root.insert("shop_set", QJsonObject{{"fenjian_ishaveordergoodid", "1"}});
        const GoodsReply r = GoodsReply::parse(root, order("1"), SortingVariant::afterSample().goods);
        QVERIFY(r.folderIdSwitch.isEmpty());
        QCOMPARE(r.goods.at(0).productFolderName, QStringLiteral("相册"));
        QStringList labels;
        for (const ProductPhotoInfo &p : r.plan)
            labels << p.label() + QLatin1Char('|') + p.thirdpath;
        // The fifth goods has a parent id and gets no record in subproductPlan(); here it has one.
        // Its name is taken from the parsed goods because the point is the record, not the text.
        QCOMPARE(labels, QStringList({"相册|", "相x框|", "相册(1)|", "套装|", r.goods.at(4).goodName + "|"}));
        QCOMPARE(r.goods.at(3).sonGoods.at(1).goodName, QStringLiteral("小卡"));
        QCOMPARE(r.plan.at(3).secoendpath, QStringLiteral("套装 YY1001 李四-张三 2023-06-01取 设计丁 【快递】/"));
    }

    // The two folder levels of an after-sample product: an outside factory's
    // product under "factory order-details", one made in the shop in a folder
    // of its own under its factory; an urgent product names its own date.
    void afterSampleProductFolders_data()
    {
        QTest::addColumn<QByteArray>("goods");
        QTest::addColumn<QString>("designer");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("suffix");
        // A piece of JSON without its braces, so that each row can add the keys it is about, such
        // as "ishomemade" or the amount.
        const QByteArray outside = R"("goodname":"相册","goodtypename":"册子","factoryname":"A厂","isems":"1")";
        const QString details = QStringLiteral("A123 Li-Wang 2024-05-06取 Chen 【快递】");
        const QString urgent = QStringLiteral("A123 Li-Wang 2024-05-01急取 Chen 【快递】");
        QTest::newRow("outside") << "{" + outside + R"(,"goodamount":"2","ishomemade":"0"})" << "Chen"
                                 << "A厂 " + details + "/" << "相册 册子 2/" << "";
        // The third text is the second level without the product's name. For an outside product it
        // is empty, since the order details are not in that level. The amount "2" is sent but does
        // not appear in the folder names of a product made in the shop.
        QTest::newRow("made in the shop") << "{" + outside + R"(,"goodamount":"2","ishomemade":"1"})" << "Chen"
                                          << "A厂/" << "相册 " + details + "/" << " " + details + "/";
        // Without a factory the outside product's level is the order details
        // alone, and a blank factory counts as none; a factory name is kept
        // as it is spelled.
        const QByteArray noFactory = R"("goodname":"相册","goodtypename":"册子","isems":"1","goodamount":"2")";
        QTest::newRow("outside, no factory") << "{" + noFactory + R"(,"factoryname":"","ishomemade":"0"})" << "Chen"
                                             << details + "/" << "相册 册子 2/" << "";
        QTest::newRow("outside, blank factory") << "{" + noFactory + R"(,"factoryname":"  ","ishomemade":"0"})"
                                                << "Chen" << details + "/" << "相册 册子 2/" << "";
        QTest::newRow("outside, factory with a blank")
            << "{" + noFactory + R"(,"factoryname":" A厂","ishomemade":"0"})" << "Chen" << " A厂 " + details + "/"
            << "相册 册子 2/" << "";
        QTest::newRow("in the shop, blank factory") << "{" + noFactory + R"(,"factoryname":" ","ishomemade":"1"})"
                                                    << "Chen" << "/" << "相册 " + details + "/" << " " + details + "/";
        QTest::newRow("urgent outside")
            << "{" + outside + R"(,"goodamount":"2","ishomemade":"0","isurgent":"1","getgooddate":"2024-05-01"})"
            << "Chen" << "A厂 " + urgent + "/" << "相册 册子 2/" << "";
        QTest::newRow("urgent in the shop")
            << "{" + outside + R"(,"ishomemade":"1","isurgent":"1","getgooddate":"2024-05-01"})" << "Chen" << "A厂/"
            << "相册 " + urgent + "/" << " " + urgent + "/";
        // An amount sent as a number is dropped here too, and the blank before it remains: "相册 册子
        // /".
        QTest::newRow("numeric amount") << "{" + outside + R"(,"goodamount":2,"ishomemade":"0"})" << "Chen"
                                        << "A厂 " + details + "/" << "相册 册子 /" << "";
        // An empty designer leaves the blanks on both sides of its place, so two stand before
        // 【自取】. They belong to the folder's name and must not be folded into one.
        QTest::newRow("no designer, picked up")
            << QByteArray(R"({"goodname":"相册","goodtypename":"册子","factoryname":"A厂","isems":"0","ishomemade":"0"})")
            << "" << "A厂 A123 Li-Wang 2024-05-06取  【自取】/" << "相册 册子 /" << "";
    }
    void afterSampleProductFolders()
    {
        QFETCH(QByteArray, goods);
        QFETCH(QString, designer);
        ProductFolderPlan::Order o;
        o.orderPayForKey = QStringLiteral("A123");
        o.customerNames = QStringLiteral("Li-Wang");
        o.designer = designer;
        o.pickupTime = QStringLiteral("2024-05-06");
        o.isShowSubproduct = QStringLiteral("1");
        // The row's goods is pasted into the reply as text, so a broken row spoils the whole
        // document; the check below catches that before anything is compared.
        const QJsonObject root = obj(R"({"code":"1","order":{"ordergoods0":[)" + goods + "]}}");
        QVERIFY(!root.isEmpty());
        const GoodsReply r = GoodsReply::parse(root, o, SortingVariant::afterSample().goods);
        QCOMPARE(r.plan.size(), 1);
        QTEST(r.plan.at(0).firstpath, "first");
        QTEST(r.plan.at(0).secoendpath, "second");
        QTEST(r.plan.at(0).nameSuffix, "suffix");
    }

    // Folder names are unique within an order, across both goods arrays, after
    // the "*" and special-character cleaning; children keep their names.
    void afterSampleFolderNames_data()
    {
        QTest::addColumn<QStringList>("goods0");
        QTest::addColumn<QStringList>("goods2");
        QTest::addColumn<QStringList>("folders");
        // The count runs on from the first array into the second: three goods take Album, Album(1)
        // and Album(2), and the one of "ordergoods2" becomes Album(3).
        QTest::newRow("three and one more") << QStringList{"Album", "Album", "Album"} << QStringList{"Album"}
                                            << QStringList{"Album", "Album(1)", "Album(2)", "Album(3)"};
        // Names are compared as they come out, not by a count per name. Album(1) is taken by the
        // first goods, the second gets the free name Album, and the third has to skip (1) and
        // becomes Album(2).
        QTest::newRow("a numbered name first") << QStringList{"Album(1)", "Album", "Album"} << QStringList{}
                                               << QStringList{"Album(1)", "Album", "Album(2)"};
        // Cleaning comes before the comparison: "A*B" turns into "AxB", so the goods really named
        // "AxB" is the second of that name.
        QTest::newRow("star becomes x") << QStringList{"8*10 相册", "A*B", "AxB"} << QStringList{}
                                        << QStringList{"8x10 相册", "AxB", "AxB(1)"};
        QTest::newRow("cleaned names collide") << QStringList{"a  b", "《ab》"} << QStringList{" ab "}
                                               << QStringList{"ab", "ab(1)", "ab(2)"};
    }
    void afterSampleFolderNames()
    {
        QFETCH(QStringList, goods0);
        QFETCH(QStringList, goods2);
        // Gives each goods two children of the same name, which would force a "(1)" if this tool
        // numbered children as the default rules do.
        const auto array = [](const QStringList &names) {
            QJsonArray a;
            for (const QString &n : names)
                a.append(QJsonObject{{"goodname", n},
                                     {"son_good", QJsonArray{QJsonObject{{"goodname", "Frame"}},
                                                             QJsonObject{{"goodname", "Frame"}}}}});
            return a;
        };
        const QJsonObject root{{"order", QJsonObject{{"ordergoods0", array(goods0)}, {"ordergoods2", array(goods2)}}}};
        const GoodsReply r = GoodsReply::parse(root, order(), SortingVariant::afterSample().goods);
        QStringList folders;
        for (const OrderGoodsInfo &g : r.goods) {
            folders << g.productFolderName;
            QCOMPARE(g.sonGoods.size(), 2);
            QCOMPARE(g.sonGoods.at(1).goodName, QStringLiteral("Frame"));
            QVERIFY(g.sonGoods.at(1).productFolderName.isEmpty());
        }
        QTEST(folders, "folders");
    }

    // Back-end texts never add folder levels nor climb out of the save root.
    void hostileNamesStayInOneLevel()
    {
        // The raw string passes the two backslashes on to the JSON parser, which reads them as
        // one: the category arrives as two dots, a backslash and a "t". Factory, product,
        // category, amount and customers each try to bring a separator or a ".." level into the
        // names.
        QJsonObject root = obj(R"({"order":{"ordergoods0":[
            {"id":"1","goodname":"..","parentid":"0","ishomemade":"1","factoryname":".."},
            {"id":"2","goodname":"x","parentid":"0","ishomemade":"0","factoryname":"a/../b","goodtypename":"..\\t",
             "goodamount":"/1"}]}})");
        ProductFolderPlan::Order o = order();
        o.customerNames = QStringLiteral("../../evil");
        const GoodsReply r = GoodsReply::parse(root, o);
        for (const ProductPhotoInfo &p : r.plan) {
            for (const QString &level : {p.firstpath, p.secoendpath}) {
                // A level is one name with its closing slash: a second slash would add a folder,
                // and a backslash would do so on Windows.
                QVERIFY2(level.endsWith('/') && level.count('/') == 1 && !level.contains('\\'), qPrintable(level));
                // Cleaning a finished level again must change nothing, which shows that no part
                // was joined on after the cleaning.
                QVERIFY(SortingNames::safeComponent(level.chopped(1)) == level.chopped(1));
                QVERIFY(level.chopped(1).trimmed() != QLatin1String(".."));
            }
        }
        QCOMPARE(r.plan.at(0).firstpath, QStringLiteral("__/"));
        QCOMPARE(ProductFolderPlan::orderFolderName("../k", "1", "a\\b", "快递"), QStringLiteral(".._k-服务1 a_b 快递"));
    }

    void report()
    {
        // The fields are the order number, the missing photos, the empty products and the failure.
        // Each combination stands for one shape of block, and K3 has nothing to tell, so the text
        // goes from K2 straight to K4.
        SeparateMessage a{QStringLiteral("K1"), {"相册:a.jpg", "相册:b.jpg"}, {"框"}, {}};
        SeparateMessage b{QStringLiteral("K2"), {"相册:c.jpg"}, {}, {}};
        SeparateMessage c{QStringLiteral("K3"), {}, {}, {}};
        SeparateMessage d{QStringLiteral("K4"), {}, {"卡"}, {}};
        SeparateMessage e{QStringLiteral("K5"), {}, {}, QStringLiteral("网络请求错误")};
        QCOMPARE(SeparateMessage::reportText({a, b, c, d, e}),
                 QStringLiteral("订单K1:\n不存在的照片:相册:a.jpg、相册:b.jpg\n空产品:框\n\n"
                                "订单K2:\n不存在的照片:相册:c.jpg\n\n"
                                "订单K4:\n空产品:卡\n\n"
                                "订单K5:\n分件失败:网络请求错误\n\n"));
        QVERIFY(SeparateMessage::reportText({c}).isEmpty());
        const QDate day(2023, 5, 21);
        // The file name lists the orders given, K3 included, although K3 has no block in the text.
        // The closing backslash of the save root is kept as it is, and what the tree adds uses
        // forward slashes.
        QCOMPARE(SeparateMessage::reportFileName(SeparateOutputTree(QStringLiteral("D:\\out\\"), day), {a, c}),
                 QStringLiteral("D:\\out\\2023-05-21/K1、K3分件结果.txt"));
        QCOMPARE(SeparateMessage::reportFileName(SeparateOutputTree(QStringLiteral("/out"), day), {a}),
                 QStringLiteral("/out/2023-05-21/K1分件结果.txt"));
        // An order with several records (a product and a failure, say) is
        // named once, where it first comes.
        const SeparateMessage a2{QStringLiteral("K1"), {}, {}, QStringLiteral("网络请求错误")};
        QCOMPARE(SeparateMessage::reportFileName(SeparateOutputTree(QStringLiteral("/out"), day), {c, a, a2, c, b}),
                 QStringLiteral("/out/2023-05-21/K3、K1、K2分件结果.txt"));
        // Order numbers from the back end stay one name in the dated folder,
        // as their order folders do.
        const SeparateMessage up{QStringLiteral("../K6"), {}, {}, {}};
        const SeparateMessage back{QStringLiteral("..\\K7"), {}, {}, {}};
        QCOMPARE(SeparateMessage::reportFileName(SeparateOutputTree(QStringLiteral("/out"), day), {up, a, back}),
                 QStringLiteral("/out/2023-05-21/.._K6、K1、.._K7分件结果.txt"));
    }

    // An order sorted again into its folder the same day: the record names
    // the folder, each product folder this sort made beside an earlier one
    // and each it used again, and that the other files replaced the earlier
    // ones; no failure. Without product folders it says the last alone.
    void sortedAgainRecord()
    {
        const QString order = QStringLiteral("D:\\out\\2023-05-21\\K1-服务1 甲 快递\\");
        // Each pair holds the earlier folder and the one used this time. Where they differ, the
        // new folder is listed with the earlier one in brackets; where they are equal, the folder
        // is listed as used again. Both are shown relative to the order folder and without the
        // closing slash.
        const SeparateMessage m = SeparateMessage::sortedAgain(
                QStringLiteral("K1"), order,
                {{order + "本店/相册 K1/", order + "本店/相册 (1) K1/"}, {order + "框 x/", order + "框 x/"}});
        QVERIFY(!m.hasFailure());
        QCOMPARE(SeparateMessage::reportText({m}),
                 QStringLiteral("订单K1:\n今天已分件到这个分件路径，本次仍分到订单文件夹 K1-服务1 甲 快递\n"
                                "已有的产品文件夹保持不变（不覆盖已分好的照片），本次的产品照片放在新的文件夹：\n"
                                "本店/相册 (1) K1（原文件夹：本店/相册 K1）\n"
                                "以下产品文件夹用已有的，同名的照片另存为新名字：\n框 x\n"
                                "成品等照片和制作单写在原来的位置，替换了同名的文件。\n\n"));
        QCOMPARE(SeparateMessage::reportText({SeparateMessage::sortedAgain(QStringLiteral("K2"), "/out/d/K2 乙/", {})}),
                 QStringLiteral("订单K2:\n今天已分件到这个分件路径，本次仍分到订单文件夹 K2 乙\n"
                                "成品等照片和制作单写在原来的位置，替换了同名的文件。\n\n"));
    }

    // The dated output tree names every folder and file the way the sorting
    // tools and the N8 export have always written them, with or without a
    // separator at the end of the save root.
    void outputTree_data()
    {
        QTest::addColumn<QString>("saveRoot");
        QTest::addColumn<QString>("dated");
        // A separator is added where the root has none and not doubled where it has one; a closing
        // backslash counts as well.
        QTest::newRow("slash") << "/out" << "/out/2023-05-21/";
        QTest::newRow("ending slash") << "/out/" << "/out/2023-05-21/";
        QTest::newRow("backslashes") << "D:\\out\\" << "D:\\out\\2023-05-21/";
    }
    void outputTree()
    {
        QFETCH(QString, saveRoot);
        QFETCH(QString, dated);
        const SeparateOutputTree tree(saveRoot, QDate(2023, 5, 21));
        QCOMPARE(tree.date(), QDate(2023, 5, 21));
        QCOMPARE(tree.datedFolder(), dated);
        const QString order = tree.orderFolder(ProductFolderPlan::orderFolderName("KA", "1", "张三", "快递"));
        QCOMPARE(order, dated + "KA-服务1 张三 快递/");
        QCOMPARE(tree.reportFile({"KA", "KB"}), dated + "KA、KB分件结果.txt");

        // The flag puts one more level, 其它, below the order folder. Without it the order folder
        // itself is the destination, and the paths that follow are built on either in the same
        // way.
        const QString dest = SeparateOutputTree::destination(order, true);
        QCOMPARE(dest, order + "其它/");
        QCOMPARE(SeparateOutputTree::destination(order, false), order);
        QCOMPARE(SeparateOutputTree::shopFolder(dest, "精修"), dest + "精修/");
        QCOMPARE(SeparateOutputTree::rejected, QStringLiteral("汰片/"));
        QCOMPARE(SeparateOutputTree::design, QStringLiteral("设计/"));
        QCOMPARE(SeparateOutputTree::workSheetThumbs, QStringLiteral("制作单缩略图/"));
        QCOMPARE(SeparateOutputTree::markedCopies, QStringLiteral("marks/"));
        // The sheet files keep the doubled separator the back end is sent.
        QCOMPARE(SeparateOutputTree::sheetFile(dest, SeparateOutputTree::Barcode), dest + "/条形码.jpg");
        QCOMPARE(SeparateOutputTree::sheetFile(dest, SeparateOutputTree::WorkSheet), dest + "/明细制作单.html");
        QCOMPARE(SeparateOutputTree::sheetFile(dest, SeparateOutputTree::WorkSheetPdf), dest + "/明细制作单.pdf");
        QCOMPARE(SeparateOutputTree::sheetFile(dest, SeparateOutputTree::ExpressSheet), dest + "/快递产品信息.pdf");

        // The N8 export names its order folder by a pattern of its own: 服务次 instead of 服务, and no
        // delivery text at the end.
        const QString n8 = tree.orderFolder(SeparateOutputTree::n8OrderFolderName("A", "2", "李-王"));
        QCOMPARE(n8, dated + "A-服务次2 李-王/");
        QCOMPARE(SeparateOutputTree::n8ResultFolder(n8), n8 + "选版结果/");
        QCOMPARE(SeparateOutputTree::n8DesignSyncFolder(n8, "A-2"), n8 + "A-2_待N8设计同步用数据/");
    }

    // Without a save root there is no tree: it would start at the top of the
    // drive or in the working folder.
    void outputTreeWithoutRoot()
    {
        QVERIFY(SeparateOutputTree().isEmpty());
        // A date alone does not make a tree: the save root decides whether it is empty.
        QVERIFY(SeparateOutputTree(QString(), QDate(2023, 5, 21)).isEmpty());
        QVERIFY(!SeparateOutputTree(QStringLiteral("/out"), QDate(2023, 5, 21)).isEmpty());
    }

    void expressSheet()
    {
        ExpressHtml builder;
        const QJsonObject reply = fixture(QStringLiteral("goods_reply.json"));
        // The time is passed in rather than read from the clock, so the line at the foot of the
        // page can be compared word for word.
        const QDateTime now(QDate(2023, 5, 21), QTime(10, 0, 0));
        const QString page = builder.getExpressHtml(reply, now);
        // Addresses stand in the order they are first met, and an address with an urgent product
        // is in the urgent list as well, not moved there: A2 is in both.
        QCOMPARE(builder.addressIds, QStringList({"A1", "A2"}));
        QCOMPARE(builder.urgentAddressIds, QStringList({"A2"}));
        QCOMPARE(builder.expressGoodsMap.value("A1").size(), 2);   // 相册 and the child 小卡
        QVERIFY(page.startsWith("<HTML><head><meta http-equiv=\"Content-Language\" content=\"zh-cn\">"));
        QVERIFY(page.contains("选片师姓名：选片甲</td>"));
        QVERIFY(page.contains("<td><div align=\"left\" >YY1001-2</div></td>"));
        QVERIFY(page.contains("<td><div align=\"left\" >李四/张三</div></td>"));
        QVERIFY(page.contains("联系人: <span style=\"color: #0000FF\">王五</span>    联系电话:  "
                              "<span style=\"color: #0000FF\">137</span>"));
        QVERIFY(page.contains("地址： <span style=\"color: #0000FF\">北京北京市朝阳区一路1号</span>"));
        // Block A1: the album (P count shown, category 33) then the child named after its parent.
        QVERIFY(page.contains("    <td align=\"center\">1</td>    <td align=\"left\">相册</td>"
                              "    <td align=\"center\">相册类</td>    <td align=\"center\">1</td>"
                              "    <td align=\"center\">30</td>    <td align=\"center\">2023-06-01</td>"));
        QVERIFY(page.contains("<td align=\"left\">套装-小卡</td>"));
        // Block A2: urgent product in crimson, urgent pickup text.
        QVERIFY(page.contains("<font color=\"#DC143C\">加急件：2023-05-20取件</font>"));
        QVERIFY(page.contains("<font color=\"#DC143C\">2023-05-20</font></span></td>"));
        // The total is counted per address block: 2 for A1, the album and the child, and 1 for A2.
        // A total over the whole order would show 3.
        QCOMPARE(page.count("产品总数:2件"), 1);
        QCOMPARE(page.count("产品总数:1件"), 1);
        QVERIFY(!page.contains("挂件"));          // top entry with a parent id is ignored
        QVERIFY(page.endsWith("<p align=\"right\">2023-05-21 10:00:00</p></div></body></HTML>"));
        // The builder keeps its address lists as members. A second call has to start them afresh,
        // or the page would show the blocks of the first call again.
        QCOMPARE(builder.getExpressHtml(reply, now), page);

        // The same builder is used on purpose: an empty reply must also clear what the last call
        // left. The page then has no express block but still its line of costs.
        const QString empty = builder.getExpressHtml(QJsonObject(), now);
        QVERIFY(builder.addressIds.isEmpty());
        QVERIFY(!empty.contains("快递信息"));
        QVERIFY(empty.contains("费用合计"));
    }
};

// Runs with a QCoreApplication and no GUI application, which is enough as long as the slots handle
// texts alone; a test that needs a pixmap or a widget would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TstSortingRecords)
#include "tst_sortingrecords.moc"
