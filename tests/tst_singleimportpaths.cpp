// The single-order import against hostile texts of the back end: the
// shooting date and order number that name the new order's folders and its
// photos, and the order folders the back end gives. Nothing is made outside
// the photo roots, and the user is told which order or photo was refused.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "childwidget.h"
#include "filefixture.h"
#include "globals.h"
#include "importphototoserver.h"
#include "jpegfixture.h"
#include "sentinel.h"
#include "shareform.h"
#include "singleimportfixture.h"
#include "singleimportselection.h"
#include "testenv.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace SingleImportFixture;

class TstSingleImportPaths : public SingleImportTest
{
    Q_OBJECT

    // Every file below `folder`, relative to it.
    static QStringList filesBelow(const QString &folder)
    {
        QStringList found;
        const Sentinel::Snapshot all = Sentinel::snapshot(folder);
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if (it.value() != "<dir>")
                found << it.key();
        }
        return found;
    }

private slots:
    // A new order gets its tree below the shop's roots from its shooting
    // date, the prefix and its order number; the photos are named from the
    // prefix and the order number. Each row aims at "serverX" beside the
    // server root.
    void newOrder_data()
    {
        QTest::addColumn<QString>("shotDate");
        QTest::addColumn<QString>("prefix");       // "<date>": the prefix the date gives
        QTest::addColumn<QString>("orderNumber");
        QTest::addColumn<QString>("box");          // "title/text" starts so
        const QString tree = QStringLiteral("警告/订单目录创建失败：订单%1，%2");
        const QString date = QStringLiteral("拍摄日期“%1”不是有效日期");
        // (The data tags name this case's folder: they hold no separator.)
        const QStringList dates{"2023-05-../../serverX", "2023-05-..\\..\\serverX", "2023-05-07/../../serverX",
                                "2023-02-30", "C:-05-07"};
        const char *tags[] = {"day climbs, slash", "day climbs, backslash", "time climbs", "no such day", "drive"};
        for (int i = 0; i < dates.size(); ++i)
            QTest::newRow(tags[i]) << dates.at(i) << "<date>" << "K1023" << tree.arg("K1023", date.arg(dates.at(i)));
        const QString name = QStringLiteral("订单文件夹名称不可用：名称去掉特殊字符后为空");
        QTest::newRow("order number ..") << "2023-05-07" << "" << ".." << tree.arg("..", name);
        QTest::newRow("order number .") << "2023-05-07" << "" << "." << tree.arg(".", name);
        QTest::newRow("order number of separators") << "2023-05-07" << "" << "/\\" << tree.arg("/\\", name);
        // Behind the prefix the date gives, the number would vanish from the
        // folder's name ("507-2"), which every such order of the day shares.
        QTest::newRow("order number .. after the prefix") << "2023-05-07" << "<date>" << ".." << tree.arg("..", name);
        QTest::newRow("order number of separators after the prefix")
            << "2023-05-07" << "<date>" << "/\\" << tree.arg("/\\", name);
        QTest::newRow("order number climbs, slash")
            << "2023-05-07" << "<date>" << "../../serverX" << QStringLiteral("导片失败/");
        QTest::newRow("order number climbs, backslash")
            << "2023-05-07" << "<date>" << "..\\..\\serverX" << QStringLiteral("导片失败/");
        QTest::newRow("order number is a drive path")
            << "2023-05-07" << "" << "C:\\serverX" << QStringLiteral("导片失败/");
    }
    void newOrder()
    {
        QFETCH(QString, shotDate);
        QFETCH(QString, prefix);
        QFETCH(QString, orderNumber);
        QFETCH(QString, box);
        Sentinel serverX(m_case + "serverX");
        OrderInfo o = order();
        o.shotDate = shotDate;
        o.orderPayForKey = orderNumber;
        const QString root = m_case + "server/";
        (*m_backend)->setReply("get_order_path", orderPathReply(QString(), QString()));
        (*m_backend)->setReply("get_order_pic_path",
                               BackendServer::Reply::json({{"code", "1"}, {"picpath", root},
                                                           {"bakpicpath", m_case + "backup/"}, {"homepicpath", ""}}));
        QVERIFY(FileFixture::write(m_case + "camera/a.jpg", cameraPhoto(1, 5)));
        ImportPhotoToServer *w = openWindow(o);
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, "importPic1"));
        if (prefix != "<date>")
            child<QLineEdit>(w, "lineEdit_orderPRName")->setText(prefix);
        pickFiles(w, {m_case + "camera/a.jpg"});
        AppMessageBox::clearCalls();
        button(w, "importButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!boxTexts().isEmpty(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(button(w, "importButton")->text(), QStringLiteral("导入"), 30000);

        QVERIFY2(serverX.changes().isEmpty(), qPrintable(serverX.changes()));
        QVERIFY2(boxTexts().first().startsWith(box), qPrintable(boxTexts().join('|')));
        if (box.startsWith(QStringLiteral("警告/"))) {
            // Refused before anything was made.
            QCOMPARE(Sentinel::snapshot(root), Sentinel::Snapshot());
            QCOMPARE(Sentinel::snapshot(m_case + "backup"), Sentinel::Snapshot());
        } else {
            // The folders were made below the roots; the photo was refused.
            QVERIFY2(boxTexts().first().contains(QStringLiteral("a.jpg（")), qPrintable(boxTexts().first()));
            QVERIFY2(boxTexts().first().contains(QStringLiteral("：照片名不可用：")), qPrintable(boxTexts().first()));
            QCOMPARE(filesBelow(root).filter(QStringLiteral(".jpg")), QStringList());
            QCOMPARE(filesBelow(m_case + "backup"), QStringList());
            QCOMPARE(QDir(root + "2023-05/07").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
        }
        QCOMPARE((*m_backend)->requests("updatepicpath").size(), 0);
    }

    // The folders the back end names for the order are written to and
    // deleted from: one that is not a usable root is refused and named.
    void orderFolderFromTheBackEnd_data()
    {
        QTest::addColumn<QString>("path");      // "{case}" stands for this case's folder
        QTest::addColumn<QString>("bakPath");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folds up, slash") << "{case}server/../serverX" << "{case}bak" << "{case}server/../serverX/"
                                         << "路径含有“.”或“..”";
        QTest::newRow("folds up, backslash") << "{case}server\\..\\serverX" << "{case}bak"
                                             << "{case}server\\..\\serverX/" << "路径含有“.”或“..”";
        QTest::newRow("relative") << "serverX" << "{case}bak" << "serverX/" << "路径不是完整路径";
        QTest::newRow("server only") << "//server" << "{case}bak" << "//server/" << "路径只有服务器名，没有共享文件夹";
        QTest::newRow("backup folds up") << "{case}server" << "{case}bak/../serverX" << "{case}bak/../serverX/"
                                         << "路径含有“.”或“..”";
    }
    void orderFolderFromTheBackEnd()
    {
        QFETCH(QString, path);
        QFETCH(QString, bakPath);
        QFETCH(QString, refused);
        QFETCH(QString, reason);
        path.replace("{case}", m_case);
        bakPath.replace("{case}", m_case);
        refused.replace("{case}", m_case);
        QVERIFY(makeOrder(m_case + "server/", m_case + "bak/", 1));
        Sentinel serverX(m_case + "serverX");
        QVERIFY(FileFixture::write(m_case + "serverX/照片/507K1023-hs-001.jpg", "sentinel photo"));
        const Sentinel::Snapshot before = Sentinel::snapshot(serverX.path());
        (*m_backend)->setReply("get_order_path", orderPathReply(path, bakPath));
        const QString previousCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_case));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, "importPic1"));
        // Nothing to list, nowhere to store or delete photos, no RAW download.
        QVERIFY(w->orderPath.isEmpty() && w->orderBakPath.isEmpty());
        QCOMPARE(w->photoList->count(), 0);
        QDir::setCurrent(previousCwd);

        QCOMPARE(Sentinel::difference(before, Sentinel::snapshot(serverX.path())), QString());
        const QString text = QStringLiteral("警告/订单K1023的路径不可用：%1（%2）").arg(refused, reason);
        QVERIFY2(boxTexts().contains(text), qPrintable(boxTexts().join('|')));
        QVERIFY(!button(w, "importButton")->isEnabled());
    }

    // A shop whose photo roots are share roots, as Windows studios give them
    // in the photo-root reply, gets a new order's tree and photo exactly as
    // with the same folders spelt plainly; an order whose folders the back
    // end names below such roots (with backslashes, with or without the
    // closing one) shows its photos and takes new ones there the same way.
    // The back end is told the folders as it spells them.
    void shareRoots_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("newOrder");   // else the back end names the order's folders
        QTest::addColumn<bool>("closed");     // the order's folders end with a separator
        for (const char *form : {"plain", "share", "share, backslashes"})
            QTest::newRow(qPrintable(QStringLiteral("new order, ") + form)) << form << true << true;
        for (const char *form : {"plain", "share", "share, backslashes"}) {
            QTest::newRow(qPrintable(QStringLiteral("order's folders, ") + form)) << form << false << true;
            QTest::newRow(qPrintable(QStringLiteral("order's folders not closed, ") + form)) << form << false << false;
        }
    }
    void shareRoots()
    {
        QFETCH(QString, form);
        QFETCH(bool, newOrder);
        QFETCH(bool, closed);
        QTemporaryDir server;
        QTemporaryDir backup;
        const QString serverRoot = ShareForm::spelt(form, server.path() + QLatin1Char('/'));
        const QString backupRoot = ShareForm::spelt(form, backup.path() + QLatin1Char('/'));
        const QString relative = newOrder ? QStringLiteral("2023-05/07/507K1023-2/")
                                          : QStringLiteral("2023-05/07/507K1023-hs-2/");
        const QString name = newOrder ? QStringLiteral("507K1023-001.jpg") : QStringLiteral("507K1023-hs-003.jpg");
        // What the back end is told: the new folders as root and date path,
        // the order's own folders as it gave them, closed ("/" where it did
        // not close them).
        QString sentFolder = serverRoot + relative;
        QString sentBackup = backupRoot + relative;
        if (newOrder) {
            (*m_backend)->setReply("get_order_path", orderPathReply(QString(), QString()));
            (*m_backend)->setReply("get_order_pic_path",
                                   BackendServer::Reply::json({{"code", "1"}, {"picpath", serverRoot},
                                                               {"bakpicpath", backupRoot}, {"homepicpath", ""}}));
        } else {
            QVERIFY(makeOrder(server.path() + "/" + relative, backup.path() + "/" + relative, 2));
            sentFolder = ShareForm::spelt(form, server.path() + "/" + relative);
            sentBackup = ShareForm::spelt(form, backup.path() + "/" + relative);
            if (!closed) {
                sentFolder.chop(1);
                sentBackup.chop(1);
            }
            (*m_backend)->setReply("get_order_path", orderPathReply(sentFolder, sentBackup));
            if (!closed) {
                sentFolder += QLatin1Char('/');
                sentBackup += QLatin1Char('/');
            }
        }
        QVERIFY(FileFixture::write(m_case + "camera/a.jpg", cameraPhoto(6, 5)));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, "importPic1"));
        QCOMPARE(w->photoList->count(), newOrder ? 0 : 2);
        for (int i = 0; i < w->photoList->count(); ++i)
            QTRY_VERIFY(!w->photoList->item(i)->icon().isNull());
        pickFiles(w, {m_case + "camera/a.jpg"});
        QCOMPARE(w->selection()->names().first(), name);
        button(w, "importButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!boxTexts().isEmpty(), 30000);
        QVERIFY2(boxTexts().value(0).startsWith(QStringLiteral("导片成功!/")), qPrintable(boxTexts().join('|')));
        QCOMPARE(m_backend->lastRequest("updatepicpath2").form.value("orderpicpath"), sentFolder);
        QCOMPARE(m_backend->lastRequest("updatepicpath2").form.value("orderbakpicpath"), sentBackup);
        QCOMPARE(m_backend->lastRequest("updatepicpath").form.value("orderpicpath"), sentFolder);
        QCOMPARE(m_backend->lastRequest("updatepicpath").form.value("orderbakpicpath"), sentBackup);
        QCOMPARE(m_backend->lastRequest("updatepicpath").form.value("picnumber"), QStringLiteral("1"));
        const QString folder = server.path() + "/" + relative;
        QCOMPARE(JpegFixture::quarterColour(QImage(folder + "照片/" + name), 0), JpegFixture::Red);
        QVERIFY(QFileInfo::exists(folder + "thumbnail100/" + name));
        QCOMPARE(FileFixture::read(backup.path() + "/" + relative + "照片/" + name), cameraPhoto(6, 5));
        QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(), 13);
    }
};

QTEST_MAIN(TstSingleImportPaths)
#include "tst_singleimportpaths.moc"
