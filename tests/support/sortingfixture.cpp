#include "sortingfixture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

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

QByteArray barcodeBytes()
{
    QImage image(40, 10, QImage::Format_RGB32);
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

} // namespace SortingFixture
