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
    return QJsonDocument::fromJson(R"({"code":"1","servicetime":[],
        "orderpicdescr":[{"picname":"a.jpg","mark":["1-2-3-4-修脸"]},{"picname":"b.jpg","mark":[]}],
        "order":{"shopname":"一店","mname":"张三"}})")
            .object();
}

} // namespace

bool writePhoto(const QString &path, const QSize &size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    const bool png = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    return image.save(path, png ? "PNG" : "JPG");
}

ShopContext shop(const QString &fineFolder, const QString &marksFolder, const QString &xztp, const QString &sjfjxz,
                 const QString &isShowSubproduct)
{
    ShopContext s = TestContext::shop();
    s.fineFolderName = fineFolder;
    s.marksFolderName = marksFolder;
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

QString outFolder(const QString &root)
{
    const QString out = root + QStringLiteral("/out-") + QString::fromLatin1(QTest::currentTestFunction())
            + QString::fromUtf8(QTest::currentDataTag()).remove(QLatin1Char(' '));
    QDir().mkpath(out);
    return out;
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

QByteArray barcodeBytes(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

void serveSortingActions(BackendServer &server, const QMap<QString, QJsonObject> &goodsByOrder)
{
    server.setReply(QStringLiteral("getorderpic"), BackendServer::Reply::json(picInfoReply()));
    server.setReply(QStringLiteral("orderdetail"), BackendServer::Reply::json(orderDetailReply()));
    server.setReply(QStringLiteral("getbarcodegen"), BackendServer::Reply::bytes(barcodeBytes(), "image/jpeg"));
    server.setHandler([goodsByOrder](const BackendServer::Request &request) -> std::optional<BackendServer::Reply> {
        if (request.a != QLatin1String("ordergoods20230521"))
            return std::nullopt;
        const QString id = request.form.value(QStringLiteral("order_photo_id"));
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
    shop->bakPicPath.clear();
    shop->homePicPath.clear();
    session->phone = QStringLiteral("13800000000");
    const QString folder = root + QStringLiteral("/2026/1");
    return FileFixture::write(folder + QStringLiteral("/照片/1.jpg"), "x") ? folder : QString();
}

bool confirmByPhone()
{
    MessageDialog *verification = visibleTopLevel<MessageDialog>();
    if (!verification)
        return false;
    verification->findChild<QTextEdit *>(QStringLiteral("textEdit_code"))->setPlainText(QStringLiteral("1234"));
    verification->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    return true;
}

} // namespace SortingFixture
