/*
 * Supplies sorting tests with orders on disk, the matching back-end replies and the shop settings.
 * writeSampleOrders() writes the photos and returns the goods replies keyed by order photo id;
 * that map goes to serveSortingActions(), whose handler answers goods requests by the id in the
 * form. The orders given to a run must therefore carry the same ids, "PA" and "PB".
 * deletableFolder() and confirmByPhone() belong together as well: one prepares a folder that may
 * be deleted, the other answers the dialog that asks for the code.
 */
#include "sortingfixture.h"

#include "filefixture.h"
#include "testcontext.h"
#include "messagedialog.h"
#include "toplevel.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace SortingFixture {

namespace {

QJsonObject picInfoReply()
{
    return QJsonDocument::fromJson(R"({"code":"1","html":"<html><body>明细制作单 工作单</body></html>",
        "orderpicdescr":[{"picname":"a.jpg","descr":"修脸","pictype":"0","picx":"2","picy":"2",
                          "picwidth":"20","picheight":"10"}]})")
            .object();
}

QJsonObject orderDetailReply()
{
    // One photo has a mark and the other an empty list, so both cases occur. The reply is the same
    // whichever order is asked for.
    return QJsonDocument::fromJson(R"({"code":"1","servicetime":[],
        "orderpicdescr":[{"picname":"a.jpg","mark":["1-2-3-4-修脸"]},{"picname":"b.jpg","mark":[]}],
        "order":{"shopname":"一店","mname":"张三"}})")
            .object();
}

QJsonObject parsed(const char *text)
{
    // Malformed text gives an empty object and no error, so a slip in a sample shows up only as a
    // reply without fields.
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

bool writePhoto(const QString &path, const QSize &size)
{
    // The result is not checked, since a folder that could not be made lets save() fail below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    // Every suffix but .png, in either case, is written as JPEG, so "c.JPG" holds a JPEG.
    const bool png = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    return image.save(path, png ? "PNG" : "JPG");
}

ShopContext shop(const QString &fineFolder, const QString &marksFolder, const QString &xztp, const QString &sjfjxz,
                 const QString &isShowSubproduct)
{
    ShopContext s = TestContext::shop();
    s.fineFolderName = fineFolder;
    s.marksFolderName = marksFolder;
    // Emptied whatever TestContext::shop() put there, so that the result depends on the arguments
    // alone for the fields set here.
    s.separateModeName.clear();
    s.xztp = xztp;
    s.sjfjxz = sjfjxz;
    s.isShowSubproduct = isShowSubproduct;
    return s;
}

ShopContext ordinaryShop()
{
    return shop(QStringLiteral("精修"), QStringLiteral("标注相册"), QStringLiteral("1"), QStringLiteral("1"),
                QStringLiteral("1"));
}

void addToolRows()
{
    // Tests read the column with QFETCH(int, tool); the type and name must match.
    QTest::addColumn<int>("tool");
    QTest::newRow("design") << 0;
    QTest::newRow("after-sample") << 1;
    QTest::newRow("N8 export") << 2;
}

QString outFolder(const QString &root)
{
    // Spaces are taken out of the row's tag: function "copies" with row "N8 export" gives
    // "out-copiesN8export". Without a row nothing is added. A folder that already exists keeps its
    // contents.
    const QString out = root + QStringLiteral("/out-") + QString::fromLatin1(QTest::currentTestFunction())
            + QString::fromUtf8(QTest::currentDataTag()).remove(QLatin1Char(' '));
    QDir().mkpath(out);
    return out;
}

std::shared_ptr<QList<OrderInfo>> rows(const QList<OrderInfo> &orders)
{
    // The list is copied, so changes made through the pointer do not reach the caller's own list.
    return std::make_shared<QList<OrderInfo>>(orders);
}

OrderInfo order(const QString &orderPhotoId, const QString &orderPayForKey, const QString &orderPath,
                const QString &customerName)
{
    OrderInfo o;
    o.checked = true;
    o.orderPhotoId = orderPhotoId;
    o.orderPayForKey = orderPayForKey;
    o.orderPath = orderPath;
    o.serviceTimes = QStringLiteral("1");
    o.customerName = customerName;
    o.pickupTypeText = QStringLiteral("快递");
    o.pickupTime = QStringLiteral("2023-06-01");
    o.role10 = QStringLiteral("设计丁");
    o.selectPhotoName = QStringLiteral("选片丙");
    return o;
}

QMap<QString, QJsonObject> writeSampleOrders(const QString &ordersRoot)
{
    // After the first failed write the && skips the remaining ones, and the function ends with an
    // empty map. Callers check for that before they use the samples.
    bool ok = true;
    QMap<QString, QJsonObject> goods;
    const QString a = ordersRoot + QStringLiteral("/A/");
    // The upper-case suffix of c.JPG is repeated in the photo list of good 12, so the names agree
    // on file systems that tell case apart.
    for (const char *name : {"a.jpg", "b.jpg", "c.JPG"})
        ok = ok && writePhoto(a + QStringLiteral("成品/") + QLatin1String(name));
    ok = ok && writePhoto(a + QStringLiteral("汰片/x.jpg"));
    ok = ok && writePhoto(a + QStringLiteral("设计/d1.jpg"));
    // A file that is no picture, next to the design photo.
    ok = ok && FileFixture::write(a + QStringLiteral("设计/readme.txt"));
    // Has the same file name as the design photo but is 10x10, so a copy taken from the wrong
    // folder can be told by its size.
    ok = ok && writePhoto(a + QStringLiteral("设计缩略图100/d1.jpg"), QSize(10, 10));
    ok = ok && writePhoto(a + QStringLiteral("marks/a.jpg"));
    // The raw files share the base name of a.jpg and hold a few letters, no image data: they can
    // be copied and compared but not decoded.
    ok = ok && FileFixture::write(a + QStringLiteral("照片/新建文件夹/a.CR2"), "cr2");
    ok = ok && FileFixture::write(a + QStringLiteral("照片/新建文件夹/a.NEF"), "nef");
    ok = ok && writePhoto(ordersRoot + QStringLiteral("/B/成品/e.jpg"));
    // Outside every order: must never be copied by a hostile photo name.
    ok = ok && writePhoto(ordersRoot + QStringLiteral("/A/a.jpg"));

    // Good 11 lists four names parted by "|": a.jpg and b.jpg exist, zz.jpg was never written, and
    // ../a.jpg, taken from 成品, leads to the a.jpg directly under A written above. Goods 13 and 14
    // have no photos. Good 21 is a set without photos of its own whose part, good 31, names b.jpg.
    goods.insert(QStringLiteral("PA"), parsed(R"({"code":"1","shop_set":{"fenjian_ishaveordergoodid":"0"},
        "order_info":{"orderpayforkey":"KA","wname":"李四","mname":"张三"},
        "order":{"servicetimes":"1","pickuptime":"2023-06-01","role12name":"选片甲",
          "ordergoods0":[
            {"id":"11","goodname":"相册","goodtypename":"相册类","goodtypeid":"33","goodamount":"1",
             "goodpnumber":"30","isems":"1","ishomemade":"1","parentid":"0","factoryname":"本店",
             "picpath":"a.jpg|b.jpg|zz.jpg|../a.jpg","orderaddress":{"id":"A1","name":"王五","phone":"137"}},
            {"id":"12","goodname":"框","goodtypename":"框类","goodtypeid":"7","goodamount":"2","isems":"0",
             "ishomemade":"0","parentid":"0","factoryname":"外厂","picpath":"c.JPG"},
            {"id":"13","goodname":"空产品","goodtypeid":"7","parentid":"0","factoryname":"外厂","picpath":""},
            {"id":"14","goodname":"赠品","goodtypeid":"40","parentid":"0","factoryname":"外厂","picpath":""}],
          "ordergoods2":[
            {"id":"21","goodname":"套装","goodtypename":"套装类","goodamount":"1","parentid":"5",
             "ishomemade":"0","factoryname":"工厂B","picpath":"",
             "son_good":[{"id":"31","goodname":"小卡","goodtypename":"卡","goodamount":"1","picpath":"b.jpg"}]}]}})"));
    // A sparser reply: it has no order_info and no customer or pickup fields, only one good with
    // one photo.
    goods.insert(QStringLiteral("PB"), parsed(R"({"code":"1","order":{"ordergoods0":[
            {"id":"41","goodname":"摆台","goodtypename":"台","goodamount":"1","isems":"1","parentid":"0",
             "ishomemade":"0","factoryname":"外厂","picpath":"e.jpg"}]}})"));
    return ok ? goods : QMap<QString, QJsonObject>();
}

QByteArray barcodeBytes(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which is declared first so that it outlives the
    // buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

void serveSortingActions(BackendServer &server, const QMap<QString, QJsonObject> &goodsByOrder,
                         const QSet<QString> &silentDetails)
{
    server.setReply(QStringLiteral("getorderpic"), BackendServer::Reply::json(picInfoReply()));
    // Whether an order stays silent depends on its id, which one fixed reply cannot express. The
    // fixed reply is then removed and the handler below decides for each request.
    if (silentDetails.isEmpty())
        server.setReply(QStringLiteral("orderdetail"), BackendServer::Reply::json(orderDetailReply()));
    else
        server.clearReply(QStringLiteral("orderdetail"));
    server.setReply(QStringLiteral("getbarcodegen"), BackendServer::Reply::bytes(barcodeBytes(), "image/jpeg"));
    // Both collections are captured by value, since the handler is called long after this function
    // has returned; later changes to the caller's map have no effect on it.
    server.setHandler([goodsByOrder, silentDetails](const BackendServer::Request &request)
                              -> std::optional<BackendServer::Reply> {
        const QString id = request.form.value(QStringLiteral("order_photo_id"));
        if (request.a == QLatin1String("orderdetail"))
            return silentDetails.contains(id) ? BackendServer::Reply::unanswered()
                                              : BackendServer::Reply::json(orderDetailReply());
        // No answer from here for other actions: the handler leaves them to the server.
        if (request.a != QLatin1String("ordergoods20230521"))
            return std::nullopt;
        // An unknown id gets code "0" with a message, so a test can provoke a refused order by
        // leaving it out of the map.
        if (!goodsByOrder.contains(id))
            return BackendServer::Reply::json({{"code", "0"}, {"message", "no such order"}});
        return BackendServer::Reply::json(goodsByOrder.value(id));
    });
}

QString deletableFolder(BackendServer &server, const QString &root, ShopContext *shop, Session *session)
{
    server.setReply(QStringLiteral("send_code_post"), BackendServer::Reply::json({{"code", "1"}}));
    server.setReply(QStringLiteral("order_photo_del"), BackendServer::Reply::json({{"code", "1"}}));
    shop->picPath = root;
    // With backup and home paths empty, `root` is the only one of these three places the shop
    // names.
    shop->bakPicPath.clear();
    shop->homePicPath.clear();
    session->phone = QStringLiteral("13800000000");
    const QString folder = root + QStringLiteral("/2026/1");
    // An empty string means that the photo could not be written. Otherwise the order's folder is
    // returned, not the 照片 folder inside it.
    return FileFixture::write(folder + QStringLiteral("/照片/1.jpg"), "x") ? folder : QString();
}

bool confirmByPhone()
{
    // Nothing waits here: without a visible dialog the answer is false at once, so a caller can
    // try again until it appears.
    MessageDialog *verification = visibleTopLevel<MessageDialog>();
    if (!verification)
        return false;
    // The digits themselves do not matter to the replies set by deletableFolder(), which are fixed
    // and do not look at the code.
    verification->findChild<QTextEdit *>(QStringLiteral("textEdit_code"))->setPlainText(QStringLiteral("1234"));
    verification->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    return true;
}

} // namespace SortingFixture
