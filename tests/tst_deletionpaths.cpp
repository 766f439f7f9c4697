// Batch deletion against hostile roots and folders from the back end: only
// usable roots count, a folder outside them is never removed however its
// path is spelt, a link goes as a link, and every refused order is named in
// the end message while the others are removed. Also the removal of one
// order's folder, which refuses a path that is no order folder.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "batchdeletetest.h"
#include "filefixture.h"
#include "orderfolderremoval.h"
#include "orderphotodeleter.h"
#include "platform.h"
#include "sentinel.h"
#include "shareform.h"
#include "testcontext.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The shop's photo root "photos", and beside it "photosX", the sentinel that
// a name of the prefix trick ("photos" + "X") aims at.
struct Shop
{
    QTemporaryDir dir;
    QString photos = dir.filePath(QStringLiteral("photos"));
    Sentinel sentinel{dir.filePath(QStringLiteral("photosX"))};

    // An order folder with a photo below the photo root.
    QString orderFolder(const QString &name) const
    {
        const QString folder = photos + QLatin1Char('/') + name;
        FileFixture::write(folder + QStringLiteral("/照片/1.jpg"), "jpg");
        return folder;
    }
    ShopContext context(const QString &root) const
    {
        ShopContext shop;
        shop.shopId = QStringLiteral("12");
        shop.picPath = root;
        return shop;
    }
    // "@/L" a link to the month folder "2026-12", "@/D" to its day "05".
    bool linkDateFolders() const
    {
        return QFile::link(photos + QStringLiteral("/2026-12"), photos + QStringLiteral("/L"))
               && QFile::link(photos + QStringLiteral("/2026-12/05"), photos + QStringLiteral("/D"));
    }
    // "@" stands for the photo root, "#" for the folder that holds it.
    QString expand(QString text) const
    {
        text.replace(QLatin1Char('@'), photos);
        text.replace(QLatin1Char('#'), dir.path());
        return text;
    }
};

using BatchDeleteTesting::order;

// Runs a deletion of `orders` for `shop` to its end; the end message (and
// its title). Made after the test's stand-in back end, the session posts to it.
QString runDeletion(const ShopContext &shop, const QList<OrderInfo> &orders, QString *title = nullptr)
{
    auto *deleter = new OrderPhotoDeleter(shop, TestContext::session());
    BatchDeleteTesting::RunEnd end(deleter);
    deleter->start(orders);
    if (!end.wait(10000))
        return QStringLiteral("<no end>");
    if (title)
        *title = end.box().title;
    return end.boxText();
}

// The end box of a run that removed the folders of `removed` (each line
// "YY<n>（<path>）"), each logged, and did not delete `notDeleted` (each
// line with its reason).
QString endBox(const QString &heading, const QStringList &removed, const QStringList &notDeleted = {})
{
    QString text = heading;
    if (!removed.isEmpty())
        text += QStringLiteral("\n\n已删除的照片文件夹（后台已记录）：\n") + removed.join(QLatin1Char('\n'));
    if (!notDeleted.isEmpty())
        text += QStringLiteral("\n\n以下订单未删除：\n") + notDeleted.join(QLatin1Char('\n'));
    if (!removed.isEmpty())
        text += QStringLiteral("\n\n备份路径下的订单照片保留，没有删除。");
    return text;
}

const QString kDeleted = QStringLiteral("订单照片删除成功");
// Some ticked order's folder was refused: the run did not do all it was asked.
const QString kSomeNotDeleted = QStringLiteral("部分订单照片没有删除");

} // namespace

class TstDeletionPaths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }
    void init() { AppMessageBox::clearCalls(); }

    // Each row: the shop's root, the order's own store root and its folder,
    // all aimed at the sentinel; an ordinary order of the same run is
    // removed all the same.
    void hostileRootsAndFolders_data()
    {
        QTest::addColumn<QString>("shopRoot");
        QTest::addColumn<QString>("orderRoot");
        QTest::addColumn<QString>("orderPath");
        QTest::addColumn<QString>("reason");
        const QString outside = QStringLiteral("订单路径不在店铺照片目录下");
        const QString noRoot = QStringLiteral("店铺和订单的照片目录都不可用");
        QTest::newRow("order root is the file-system root") << "@" << "/" << "#/photosX/x" << outside;
        QTest::newRow("only root is the file-system root") << "" << "/" << "#/photosX/x" << noRoot;
        QTest::newRow("order root folds up, slash") << "@" << "@/../.." << "#/photosX/x" << outside;
        QTest::newRow("order root folds up, backslash") << "@" << "@\\..\\.." << "#/photosX/x" << outside;
        QTest::newRow("only root folds up") << "@/../x/.." << "@/.." << "#/photosX/x" << noRoot;
        QTest::newRow("share root") << "" << "//server/share" << "#/photosX/x" << outside;
        QTest::newRow("server only") << "" << "//server" << "#/photosX/x" << noRoot;
        QTest::newRow("relative root") << "" << "photos" << "#/photosX/x" << noRoot;
        QTest::newRow("prefix trick") << "@" << "" << "@X/x" << outside;
        QTest::newRow("prefix trick in the order root") << "@" << "#/photos" << "#/photosX/x" << outside;
        QTest::newRow("up and out, slash") << "@" << "" << "@/a/../../photosX/x" << outside;
        QTest::newRow("up and out, backslash") << "@" << "" << "@\\a\\..\\..\\photosX\\x" << outside;
        QTest::newRow("drive letter") << "@" << "" << "C:\\photosX\\x" << QStringLiteral("订单路径不是完整路径");
        QTest::newRow("relative folder") << "@" << "" << "photosX/x" << QStringLiteral("订单路径不是完整路径");
        QTest::newRow("empty folder") << "@" << "" << "" << QStringLiteral("订单路径为空");
        QTest::newRow("the sentinel itself") << "@" << "#/photosX" << "#/photosX" << outside;
    }
    void hostileRootsAndFolders()
    {
        QFETCH(QString, shopRoot);
        QFETCH(QString, orderRoot);
        QFETCH(QString, orderPath);
        QFETCH(QString, reason);
        Shop shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json({{"code", "1"}}));
        const QString previousCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(shop.dir.path()));
        const QString ordinary = shop.orderFolder(QStringLiteral("2026/ok"));
        OrderInfo hostile = order(QStringLiteral("1"), shop.expand(orderPath));
        hostile.picPath = shop.expand(orderRoot);
        OrderInfo fine = order(QStringLiteral("2"), ordinary);
        fine.picPath = shop.photos;   // its own store keeps it below the shop's root

        const QString box = runDeletion(shop.context(shop.expand(shopRoot)), {hostile, fine});
        QDir::setCurrent(previousCwd);

        QVERIFY2(shop.sentinel.changes().isEmpty(), qPrintable(shop.sentinel.changes()));
        QVERIFY(!QFileInfo::exists(ordinary));
        // An order without a path has nothing to delete; a refused one is a
        // warning's matter.
        QCOMPARE(box, endBox(reason == QStringLiteral("订单路径为空") ? kDeleted : kSomeNotDeleted,
                             {QStringLiteral("YY2（%1）").arg(ordinary)},
                             {QStringLiteral("YY1（%1）：%2").arg(hostile.orderPath, reason)}));
        QVERIFY(backend.waitForRequests("order_photo_del"));
        QCOMPARE(backend->requests("order_photo_del").size(), 1);
        QCOMPARE(backend.lastRequest("order_photo_del").form.value("orderphotoid"), QStringLiteral("2"));
    }

    // Roots of every spelling hold their order folders by whole levels; a
    // root itself, and a folder that is or holds another root, never goes.
    void shareRootContainment_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        const QString outside = QStringLiteral("订单路径不在店铺照片目录下");
        const QString top = QStringLiteral("订单路径是根目录");
        const QString holds = QStringLiteral("订单路径是照片根目录或包含照片根目录");
        QTest::newRow("below the share root") << "\\\\nas\\照片\\2026-05\\21\\A1-1" << "";
        QTest::newRow("below, other separators and case") << "//NAS/照片/2026-05/21/a1-1/" << "";
        QTest::newRow("the share root") << "\\\\nas\\照片\\" << top;
        QTest::newRow("the server") << "\\\\nas" << top;
        QTest::newRow("share name as prefix") << "\\\\nas\\照片X\\A1-1" << outside;
        QTest::newRow("another server") << "//nas2/照片/A1-1" << outside;
        QTest::newRow("out of the share") << "\\\\nas\\照片\\..\\其他\\A1-1" << outside;
        QTest::newRow("the backup root in the share") << "//nas/照片/备份/" << holds;
        QTest::newRow("a folder holding the home root") << "\\\\nas\\照片\\2026" << holds;
        QTest::newRow("beside the home root") << "//nas/照片/2026/家居X" << "";
        // As Windows reads each level: trailing dots and blanks dropped.
        const QString date = QStringLiteral("订单路径是拍摄月份或日期的目录，其中有其他订单的照片");
        QTest::newRow("month, trailing dot") << "\\\\nas\\照片\\2026-05." << date;
        QTest::newRow("day, trailing dot") << "//nas/照片/2026-05/21./" << date;
        QTest::newRow("day in a month with a trailing blank") << "//nas/照片/2026-05 /21" << date;
        QTest::newRow("the backup root, trailing dot") << "//nas/照片/备份." << holds;
        QTest::newRow("a folder holding the home root, trailing dots") << "\\\\nas\\照片\\2026..\\" << holds;
        QTest::newRow("below, a root level with a trailing dot") << "//nas/照片./2026-05/21/A1-1" << "";
    }
    void shareRootContainment()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        const QStringList roots{QStringLiteral("\\\\nas\\照片"), QStringLiteral("//nas/照片/备份"),
                                QStringLiteral("\\\\nas\\照片\\2026\\家居\\")};
        QCOMPARE(OrderPhotoDeleter::unsafeReason(path, roots), reason);
    }

    // A closed order below a share-root photo root, as Windows studios give
    // them in the order list, is deleted exactly as below the same folder
    // spelt plainly: its folder goes, the root and the other orders stay, and
    // the deletion is logged with the folder as the back end named it.
    void shareRootDeletion_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("shopRoot");   // the shop's root; else the order's own store root
        QTest::addColumn<bool>("closed");     // the order folder ends with a separator
        QTest::newRow("plain") << "plain" << true << true;
        QTest::newRow("share root") << "share" << true << true;
        QTest::newRow("share root, backslashes") << "share, backslashes" << true << true;
        QTest::newRow("share root, backslashes, not closed") << "share, backslashes" << true << false;
        QTest::newRow("share root of the order's store") << "share" << false << true;
        QTest::newRow("share root of the order's store, backslashes") << "share, backslashes" << false << false;
    }
    void shareRootDeletion()
    {
        QFETCH(QString, form);
        QFETCH(bool, shopRoot);
        QFETCH(bool, closed);
        QTemporaryDir photos;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json({{"code", "1"}}));
        const QString folder = photos.path() + QStringLiteral("/2026-05/21/A1-1");
        QVERIFY(FileFixture::write(folder + QStringLiteral("/照片/1.jpg"), "jpg"));
        QVERIFY(FileFixture::write(photos.path() + QStringLiteral("/2026-05/21/B2-1/照片/1.jpg"), "jpg"));
        Sentinel other(photos.path() + QStringLiteral("/2026-05/21/B2-1"));
        const QString root = ShareForm::spelt(form, photos.path() + QLatin1Char('/'));
        const QString sent = ShareForm::spelt(form, folder + (closed ? "/" : ""));
        QJsonObject item{{"order_photo_id", "1"}, {"orderpayforkey", "YY1"}, {"orderpath", sent}};
        ShopContext shop;
        shop.shopId = QStringLiteral("12");
        if (shopRoot)
            shop.picPath = root;
        else
            item.insert("picpathnew", QJsonObject{{"picpath", root}});
        OrderInfo closedOrder = OrderInfo::fromOrderItem(item, OrderInfo::Source::Deletion);
        closedOrder.checked = true;

        QCOMPARE(runDeletion(shop, {closedOrder}), endBox(kDeleted, {QStringLiteral("YY1（%1）").arg(sent)}));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(QFileInfo(photos.path() + QStringLiteral("/2026-05/21")).isDir());
        QVERIFY2(other.changes().isEmpty(), qPrintable(other.changes()));
        QVERIFY(backend.waitForRequests("order_photo_del"));
        QCOMPARE(backend->requests("order_photo_del").size(), 1);
        QCOMPARE(backend.lastRequest("order_photo_del").form.value("path"), sent);
        QCOMPARE(backend.lastRequest("order_photo_del").form.value("orderphotoid"), QStringLiteral("1"));
    }

    // Neither the backup or home root that lies in the photo root nor a
    // folder holding one is deleted as an order's folder, however it is
    // named: deleting it would take the orders of that root with it.
    void aRootIsNeverDeleted_data()
    {
        QTest::addColumn<QString>("path");   // "@" stands for the photo root
        QTest::addColumn<QString>("reason");
        const QString holds = QStringLiteral("订单路径是照片根目录或包含照片根目录");
        QTest::newRow("the backup root") << "@/备份" << holds;
        QTest::newRow("the backup root, share form") << "/@/备份/" << holds;
        QTest::newRow("the backup root, up and back in") << "@/备份/../备份" << QStringLiteral("订单路径不在店铺照片目录下");
        QTest::newRow("a folder holding the home root") << "@/2026" << holds;
        QTest::newRow("a link to the backup root") << "@/L" << holds;
    }
    void aRootIsNeverDeleted()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        Shop shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json({{"code", "1"}}));
        Sentinel backup(shop.photos + QStringLiteral("/备份"));
        Sentinel home(shop.photos + QStringLiteral("/2026/家居"));
        QVERIFY(QFile::link(shop.photos + QStringLiteral("/备份"), shop.photos + QStringLiteral("/L")));
        const QString ordinary = shop.orderFolder(QStringLiteral("2026/ok"));
        ShopContext context = shop.context(shop.photos);
        context.bakPicPath = shop.photos + QStringLiteral("/备份/");
        context.homePicPath = shop.photos + QStringLiteral("/2026/家居");
        OrderInfo hostile = order(QStringLiteral("1"), shop.expand(path));

        const QString box = runDeletion(context, {hostile, order(QStringLiteral("2"), ordinary)});
        QVERIFY2(backup.changes().isEmpty(), qPrintable(backup.changes()));
        QVERIFY2(home.changes().isEmpty(), qPrintable(home.changes()));
        QVERIFY(!QFileInfo::exists(ordinary));
        QCOMPARE(box, endBox(kSomeNotDeleted, {QStringLiteral("YY2（%1）").arg(ordinary)},
                             {QStringLiteral("YY1（%1）：%2").arg(hostile.orderPath, reason)}));
        QVERIFY(backend.waitForRequests("order_photo_del"));
        QCOMPARE(backend->requests("order_photo_del").size(), 1);
    }

    // A month or day folder of the tree holds every order of that month or
    // day: an order path naming one is refused, the orders in it stay.
    void aDateFolderIsNeverDeleted_data()
    {
        QTest::addColumn<QString>("path");   // "@" stands for the photo root
        QTest::newRow("month") << "@/2026-12";
        QTest::newRow("month, trailing separator") << "@/2026-12/";
        QTest::newRow("day") << "@/2026-12/05";
        QTest::newRow("day with a time") << "@/2026-12/05 10:00:00";
        QTest::newRow("day, share form") << "/@/2026-12/05/";
        QTest::newRow("day, backslashes") << "@\\2026-12\\05";
        // Windows drops the trailing dots and blanks of each level.
        QTest::newRow("month, trailing dot") << "@/2026-12.";
        QTest::newRow("day, trailing dot") << "@/2026-12/05.";
        QTest::newRow("day in a month with a trailing dot") << "@/2026-12./05";
        QTest::newRow("day, trailing dots and blanks, backslashes") << "@\\2026-12 .\\05. .\\";
        // Links: the folder counts where it lies.
        QTest::newRow("day through a link to the month") << "@/L/05";
        QTest::newRow("a link to the day") << "@/D";
    }
    void aDateFolderIsNeverDeleted()
    {
        QFETCH(QString, path);
        Shop shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json({{"code", "1"}}));
        QVERIFY(QDir().mkpath(shop.photos + QStringLiteral("/2026-12/05 10:00:00/C1-1/照片")));
        Sentinel other(shop.photos + QStringLiteral("/2026-12/05/B1-1"));
        Sentinel timed(shop.photos + QStringLiteral("/2026-12/05 10:00:00/C1-1"));
        const QString ordinary = shop.orderFolder(QStringLiteral("2026-12/05/A1-1"));
        QVERIFY(shop.linkDateFolders());
        OrderInfo hostile = order(QStringLiteral("1"), shop.expand(path));

        const QString box = runDeletion(shop.context(shop.photos), {hostile, order(QStringLiteral("2"), ordinary)});
        QVERIFY2(other.changes().isEmpty(), qPrintable(other.changes()));
        QVERIFY2(timed.changes().isEmpty(), qPrintable(timed.changes()));
        QVERIFY(QFileInfo(shop.photos + QStringLiteral("/L")).isSymLink());
        QVERIFY(QFileInfo(shop.photos + QStringLiteral("/D")).isSymLink());
        QVERIFY(!QFileInfo::exists(ordinary));
        QCOMPARE(box, endBox(kSomeNotDeleted, {QStringLiteral("YY2（%1）").arg(ordinary)},
                             {QStringLiteral("YY1（%1）：订单路径是拍摄月份或日期的目录，其中有其他订单的照片")
                                      .arg(hostile.orderPath)}));
        QVERIFY(backend.waitForRequests("order_photo_del"));
        QCOMPARE(backend->requests("order_photo_del").size(), 1);
    }

    // An order folder is removed as before however it is reached: plainly,
    // through a link to its month or day folder, or as a link itself (only
    // the link goes); the other orders of its day stay.
    void orderFolderReachedThroughLinks_data()
    {
        QTest::addColumn<QString>("path");   // "@" stands for the photo root
        QTest::addColumn<bool>("photosGo");  // the folder's photos go, else only the link
        QTest::newRow("plain") << "@/2026-12/05/A1-1" << true;
        QTest::newRow("through a link to its day") << "@/D/A1-1/" << true;
        QTest::newRow("through a link to its month") << "@/L/05/A1-1" << true;
        QTest::newRow("a link to the order folder") << "@/O" << false;
    }
    void orderFolderReachedThroughLinks()
    {
        QFETCH(QString, path);
        QFETCH(bool, photosGo);
        Shop shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json({{"code", "1"}}));
        const QString folder = shop.orderFolder(QStringLiteral("2026-12/05/A1-1"));
        Sentinel other(shop.photos + QStringLiteral("/2026-12/05/B1-1"));
        QVERIFY(shop.linkDateFolders());
        QVERIFY(QFile::link(folder, shop.photos + QStringLiteral("/O")));
        const OrderInfo closed = order(QStringLiteral("1"), shop.expand(path));

        QCOMPARE(runDeletion(shop.context(shop.photos), {closed}),
                 endBox(kDeleted, {QStringLiteral("YY1（%1）").arg(closed.orderPath)}));
        QCOMPARE(QFileInfo::exists(folder + QStringLiteral("/照片/1.jpg")), !photosGo);
        QVERIFY2(other.changes().isEmpty(), qPrintable(other.changes()));
        QVERIFY(QFileInfo(shop.photos + QStringLiteral("/2026-12/05")).isDir());
        QVERIFY(backend.waitForRequests("order_photo_del"));
        QCOMPARE(backend.lastRequest("order_photo_del").form.value("path"), closed.orderPath);
    }

    // Windows reads "photos." as the root "photos"; where the disk holds a
    // folder "photos." of its own beside the root, that folder lies outside
    // the root and is never removed.
    void aFolderBesideTheRootIsNeverDeleted()
    {
        Shop shop;
        BackendFixture backend;
        const QString beside = shop.photos + QStringLiteral("./2026-12/05/A1-1");
        QVERIFY(FileFixture::write(beside + QStringLiteral("/照片/1.jpg"), "jpg"));
        Sentinel kept(shop.photos + QStringLiteral("."));
        QVERIFY(QDir().mkpath(shop.photos));
        const QString box = runDeletion(shop.context(shop.photos), {order(QStringLiteral("1"), beside)});
        QVERIFY2(kept.changes().isEmpty(), qPrintable(kept.changes()));
        QCOMPARE(box, QStringLiteral("订单照片没有删除\n\n以下订单未删除：\nYY1（%1）：订单路径不在店铺照片目录下").arg(beside));
        QCOMPARE(backend->requests().size(), 0);
    }

    // Links in the tree are removed as links: the folders they lead to keep
    // every file, wherever they lie.
    void linksGoAsLinks_data()
    {
        QTest::addColumn<QString>("link");     // below the photo root
        QTest::addColumn<QString>("target");   // "#" the folder that holds the root
        QTest::addColumn<QString>("deleted");  // the order folder the run removes
        QTest::newRow("link in an order folder to outside") << "2026/A1/out" << "#/photosX" << "2026/A1";
        QTest::newRow("link in an order folder to a file outside") << "2026/A1/keep.jpg" << "#/photosX/keep.jpg"
                                                                   << "2026/A1";
        QTest::newRow("link deeper in an order folder") << "2026/A1/照片/up" << "#/photosX/x" << "2026/A1";
        QTest::newRow("order folder is a link inside the root") << "2026/L" << "#/photos/2026/B" << "2026/L";
    }
    void linksGoAsLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, target);
        QFETCH(QString, deleted);
        Shop shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json({{"code", "1"}}));
        shop.orderFolder(QStringLiteral("2026/A1"));
        // Another order's folder inside the root: also watched.
        Sentinel other(shop.photos + QStringLiteral("/2026/B"));
        QVERIFY(QFile::link(shop.expand(target), shop.photos + QLatin1Char('/') + link));

        const QString folder = shop.photos + QLatin1Char('/') + deleted;
        const QString box = runDeletion(shop.context(shop.photos), {order(QStringLiteral("1"), folder)});

        QVERIFY2(shop.sentinel.changes().isEmpty(), qPrintable(shop.sentinel.changes()));
        QVERIFY2(other.changes().isEmpty(), qPrintable(other.changes()));
        QVERIFY(!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink());
        QVERIFY(!QFileInfo(shop.photos + QLatin1Char('/') + link).isSymLink());
        QCOMPARE(box, endBox(kDeleted, {QStringLiteral("YY1（%1）").arg(folder)}));
        QVERIFY(backend.waitForRequests("order_photo_del"));
    }

    // An order folder that is a link out of the roots is not removed at all.
    void folderLinkedOutOfTheRootsIsRefused()
    {
        Shop shop;
        BackendFixture backend;
        const QString link = shop.photos + QStringLiteral("/2026/L");
        QDir().mkpath(shop.photos + QStringLiteral("/2026"));
        QVERIFY(QFile::link(shop.sentinel.path(), link));
        const QString box = runDeletion(shop.context(shop.photos), {order(QStringLiteral("1"), link)});
        QVERIFY2(shop.sentinel.changes().isEmpty(), qPrintable(shop.sentinel.changes()));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(box, QStringLiteral("订单照片没有删除\n\n以下订单未删除：\nYY1（%1）：订单路径不在店铺照片目录下").arg(link));
        QCOMPARE(backend->requests().size(), 0);
    }

    // A run with no folder it may remove says why in its first line:
    // "订单路径不存在" only where no order names a folder that is there; a
    // folder that is there but refused is not called missing. Every order is
    // named with its reason, and nothing is removed or logged.
    void nothingDeletedSaysWhy_data()
    {
        QTest::addColumn<QStringList>("paths");    // one order each, "@" the photo root
        QTest::addColumn<QStringList>("reasons");  // the reason named for each
        QTest::addColumn<QString>("heading");
        const QString missing = QStringLiteral("订单路径不存在");
        const QString dateFolder = QStringLiteral("订单路径是拍摄月份或日期的目录，其中有其他订单的照片");
        const QString notDeleted = QStringLiteral("订单照片没有删除");
        QTest::newRow("missing path") << QStringList{"@/2026-12/05/B1-1"} << QStringList{missing} << missing;
        QTest::newRow("missing and empty path") << QStringList{"@/2026-12/05/B1-1", ""}
                                                << QStringList{missing, QStringLiteral("订单路径为空")} << missing;
        QTest::newRow("refused path") << QStringList{"@/2026-12/05"} << QStringList{dateFolder} << notDeleted;
        QTest::newRow("both") << QStringList{"@/2026-12/05/B1-1", "@/2026-12/05"}
                              << QStringList{missing, dateFolder} << notDeleted;
    }
    void nothingDeletedSaysWhy()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, reasons);
        QFETCH(QString, heading);
        Shop shop;
        BackendFixture backend;
        Sentinel other(shop.photos + QStringLiteral("/2026-12/05/A1-1"));
        QList<OrderInfo> orders;
        QStringList lines;
        for (int i = 0; i < paths.size(); ++i) {
            orders << order(QString::number(i + 1), shop.expand(paths.at(i)));
            lines << QStringLiteral("YY%1（%2）：%3").arg(i + 1).arg(orders.last().orderPath, reasons.at(i));
        }
        QString title;
        const QString box = runDeletion(shop.context(shop.photos), orders, &title);
        QCOMPARE(box, heading + QStringLiteral("\n\n以下订单未删除：\n") + lines.join(QLatin1Char('\n')));
        QCOMPARE(title, QStringLiteral("警告"));
        QVERIFY2(other.changes().isEmpty(), qPrintable(other.changes()));
        QCOMPARE(backend->requests().size(), 0);
    }

    // --- The removal of one folder --------------------------------------------------

    void folderRemovalRemovesTheOrderFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/2023-05/21/A123-2/");
        QDir().mkpath(folder + "thumbnail");
        Platform::setHidden(folder + "thumbnail");
        QVERIFY(FileFixture::write(folder + "thumbnail/.x.jpg", "x"));
        int moves = 0;
        QVERIFY(OrderFolderRemoval::remove(folder, [&moves] { ++moves; }));
        QVERIFY(!QDir(folder).exists());
        // Each folder listed and each entry removed moves the removal on.
        QVERIFY2(moves >= 3, qPrintable(QString::number(moves)));

        QVERIFY(!OrderFolderRemoval::remove(folder));  // the folder is gone
    }

    void folderRemovalRefusesUnsafeFolders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << QString();
        QTest::newRow("relative") << QStringLiteral("keep");
        QTest::newRow("root") << QStringLiteral("/");
    }
    void folderRemovalRefusesUnsafeFolders()
    {
        QFETCH(QString, path);
        QDir().mkpath(QStringLiteral("keep/inner"));  // in the test's own working folder
        QVERIFY(!OrderFolderRemoval::remove(path));
        QVERIFY(QDir(QStringLiteral("keep/inner")).exists());
    }
};

QTEST_MAIN(TstDeletionPaths)
#include "tst_deletionpaths.moc"
