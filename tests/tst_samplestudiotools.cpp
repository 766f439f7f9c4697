// The sample studio answering each tool's own actions through the
// in-process stand-in back end: the sorting tools' order fields, the
// after-sample orders, barcodes, the N8 sync's lists, the phone code, the
// generated sample tree, putting up and the send-out submission.

#include "orderinfo.h"
#include "pathutil.h"
#include "samplestudiotest.h"
#include "sampletree.h"
#include "testcontext.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace SampleStudioTesting;

// Sends the requests of the individual tools to the in-process back end and checks the replies,
// and generates the sample photo tree on disk to compare it with the data. The slots that need
// files load a SampleStudio of their own into a temporary folder and run SampleTree::create() on
// its data; the others use the shared m_studio behind the back end. putUp() and
// sendOutSubmission() change orders in that shared data and check the state both before and after.
// They expect order 890001 not yet put up and order 880002 without any print shop or factory.
class TstSampleStudioTools : public SampleStudioTest
{
    Q_OBJECT
private slots:
    // Sends the sorting tools' queries for order 880002 one after the other and checks the nesting
    // of each reply, where a wrong level would otherwise read as an empty value.
    void sortingReplies()
    {
        const QJsonObject finished = orderFields(TestContext::actions().order_isrole12finish, QStringLiteral("880002"));
        QCOMPARE(finished.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        // This flag has to be a JSON number: toInt() on the string "1" would give 0 and fail.
        QCOMPARE(finished.value(QStringLiteral("isrole12finish")).toInt(), 1);

        const QJsonObject goods = orderFields(TestContext::actions().ordergoods20230521, QStringLiteral("880002"));
        QCOMPARE(goods.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QVERIFY(goods.value(QStringLiteral("shop_set")).toObject().value(QStringLiteral("fenjian_ishaveordergoodid")).isString());
        const QJsonObject order = goods.value(QStringLiteral("order")).toObject();
        const QJsonArray goods0 = order.value(QStringLiteral("ordergoods0")).toArray();
        // Three products in one list and one in the other are the four that sendOutSubmission()
        // sees as 5001, 5002, 5005 and 5006. A product added to this order changes both tests.
        QCOMPARE(goods0.size(), 3);
        QCOMPARE(order.value(QStringLiteral("ordergoods2")).toArray().size(), 1);
        // The second product is a set with two parts. The parentid of a part leads back to the
        // set, 5002, which is how the two levels stay linked.
        const QJsonObject set = goods0.at(1).toObject();
        QCOMPARE(set.value(QStringLiteral("isexist")).toString(), QStringLiteral("1"));
        QCOMPARE(set.value(QStringLiteral("son_good")).toArray().size(), 2);
        QCOMPARE(set.value(QStringLiteral("son_good")).toArray().at(0).toObject().value(QStringLiteral("parentid")).toString(),
                 QStringLiteral("5002"));
        QCOMPARE(nonStringValues(goods0.at(0).toObject()), QStringList());
        // The address is an object inside the product, so its id is checked separately; the check
        // of the product's own values does not cover it.
        QVERIFY(goods0.at(0).toObject().value(QStringLiteral("orderaddress")).toObject().value(QStringLiteral("id")).isString());
        QCOMPARE(goods.value(QStringLiteral("order_info")).toObject().value(QStringLiteral("orderpayforkey")).toString(),
                 QStringLiteral("A1002"));

        // The picture-info query sends the photo names percent-encoded and joined by a full-width comma.
        const QJsonObject pic = post(TestContext::actions().getorderpic, FormBody()
                                                            .add(QStringLiteral("token"), kToken)
                                                            .add(QStringLiteral("order_photo_id"), QStringLiteral("880002"))
                                                            .add(QStringLiteral("shopid"), QStringLiteral("101"))
                                                            .add(QStringLiteral("superid"), QStringLiteral("9001"))
                                                            .add(QStringLiteral("companyid"), QStringLiteral("9001"))
                                                            .add(QStringLiteral("uid"), QStringLiteral("301"))
                                                            .addEncoded(QStringLiteral("qrcodepath"), QStringLiteral("/o//条形码.jpg"))
                                                            .addEncoded(QStringLiteral("imgpath"), QStringLiteral("/o/"))
                                                            .addRaw(QStringLiteral("cpimgs"), "IMG_1001.JPG\xEF\xBC\x8C%E8%8A%B1%201.jpg")
                                                            .add(QStringLiteral("sjimgs"), QString()));
        QCOMPARE(pic.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        const QString html = pic.value(QStringLiteral("html")).toString();
        QVERIFY(html.contains(QStringLiteral("A1002-2")));
        // The raw value splits at the bytes EF BC 8C, the full-width comma, into two names. In the
        // second, %E8%8A%B1 decodes to 花 and %20 to a space, giving 花 1.jpg. Splitting at a plain
        // comma would count one photo and not two.
        QVERIFY(html.contains(QStringLiteral("成品照片（2）：IMG_1001.JPG、花 1.jpg")));
        const QJsonArray marks = pic.value(QStringLiteral("orderpicdescr")).toArray();
        QCOMPARE(marks.size(), 2);
        // Positions and sizes are expected as strings like the rest. The key is printed on failure
        // because the loop gives the same line number for all seven.
        for (const char *key : {"picname", "descr", "pictype", "picx", "picy", "picwidth", "picheight"})
            QVERIFY2(marks.at(0).toObject().value(QLatin1String(key)).isString(), key);

        const QJsonObject detail = orderFields(TestContext::actions().orderdetail, QStringLiteral("880002"));
        QCOMPARE(detail.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QCOMPARE(detail.value(QStringLiteral("servicetime")).toArray().size(), 2);
        const QJsonObject detailOrder = detail.value(QStringLiteral("order")).toObject();
        // Despite its name, provinceid holds an object with the area's name and not a bare id.
        QCOMPARE(detailOrder.value(QStringLiteral("provinceid")).toObject().value(QStringLiteral("areaname")).toString(),
                 QStringLiteral("江苏省"));
        QCOMPARE(detailOrder.value(QStringLiteral("kanbanarea")).toObject().value(QStringLiteral("timeTxt")).toString(),
                 QStringLiteral(":00"));
        QVERIFY(detailOrder.value(QStringLiteral("mmail")).isString());
        const QJsonArray marked = detail.value(QStringLiteral("orderpicdescr")).toArray();
        // The mark is an array of texts, so it takes one more step to reach the first remark than
        // for the other fields.
        QCOMPARE(marked.at(0).toObject().value(QStringLiteral("mark")).toArray().first().toString(),
                 QStringLiteral("眼睛修大一点"));

        // An order of another shop is not handed out.
        const QJsonObject foreign = orderFields(TestContext::actions().ordergoods20230521, QStringLiteral("890001"));
        QCOMPARE(foreign.value(QStringLiteral("code")).toString(), QStringLiteral("0"));
    }

    // The after-sample orders: the sheet marked as such, the count of sample
    // services beside "order", RAW files beside the finished photos.
    void afterSampleOrders()
    {
        // The isyhfj field is what this query has in addition to the one in sortingReplies(). The
        // sheet is then expected to carry （样后） in its title.
        FormBody body;
        body.add(QStringLiteral("token"), kToken)
            .add(QStringLiteral("order_photo_id"), QStringLiteral("880011"))
            .add(QStringLiteral("shopid"), QStringLiteral("101"))
            .add(QStringLiteral("superid"), QStringLiteral("9001"))
            .add(QStringLiteral("cpimgs"), QStringLiteral("IMG_1201.jpg"))
            .add(QStringLiteral("isyhfj"), QStringLiteral("1"));
        const QJsonObject pic = post(TestContext::actions().getorderpic, body);
        QVERIFY(pic.value(QStringLiteral("html")).toString().contains(QStringLiteral("明细制作单（样后） A1201-2")));
        QCOMPARE(pic.value(QStringLiteral("orderpicdescr")).toArray().size(), 1);

        const QJsonObject detail = orderFields(TestContext::actions().orderdetail, QStringLiteral("880011"));
        // The count stands at the top level of the reply and comes as a string, so it is compared
        // with "2" and not with a number.
        QCOMPARE(detail.value(QStringLiteral("count_order_sample_infoservicetimes")).toString(), QStringLiteral("2"));
        const QJsonObject order = detail.value(QStringLiteral("order")).toObject();
        QCOMPARE(order.value(QStringLiteral("m_consumption_statement")).toString(), QStringLiteral("加修两张精修"));
        QVERIFY(order.value(QStringLiteral("consumption_statement")).isString());

        // This studio is separate from m_studio. Its paths are loaded for the temporary folder, so
        // the tree can be written without touching the shared one.
        QTemporaryDir dir;
        SampleStudio studio;
        QVERIFY(studio.load(TestEnv::sourceDir() + QStringLiteral("/backend/sample/studio.json"), dir.path()));
        // load() has to come first: create() works from studio.data(), which is filled by then
        // with paths under this folder.
        QVERIFY(SampleTree::create(studio.data(), dir.path()).ok);
        for (const QString &id : {QStringLiteral("880011"), QStringLiteral("880012")}) {
            // Folder names are appended to orderpath without a slash, which works only because the
            // path ends with one.
            const QString folder = studio.order(id).value(QStringLiteral("orderpath")).toString();
            // Checked before the loop over the same folder, as an empty folder would let that loop
            // pass without comparing anything.
            QVERIFY(!QDir(folder + QStringLiteral("照片/新建文件夹")).entryList(QDir::Files).isEmpty());
            QVERIFY(!QDir(folder + QStringLiteral("marks")).entryList(QDir::Files).isEmpty());
            for (const QString &raw : QDir(folder + QStringLiteral("照片/新建文件夹")).entryList(QDir::Files)) {
                // IMG_1203.NEF is the one RAW file allowed to have no finished photo. For the rest
                // the name without its last suffix is used, so a file IMG_1201.NEF calls for
                // IMG_1201.JPG in the folder of finished photos.
                if (raw != QLatin1String("IMG_1203.NEF"))
                    QVERIFY2(QFileInfo::exists(folder + QStringLiteral("成品/") + QFileInfo(raw).completeBaseName()
                                               + QStringLiteral(".JPG")),
                             qPrintable(raw));
            }
        }
    }

    void barcode()
    {
        // The action URL already holds a query, so the fields are appended with '&' and the
        // request is a GET without body or content type. The badInput() test of the other program
        // expects a GET to be refused for a form action, so the barcode is a case of its own.
        const QString url = TestContext::actions().getbarcodegen
                            + QStringLiteral("&order_photo_id=880002&shopid=101&superid=9001&token=") + kToken;
        const Answer image = send(url, QByteArray(), QByteArray(), "GET");
        QCOMPARE(image.status, 200);
        QCOMPARE(image.contentType, QByteArrayLiteral("image/jpeg"));
        // Naming the format makes Qt decode the bytes as JPEG, so a picture of another kind under
        // the same content type would give a null image.
        const QImage barcode = QImage::fromData(image.body, "JPEG");
        QVERIFY(!barcode.isNull());
        QVERIFY(barcode.width() > barcode.height());

        const Answer refused =
            send(TestContext::actions().getbarcodegen + QStringLiteral("&order_photo_id=880002&shopid=101&token=bad"),
                 QByteArray(), QByteArray(), "GET");
        // With a bad token the answer is JSON with code "0" and not a picture, so a caller must be
        // ready for either kind of body.
        QCOMPARE(refused.json.value(QStringLiteral("code")).toString(), QStringLiteral("0"));
    }

    // The N8 sync's three actions: the stores with their shares (the back
    // end's own keys left out), the staff and the products of a shop the
    // user may work in; anything else is refused.
    void n8AndStaffLists_data()
    {
        // A value of -1 for persons marks a row that must be refused; 0 would be a legal count and
        // could not serve for that.
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QStringList>("storeNames");
        QTest::addColumn<int>("persons");
        QTest::newRow("first shop") << "101" << "5001" << QStringList{"一店东区门市", "一店西区门市"} << 5;
        QTest::newRow("second shop") << "102" << "5001" << QStringList{"二店门市", "二店南区门市", "二店北区门市"} << 2;
        QTest::newRow("unknown user") << "101" << "42" << QStringList() << -1;
        QTest::newRow("shop not of the user") << "999" << "5001" << QStringList() << -1;
    }

    // One body goes to three actions, so the same rule about user and shop is tested on all of
    // them with identical input.
    void n8AndStaffLists()
    {
        QFETCH(QString, shop);
        QFETCH(QString, uid);
        QFETCH(QStringList, storeNames);
        QFETCH(int, persons);
        const FormBody body = FormBody()
                                  .add(QStringLiteral("token"), kToken)
                                  .add(QStringLiteral("shopid"), shop)
                                  .add(QStringLiteral("uid"), uid);
        const QJsonObject n8 = post(TestContext::actions().getn8set, body);
        const QJsonObject staff = post(TestContext::actions().getpersons, body);
        const QJsonObject goods = post(TestContext::actions().getgoods, body);
        if (persons < 0) {
            // The list is checked reply by reply, so one action that forgets the rule about user
            // and shop fails even if the other two refuse.
            for (const QJsonObject &refused : {n8, staff, goods}) {
                QCOMPARE(refused.value(QStringLiteral("code")).toString(), QStringLiteral("0"));
                QVERIFY(!refused.value(QStringLiteral("message")).toString().isEmpty());
            }
            return;
        }
        QCOMPARE(n8.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QStringList names;
        for (const QJsonValue &v : n8.value(QStringLiteral("stores")).toArray()) {
            const QJsonObject store = v.toObject();
            names << store.value(QStringLiteral("name")).toString();
            // keys() returns the names sorted, so the expected list has to be alphabetical. The
            // exact comparison also fails on an additional key, such as the _noShare mark that the
            // sample data keeps for its own use.
            QCOMPARE(store.keys(), (QStringList{"id", "n8path", "name"}));
            const QString share = store.value(QStringLiteral("n8path")).toString();
            // An empty share is allowed and means that the store has none. A share that is given
            // must lie under the sample tree.
            QVERIFY2(share.isEmpty() || share.startsWith(QDir::fromNativeSeparators(m_root.path())), qPrintable(share));
        }
        // The names are compared as a list, so the stores must come in the same sequence as in the
        // row, for example the eastern store of shop 101 before the western one.
        QCOMPARE(names, storeNames);
        QCOMPARE(staff.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QCOMPARE(staff.value(QStringLiteral("persons")).toArray().size(), persons);
        QCOMPARE(goods.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QVERIFY(!goods.value(QStringLiteral("goods")).toArray().isEmpty());
    }

    // The third number has ten digits where the others have eleven. Its code is the right one, so
    // the refusal of the check can only come from the number.
    void phoneCode_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sendCode");
        QTest::addColumn<QString>("checkCode");
        QTest::newRow("right code") << "13800000000" << "246810" << "1" << "1";
        QTest::newRow("wrong code") << "13800000000" << "111111" << "1" << "0";
        QTest::newRow("short phone") << "1380000000" << "246810" << "0" << "0";
    }

    void phoneCode()
    {
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(QString, sendCode);
        QFETCH(QString, checkCode);
        // The body is kept changeable because it serves both requests. The first carries the phone
        // alone; the code is added only after that one has been sent.
        FormBody body = FormBody()
                            .add(QStringLiteral("token"), kToken)
                            .add(QStringLiteral("shopid"), QStringLiteral("101"))
                            .add(QStringLiteral("superid"), QStringLiteral("9001"))
                            .add(QStringLiteral("phone"), phone);
        QCOMPARE(post(TestContext::actions().send_code, body).value(QStringLiteral("code")).toString(), sendCode);
        body.add(QStringLiteral("code"), code);
        // A wrong code is refused here even though sending succeeded, so the two results are
        // separate columns.
        QCOMPARE(post(TestContext::actions().send_code_post, body).value(QStringLiteral("code")).toString(), checkCode);
    }

    // The generated sample tree: real photos where the data points.
    void sampleTree()
    {
        // A folder of its own is needed because the last part of this test relies on knowing that
        // a first run has just filled it.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SampleStudio studio;
        QVERIFY(studio.load(TestEnv::sourceDir() + QStringLiteral("/backend/sample/studio.json"), dir.path()));
        const SampleTree::Result first = SampleTree::create(studio.data(), dir.path());
        // The collected errors are joined into the failure message, so a file that could not be
        // written is named in the test output.
        QVERIFY2(first.ok, qPrintable(first.errors.join(QLatin1Char('\n'))));
        QVERIFY(first.files > 20);

        const QString camera = dir.path() + QStringLiteral("/相机导出/A1001-原片/");
        struct Expect { const char *name; QImageIOHandler::Transformations turn; };
        const Expect expects[] = {{"IMG_2001.JPG", QImageIOHandler::TransformationNone},
                                  {"IMG_2002.JPG", QImageIOHandler::TransformationRotate90},
                                  {"IMG_2003.JPG", QImageIOHandler::TransformationRotate270}};
        // Three photos cover the cases of no turn, a quarter turn right and a quarter turn left.
        // The format is read from the file's content and not taken from its name.
        for (const Expect &e : expects) {
            QImageReader reader(camera + QString::fromUtf8(e.name));
            QCOMPARE(reader.format(), QByteArrayLiteral("jpeg"));
            QCOMPARE(int(reader.transformation()), int(e.turn));
            // size() gives the stored size, before any turn is applied. The product has to reach
            // 6,000,000 pixels, which a picture of 3000 by 2000 would just meet.
            const QSize stored = reader.size();
            QVERIFY(stored.width() * stored.height() >= 6000000);
            // Shown the way the tag says, every photo stands in landscape.
            reader.setAutoTransform(true);
            // The automatic turn must be switched on before read(). A quarter turn swaps width and
            // height, so IMG_2002 and IMG_2003 have to be stored upright to come out in landscape
            // here.
            const QImage shown = reader.read();
            QVERIFY(shown.width() > shown.height());
        }
        QVERIFY(!QImage(dir.path() + QStringLiteral("/相机导出/A1001-设计/A1001-设计01.png")).isNull());
        // Pictures are sized by their folder: design images, design thumbnails.
        QCOMPARE(QImage(dir.path() + QStringLiteral("/相机导出/A1001-设计/A1001-设计01.png")).size(), QSize(1800, 1200));
        // The size of a file that does not exist is 0, so this one check covers both presence and
        // content.
        QVERIFY(QFileInfo(dir.path() + QStringLiteral("/相机导出/A1001-视频/试拍01.mp4")).size() > 0);
        QVERIFY(QFileInfo(dir.path() + QStringLiteral("/相机导出/A1001-N8/选版结果/IMG_2001.JPG")).isFile());

        // The shops' roots and the stores' shares exist; the folders of orders
        // with photos hold what their products name.
        const QJsonObject data = studio.data();
        for (const QJsonValue &s : data.value(QStringLiteral("shops")).toArray()) {
            const QJsonObject config = s.toObject().value(QStringLiteral("config")).toObject();
            QVERIFY(QDir(config.value(QStringLiteral("picpath")).toString()).exists());
            QVERIFY(QDir(config.value(QStringLiteral("bakpicpath")).toString()).exists());
            for (const QJsonValue &store : s.toObject().value(QStringLiteral("stores")).toArray()) {
                const QString share = store.toObject().value(QStringLiteral("n8path")).toString();
                if (share.isEmpty())
                    continue;
                // A store marked _noShare names a share that must not exist on disk. Comparing
                // with != covers both cases: without the mark the folders have to be there, with
                // it they must be absent.
                const bool noShare = store.toObject().value(QStringLiteral("_noShare")).toBool();
                QVERIFY2(QDir(share + QStringLiteral("/产品")).exists() != noShare, qPrintable(share));
                QVERIFY(QFileInfo::exists(share) != noShare);
            }
        }
        const QJsonObject sorted = studio.order(QStringLiteral("880002"));
        const QString orderPath = sorted.value(QStringLiteral("orderpath")).toString();
        // The last name in the list is a folder and the others are files, which is why the loop
        // asks for mere existence and not for isFile().
        for (const char *name : {"成品/IMG_1001.JPG", "成品/IMG_1004.JPG", "汰片/IMG_1006.JPG", "设计/D02.png",
                                 "设计缩略图100/D01.jpg", "marks/IMG_1002.JPG", "thumbnail2250"})
            QVERIFY2(QFileInfo::exists(orderPath + QString::fromUtf8(name)), name);
        // The thumbnail keeps the 3 to 2 shape of a design picture: 200 wide gives 200 * 2 / 3 =
        // 133.3, cut to 133. Reading only the size avoids decoding the picture.
        QCOMPARE(QImageReader(orderPath + QStringLiteral("设计缩略图100/D01.jpg")).size(), QSize(200, 133));
        QString n8 = sorted.value(QStringLiteral("n8path")).toString();
        // The data holds the N8 path with backslashes. QDir takes these as part of a name on
        // systems other than Windows, so they are turned round first.
        n8.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QVERIFY(QDir(n8 + QStringLiteral("/选版结果")).exists());
        // Its finished N8 selection lies where the N8 export window looks for
        // it, with the marker, the layouts, a text and sub-folders.
        const QString selection = OrderInfo::fromOrderItem(sorted, OrderInfo::Source::N8Export).n8SelectedPath
                + QStringLiteral("\\选版结果\\");
        // These paths mix backslashes and forward slashes, as in the entry for 内页. The check is
        // therefore made on what PathUtil::findExisting() returns and not on the text itself.
        for (const char *name : {"选版.ok", "封面.jpg", "选版说明.txt", "内页/P04.jpg", "未入册照片/IMG_1009.JPG"})
            QVERIFY2(QFileInfo(PathUtil::findExisting(selection + QString::fromUtf8(name))).isFile(), name);

        // A second run leaves what is there.
        const SampleTree::Result second = SampleTree::create(studio.data(), dir.path());
        QVERIFY(second.ok);
        // files counts what a run has written, so 0 on the second run means that existing files
        // were neither replaced nor counted again.
        QCOMPARE(second.files, 0);
    }

    // Putting up is done with the employee id as "uid"; a second put-up of
    // the same order answers "1002" with the same record.
    void putUp()
    {
        // The employee id goes into three fields, uid, eid and personid, so a refused id in one of
        // these calls is wrong in all of them.
        auto putUp = [this](const QString &orderId, const QString &uid, const QString &shop) {
            return post(TestContext::actions().gotodigitalid_post, FormBody()
                                                      .add(QStringLiteral("token"), kToken)
                                                      .add(QStringLiteral("uid"), uid)
                                                      .add(QStringLiteral("shopid"), shop)
                                                      .add(QStringLiteral("order_photo_id"), orderId)
                                                      .add(QStringLiteral("superid"), QStringLiteral("9001"))
                                                      .add(QStringLiteral("eid"), uid)
                                                      .add(QStringLiteral("personid"), uid));
        };
        // Order 890001 is B2001 of shop 102 and must not have been put up before this call;
        // otherwise the first answer would already be "1002".
        const QJsonObject first = putUp(QStringLiteral("890001"), QStringLiteral("311"), QStringLiteral("102"));
        QCOMPARE(first.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        const QJsonObject record = first.value(QStringLiteral("order")).toObject();
        QCOMPARE(nonStringValues(record), QStringList());
        QCOMPARE(record.value(QStringLiteral("orderpayforkey")).toString(), QStringLiteral("B2001"));
        QCOMPARE(record.value(QStringLiteral("dadname")).toString(), QStringLiteral("冯立"));
        QCOMPARE(record.value(QStringLiteral("gotodigitalname")).toString(), QStringLiteral("孙浩"));
        // Only the start is compared, as the time of day follows the date and cannot be known in
        // advance.
        QVERIFY(record.value(QStringLiteral("gotodigitaltime")).toString().startsWith(today()));

        const QJsonObject again = putUp(QStringLiteral("890001"), QStringLiteral("301"), QStringLiteral("102"));
        QCOMPARE(again.value(QStringLiteral("code")).toString(), QStringLiteral("1002"));
        // The second attempt comes from another employee, 301, but the whole record must equal the
        // first one. Name and time of the first put-up are kept and not overwritten.
        QCOMPARE(again.value(QStringLiteral("order")).toObject(), record);
        const QJsonObject listed = searchOrders(QStringLiteral("1"), QStringLiteral("B2001"), QString(), QStringLiteral("102"))
                                       .value(QStringLiteral("data")).toArray().first().toObject();
        QCOMPARE(listed.value(QStringLiteral("gotodigitalname")).toString(), QStringLiteral("孙浩"));

        // Comparing the message and not just the code shows which rule refused the request: here
        // the employee, in the next call the order.
        QCOMPARE(putUp(QStringLiteral("880001"), QStringLiteral("5001"), QStringLiteral("101")).value(QStringLiteral("message")).toString(),
                 QStringLiteral("操作员不存在"));  // the login id is no employee id
        QCOMPARE(putUp(QStringLiteral("880001"), QStringLiteral("301"), QStringLiteral("102")).value(QStringLiteral("message")).toString(),
                 QStringLiteral("订单不存在"));  // an order of another shop
        QCOMPARE(putUp(QStringLiteral("999"), QStringLiteral("301"), QStringLiteral("101")).value(QStringLiteral("code")).toString(),
                 QStringLiteral("0"));
        int remembered = 0;
        for (const QJsonValue &r : m_studio.reports())
            remembered += r.toObject().value(QStringLiteral("action")).toString() == QLatin1String("gotodigitalid_post");
        // Five attempts were made and one is remembered. The repeat with "1002" and the three
        // refusals must leave no report.
        QCOMPARE(remembered, 1);
    }

    // Products with their print shop and factory; a submission is checked
    // whole before anything changes, and "0" takes a choice back.
    void sendOutSubmission()
    {
        // Turns each product into one line, id:printshop/factory, so that a whole order compares
        // as a list. A product without either choice reads "5001:/".
        auto goods = [this](const QString &orderId) {
            QStringList names;
            const QJsonObject reply = post(TestContext::actions().ordergoods, FormBody()
                                                                 .add(QStringLiteral("token"), kToken)
                                                                 .add(QStringLiteral("orderid"), orderId)
                                                                 .add(QStringLiteral("shopid"), QStringLiteral("101")));
            // The two lists are read in this sequence, which puts 5006, the product of the second
            // list, at the end of the result.
            for (const char *list : {"ordergoods0", "ordergoods2"}) {
                for (const QJsonValue &v : reply.value(QStringLiteral("order")).toObject().value(QLatin1String(list)).toArray())
                    names << v.toObject().value(QStringLiteral("id")).toString() + QLatin1Char(':')
                                 + v.toObject().value(QStringLiteral("printshopname")).toString() + QLatin1Char('/')
                                 + v.toObject().value(QStringLiteral("factoryname")).toString();
            }
            return names;
        };
        // Returns just the reply code. Inside this slot the name hides the fixture's own send().
        auto send = [this](const QString &uid, const QString &orderId, const QString &info) {
            return post(TestContext::actions().sendtoshop, FormBody()
                                              .add(QStringLiteral("token"), kToken)
                                              .add(QStringLiteral("uid"), uid)
                                              .add(QStringLiteral("shopid"), QStringLiteral("101"))
                                              .add(QStringLiteral("orderid"), orderId)
                                              .add(QStringLiteral("sendgoodsinfo"), info))
                .value(QStringLiteral("code")).toString();
        };
        QCOMPARE(goods(QStringLiteral("880002")), (QStringList{"5001:/", "5002:/", "5005:/", "5006:/"}));
        // Product 5001 gets print shop 51 and factory 61, and 5006 gets print shop 52 with "0" for
        // no factory. The same text is used for refused calls and later for the accepted one.
        const QString good = R"([{"factoryid":"61","ordergoodid":"5001","printshopid":"51"},)"
                             R"({"factoryid":"0","ordergoodid":"5006","printshopid":"52"}])";
        // The content is valid and only the id is not: 5001 is the login id here, although a
        // product has the same number.
        QCOMPARE(send(QStringLiteral("5001"), QStringLiteral("880002"), good), QStringLiteral("0"));
        // Text that breaks off in the middle is no valid JSON and must be refused as a whole.
        QCOMPARE(send(QStringLiteral("301"), QStringLiteral("880002"), QStringLiteral("[{")), QStringLiteral("0"));
        // The first entry is valid on its own. If entries were applied one at a time, 5001 would
        // have its print shop before 6001 is refused, which the comparison after these calls would
        // show.
        QCOMPARE(send(QStringLiteral("301"), QStringLiteral("880002"),
                      R"([{"factoryid":"61","ordergoodid":"5001","printshopid":"51"},{"factoryid":"0","ordergoodid":"6001","printshopid":"0"}])"),
                 QStringLiteral("0"));  // 6001 belongs to another order
        // Only the factory differs from the valid entry for 5001, 69 in place of 61, so an id that
        // is not accepted there must stop the submission too.
        QCOMPARE(send(QStringLiteral("301"), QStringLiteral("880002"),
                      R"([{"factoryid":"69","ordergoodid":"5001","printshopid":"51"}])"),
                 QStringLiteral("0"));
        // After four refusals the list must be exactly what it was at the start, with nothing left
        // over from the valid entries among them.
        QCOMPARE(goods(QStringLiteral("880002")), (QStringList{"5001:/", "5002:/", "5005:/", "5006:/"}));
        QCOMPARE(send(QStringLiteral("301"), QStringLiteral(""), good), QStringLiteral("0"));

        QCOMPARE(send(QStringLiteral("301"), QStringLiteral("880002"), good), QStringLiteral("1"));
        // 5002 and 5005 were not named in the submission and stay as they were, so a submission
        // changes only the products it lists.
        QCOMPARE(goods(QStringLiteral("880002")),
                 (QStringList{"5001:彩虹冲印中心/华艺后期工厂", "5002:/", "5005:/", "5006:金像冲印/"}));
        // The print shop is set to "0" while factory 61 is sent again. The result loses the first
        // and keeps the second, so both are stored independently.
        QCOMPARE(send(QStringLiteral("301"), QStringLiteral("880002"),
                      R"([{"factoryid":"61","ordergoodid":"5001","printshopid":"0"}])"),
                 QStringLiteral("1"));
        QCOMPARE(goods(QStringLiteral("880002")).first(), QStringLiteral("5001:/华艺后期工厂"));
    }
};

// QTEST_MAIN defines main(), so this test must be built as a program separate from the other one,
// which has a main() of its own.
QTEST_MAIN(TstSampleStudioTools)
#include "tst_samplestudiotools.moc"
