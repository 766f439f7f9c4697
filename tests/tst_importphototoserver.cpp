// The single-order import window against the stand-in back end: what it
// shows for its order, the folder lookup, a whole run with its counts box
// and reports, the folder tree of a new order, the re-import, the photo
// date, deleting imported photos, its icon list and closing it.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "calendarpicker.h"
#include "childwidget.h"
#include "filedialogs.h"
#include "filefixture.h"
#include "globals.h"
#include "importphototoserver.h"
#include "jpegfixture.h"
#include "orderfoldertree.h"
#include "owedreport.h"
#include "samplejpeg.h"
#include "simulatedshare.h"
#include "singleimportfixture.h"
#include "singleimportselection.h"
#include "testenv.h"
#include "toplevel.h"
#include "writewatch.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace SingleImportFixture;

class TstImportPhotoToServer : public SingleImportTest
{
    Q_OBJECT

    static void setAppendNames(ImportPhotoToServer *w, const QString &folderAppend, const QString &picAppend)
    {
        child<QLineEdit>(w, "lineEdit_folderAppendName")->setText(folderAppend);
        child<QLineEdit>(w, "lineEdit_picAppendName")->setText(picAppend);
    }

    // The files written but the record of the count a run owes the back
    // end (rewritten as each photo is stored).
    static QStringList besidesOwed(const QStringList &written)
    {
        QStringList files;
        for (const QString &path : written) {
            if (!path.startsWith(OwedReport::folder() + QLatin1Char('/')))
                files << path;
        }
        return files;
    }

private slots:
    // Right after construction: the order's fields, kind 1 being looked up.
    void construction()
    {
        (*m_backend)->setReply("get_order_path", orderPathReply(QString(), QString()).withDelay(300));
        ImportPhotoToServer *w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("导入照片(成品)"));
        QCOMPARE(button(w, "importPic2")->text(), QStringLiteral("导入成品(加载中)"));
        QVERIFY(!button(w, "importPic1")->isEnabled() && !button(w, "importPic3")->isEnabled());
        QVERIFY(!button(w, "importButton")->isEnabled());
        QVERIFY(!button(w, "pushButton_photodate")->isEnabled());
        QCOMPARE(button(w, "pushButton_photodate")->text(), QStringLiteral("2023-05-07"));
        QCOMPARE(child<QLineEdit>(w, "lineEdit_orderPRName")->text(), QStringLiteral("507"));
        QVERIFY(child<QLineEdit>(w, "lineEdit_orderPRName")->isReadOnly());
        QCOMPARE(child<QLineEdit>(w, "label_id")->text(), QStringLiteral("K1023"));
        QCOMPARE(child<QLineEdit>(w, "label_name")->text(), QStringLiteral("王五"));
        QCOMPARE(child<QLineEdit>(w, "lineEdit_cameraman")->text(), QStringLiteral("张明"));
        QCOMPARE(child<QLineEdit>(w, "lineEdit_dresser")->text(), QStringLiteral("刘丽"));
        QCOMPARE(child<QLineEdit>(w, "lineEdit_otherdate")->text(), QStringLiteral("2"));
        QVERIFY(child<QLineEdit>(w, "lineEdit_folderAppendName")->isHidden());
        QCOMPARE(child<QLabel>(w, "label_8")->text(), QStringLiteral("订单附加名"));
        QVERIFY(w->loadingLabel->isVisible());

        // Typing into the folder append name copies it on; finishing drops "-".
        auto *folderName = child<QLineEdit>(w, "lineEdit_folderAppendName");
        auto *picName = child<QLineEdit>(w, "lineEdit_picAppendName");
        folderName->setText("a-b");
        QCOMPARE(picName->text(), QStringLiteral("a-b"));
        emit folderName->editingFinished();
        QCOMPARE(folderName->text(), QStringLiteral("ab"));
        QCOMPARE(picName->text(), QStringLiteral("ab"));
        emit picName->editingFinished();
        folderName->setText("c");
        QCOMPARE(picName->text(), QStringLiteral("ab"));

        // One lookup, exactly as the back end takes it; then an order without
        // a folder lists nothing and the buttons are free.
        QVERIFY(m_backend->waitForRequests("get_order_path"));
        QCOMPARE(m_backend->lastRequest("get_order_path").body,
                 QByteArray("token=") + g_token.toUtf8() + "&order_photo_id=880001&shopid=S1&superid=SU");
        QVERIFY(lookupDone(w));
        QCOMPARE((*m_backend)->requests("get_order_path").size(), 1);
        QCOMPARE(button(w, "importPic2")->text(), QStringLiteral("导入成品"));
        QVERIFY(button(w, "importPic1")->isEnabled() && button(w, "importPic3")->isEnabled());
        QVERIFY(button(w, "selectButton")->isVisible());
        QVERIFY(!button(w, "reimportButton")->isVisible());
        QCOMPARE(w->photoList->count(), 0);
        QCOMPARE(child<QLabel>(w, "label_4")->text(), QStringLiteral("订单已导入成品（0张）"));
        QTRY_VERIFY(w->manager->findChildren<QNetworkReply *>().isEmpty());  // replies released
    }

    // The folder the back end gives is used with one final separator; a
    // missing folder leaves the list as it was.
    void lookup_data()
    {
        QTest::addColumn<QString>("given");        // "{case}" stands for this case's folder
        QTest::addColumn<QString>("orderPath");
        QTest::newRow("folder without separator") << "{case}0507KJ88-外景" << "{case}0507KJ88-外景/";
        QTest::newRow("doubled separator") << "{case}0507KJ88-外景//" << "{case}0507KJ88-外景/";
        QTest::newRow("missing folder") << "{case}none" << "{case}none/";
    }
    void lookup()
    {
        QFETCH(QString, given);
        QFETCH(QString, orderPath);
        given.replace("{case}", m_case);
        orderPath.replace("{case}", m_case);
        QVERIFY(FileFixture::write(m_case + "0507KJ88-外景/成品/0507KJ88-外景-001.jpg", cameraPhoto(1, 1)));
        QVERIFY(FileFixture::write(m_case + "0507KJ88-外景/成品缩略图/0507KJ88-外景-001.jpg", cameraPhoto(1, 1)));
        QVERIFY(FileFixture::write(m_case + "0507KJ88-外景/成品缩略图/gone.jpg", cameraPhoto(1, 1)));
        (*m_backend)->setReply("get_order_path", orderPathReply(given, m_case + "bak"));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QCOMPARE(w->orderPath, orderPath);
        QCOMPARE(boxTexts(), QStringList());
        if (orderPath.contains("外景")) {
            // Listed: the icons whose photo is there; the append names read back.
            QCOMPARE(w->photoList->count(), 1);
            QCOMPARE(w->photoList->item(0)->text(), QStringLiteral("0507KJ88-外景-001.jpg"));
            QCOMPARE(child<QLabel>(w, "label_4")->text(), QStringLiteral("订单已导入成品（1张）"));
            QCOMPARE(child<QLineEdit>(w, "lineEdit_folderAppendName")->text(), QStringLiteral("外景"));
            QCOMPARE(child<QLineEdit>(w, "lineEdit_picAppendName")->text(), QStringLiteral("外景"));
            QVERIFY(child<QLineEdit>(w, "lineEdit_picAppendName")->isReadOnly());
            QTRY_VERIFY(!w->photoList->item(0)->icon().isNull());
            QVERIFY(button(w, "importPic1")->isEnabled());
        } else {
            QCOMPARE(w->photoList->count(), 0);
            QVERIFY(button(w, "importPic1")->isEnabled());
        }
    }

    // The selection: the dialog starts at the last selection's first file;
    // hidden files are left out; design images keep their names, extension
    // case included; a cancelled dialog empties the table, and the count and
    // the import button follow it.
    void selection()
    {
        (*m_backend)->setReply("get_order_path", orderPathReply(QString(), QString()));
        for (const char *name : {"a.JPG", ".hidden.jpg"})
            QVERIFY(FileFixture::write(m_case + "camera/" + name, cameraPhoto(1, 1)));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, "importPic3"));
        FileDialogs::clearCalls();
        pickFiles(w, {m_case + "camera/a.JPG", m_case + "camera/.hidden.jpg"});
        QCOMPARE(FileDialogs::calls().first().caption, QStringLiteral("选择照片"));
        QCOMPARE(FileDialogs::calls().first().filter, QStringLiteral("JPG(*.jpg*)"));
        QCOMPARE(w->selection()->names(), QStringList{"a.JPG"});
        QCOMPARE(w->selection()->files(), QStringList{m_case + "camera/a.JPG"});
        QCOMPARE(w->photoModel->rowCount(), 1);
        auto *count = child<QLabel>(w, "label_importPhotoCount");
        QCOMPARE(count->text(), QStringLiteral("导入照片: 1张"));
        pickFiles(w, {});
        QCOMPARE(FileDialogs::calls().last().dir, m_case + "camera/a.JPG");
        QCOMPARE(w->photoModel->rowCount(), 0);
        QVERIFY(w->selection()->names().isEmpty());
        QCOMPARE(count->text(), QStringLiteral("导入照片: 0张"));
        QVERIFY(!button(w, "importButton")->isEnabled());
    }

    // Another kind chosen after a pick: the photos were named for the kind
    // before, so the pick goes, and with it the count; nothing is imported
    // until photos are picked for the new kind.
    void kindSwitchDropsThePick_data()
    {
        QTest::addColumn<QByteArray>("pickKind");
        QTest::addColumn<QByteArray>("nextKind");
        QTest::newRow("finished photos, then photos") << QByteArray("importPic2") << QByteArray("importPic1");
        QTest::newRow("photos, then design images") << QByteArray("importPic1") << QByteArray("importPic3");
    }
    void kindSwitchDropsThePick()
    {
        QFETCH(QByteArray, pickKind);
        QFETCH(QByteArray, nextKind);
        const QString server = m_case + "o/";
        QVERIFY(makeOrder(server, m_case + "bak/", 2));
        QVERIFY(FileFixture::write(m_case + "camera/a.jpg", cameraPhoto(1, 1)));
        (*m_backend)->setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        if (pickKind != "importPic2")
            QVERIFY(chooseKind(w, pickKind));
        pickFiles(w, {m_case + "camera/a.jpg"});
        auto *count = child<QLabel>(w, "label_importPhotoCount");
        QCOMPARE(count->text(), QStringLiteral("导入照片: 1张"));
        QVERIFY(chooseKind(w, nextKind));
        QCOMPARE(w->photoModel->rowCount(), 0);
        QCOMPARE(count->text(), QStringLiteral("导入照片: 0张"));
        QVERIFY(w->selection()->files().isEmpty() && w->selection()->names().isEmpty());
        QVERIFY(!button(w, "importButton")->isEnabled());
    }

    // A folder this window made without an append name ends in the order's
    // service count, which is no append name: new photos go on under the
    // names already there.
    void folderWithoutAppendName()
    {
        const QString server = m_case + "507K1023-2/";
        for (const char *name : {"507K1023-001.jpg", "507K1023-002.jpg"})
            QVERIFY(FileFixture::write(server + "照片/" + name, cameraPhoto(1, 1)));
        QVERIFY(FileFixture::write(m_case + "camera/a.jpg", cameraPhoto(1, 5)));
        (*m_backend)->setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, "importPic1"));
        QCOMPARE(child<QLineEdit>(w, "lineEdit_folderAppendName")->text(), QString());
        QCOMPARE(child<QLineEdit>(w, "lineEdit_picAppendName")->text(), QString());
        pickFiles(w, {m_case + "camera/a.jpg"});
        QCOMPARE(w->selection()->names().first(), QStringLiteral("507K1023-003.jpg"));
    }

    // Three photos into an order folder holding ten, on the server and the
    // backup; and two design images.
    void importRun_data()
    {
        QTest::addColumn<QByteArray>("kindButton");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QByteArray>("counts");
        QTest::newRow("photos") << QByteArray("importPic1")
                                << QStringList{"507K1023-hs-011.jpg", "507K1023-hs-012.jpg", "507K1023-hs-013.jpg"}
                                << "导入前正式库照片：10张\n\n导入后正式库照片：13张\n\n导入前备份库照片：10张\n\n"
                                   "导入后备份库照片：13张    \n"
                                << QByteArray("&picnumber=3&picbaknumber=3&MANAGER_ID=E5&typeid=1");
        QTest::newRow("design images") << QByteArray("importPic3") << QStringList{"d1.jpg", "d2.jpg", "d3.jpg"}
                                       << "导入前正式库照片：0张\n\n导入后正式库照片：3张    \n"
                                       << QByteArray("&picnumber=3&picbaknumber=0&MANAGER_ID=E5&typeid=3");
    }
    void importRun()
    {
        QFETCH(QByteArray, kindButton);
        QFETCH(QStringList, names);
        QFETCH(QString, box);
        QFETCH(QByteArray, counts);
        const QString server = m_case + "507K1023-hs-2/";
        const QString backup = m_case + "bak/507K1023-hs-2/";
        QVERIFY(makeOrder(server, backup, 10));
        QStringList sources;
        for (int i = 0; i < 3; ++i) {
            sources << m_case + QStringLiteral("camera/d%1.jpg").arg(i + 1);
            QVERIFY(FileFixture::write(sources.last(), cameraPhoto(i == 1 ? 6 : 1, 10 + i)));
        }
        (*m_backend)->setReply("get_order_path", orderPathReply(server, backup));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, kindButton));
        const bool photos = kindButton == "importPic1";
        if (photos) {
            QCOMPARE(w->photoList->count(), 10);
            QCOMPARE(child<QLineEdit>(w, "lineEdit_picAppendName")->text(), QStringLiteral("hs"));
        }

        pickFiles(w, sources);
        QStringList shown;
        for (int row = 0; row < w->photoModel->rowCount(); ++row)
            shown << w->photoModel->item(row)->text();
        QCOMPARE(shown, names);
        QCOMPARE(child<QLabel>(w, "label_importPhotoCount")->text(), QStringLiteral("导入照片: 3张"));
        QVERIFY(button(w, "importButton")->isEnabled());

        const int lookups = (*m_backend)->requests("get_order_path").size();
        WriteWatch watch;
        button(w, "importButton")->click();
        // The end box comes once the back end has taken the report.
        QTRY_COMPARE_WITH_TIMEOUT(boxTexts(), QStringList{"导片成功!/" + box}, 30000);
        // The records went to the server off the window's thread, and so did
        // the count owed to the back end, as each photo was stored.
        QCOMPARE(besidesOwed(watch.written()), QStringList{server + "ImageTime.txt"});
        QVERIFY(watch.written().size() > 1);
        QVERIFY2(watch.onWindowThread().isEmpty(), qPrintable(watch.onWindowThread().join('\n')));
        // An acknowledgement over the window: 确定, not 是(Y).
        QCOMPARE(AppMessageBox::lastCall().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(AppMessageBox::lastCall().parent.data(), static_cast<QWidget *>(w));
        const QByteArray prefix = "token=" + g_token.toUtf8();
        QCOMPARE(m_backend->lastRequest("updatepicpath2").body,
                 prefix + "&orderid=880001&shopid=S1&orderpicpath=" + server.toUtf8() + "&orderbakpicpath="
                     + backup.toUtf8());
        QCOMPARE(m_backend->lastRequest("updatepicpath").body,
                 prefix + "&order_photo_id=880001&shopid=S1&orderpicpath=" + server.toUtf8() + "&orderbakpicpath="
                     + backup.toUtf8() + counts);
        QCOMPARE(button(w, "importButton")->text(), QStringLiteral("导入"));
        QVERIFY(button(w, "importPic2")->isEnabled());
        QVERIFY(!child<QProgressBar>(w, "progressBar")->isVisible());

        // Stored upright with their thumbnails; photos also as shot on the
        // backup, each with its shooting time recorded.
        const QString kindFolder = server + (photos ? "照片/" : "设计/");
        for (const QString &name : names) {
            QVERIFY2(QFileInfo::exists(kindFolder + name), qPrintable(name));
            QCOMPARE(JpegFixture::quarterColour(QImage(kindFolder + name), 0), JpegFixture::Red);
            QVERIFY(QFileInfo::exists(server + (photos ? "thumbnail100/" : "设计缩略图100/") + name));
        }
        const QString records = QString::fromLocal8Bit(FileFixture::read(server + "ImageTime.txt"));
        if (photos) {
            QCOMPARE(FileFixture::read(backup + "照片/" + names.at(1)), FileFixture::read(sources.at(1)));
            for (int i = 0; i < 3; ++i)
                QVERIFY2(records.contains(QStringLiteral("507K1023-hs-%1>23:05:07 10:00:%2|").arg(11 + i, 3, 10, QLatin1Char('0')).arg(10 + i)),
                         qPrintable(records));
        } else {
            QVERIFY(QFileInfo::exists(server + "ImageTime.txt"));
            QCOMPARE(records, QString());
        }
        // The accepted report brings a new lookup and listing.
        QTRY_COMPARE((*m_backend)->requests("get_order_path").size(), lookups + 1);
        QTRY_COMPARE(child<QLabel>(w, "label_4")->text(),
                     photos ? QStringLiteral("订单已导入照片（13张）") : QStringLiteral("订单已导入设计（3张）"));

        // "导入" again with the same selection: the photos are there already,
        // so no folder gains a file, the box names them and the report counts
        // none, and the records name each photo once.
        auto everyFile = [&] {
            QStringList found;
            for (const QString &root : {server, m_case + "bak/"}) {
                QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QString path = it.next();
                    found << path + ":" + FileFixture::read(path).toBase64();
                }
            }
            found.sort();
            return found;
        };
        const QStringList before = everyFile();
        AppMessageBox::clearCalls();
        QVERIFY(button(w, "importButton")->isEnabled());
        button(w, "importButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!AppMessageBox::calls().isEmpty(), 30000);
        QCOMPARE((*m_backend)->requests("updatepicpath").size(), 2);
        const int after = photos ? 13 : 3;
        QString sameBox = QStringLiteral("导入前正式库照片：%1张\n\n导入后正式库照片：%1张").arg(after);
        if (photos)
            sameBox += QStringLiteral("\n\n导入前备份库照片：13张\n\n导入后备份库照片：13张");
        sameBox += QStringLiteral("    \n\n3张照片已在订单中，没有再次导入：");
        for (int i = 0; i < 3; ++i)
            sameBox += QStringLiteral("\nd%1.jpg：与%2相同").arg(i + 1).arg(names.at(i));
        QCOMPARE(boxTexts(), QStringList{"照片已在订单中/" + sameBox});
        QVERIFY(m_backend->lastRequest("updatepicpath").body.endsWith("&picnumber=0&picbaknumber=0&MANAGER_ID=E5&typeid="
                                                                      + counts.right(1)));
        QCOMPARE(everyFile(), before);

        // A new selection numbers on from the photos now there; a photo
        // there already keeps its name.
        if (photos) {
            QVERIFY(FileFixture::write(m_case + "camera/d4.jpg", cameraPhoto(1, 14)));
            pickFiles(w, {sources.first(), m_case + "camera/d4.jpg"});
            QCOMPARE(w->selection()->names(), (QStringList{"507K1023-hs-011.jpg", "507K1023-hs-014.jpg"}));
        }
    }

    // "重新读卡": after "是" the record file goes (off the window's thread:
    // it lies on the server) and then the back end is told to forget the
    // order's folder.
    void reImport()
    {
        WriteWatch watch;
        const QString server = m_case + "507K1023-2/";
        QVERIFY(makeOrder(server, m_case + "bak/", 1));
        QVERIFY(FileFixture::write(server + "ImageTime.txt", "A-001>13:05:12 14:22:33|"));
        (*m_backend)->setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(button(w, "reimportButton")->isVisible());
        button(w, "reimportButton")->click();
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("注意"));
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("是否要重新读该订单？若是点击后请自行删除订单原文件夹"));
        QVERIFY(m_backend->waitForRequests("updatepicpath"));
        QCOMPARE(m_backend->lastRequest("updatepicpath").body,
                 "token=" + g_token.toUtf8() + "&order_photo_id=880001&shopid=S1&orderpicpath=&orderbakpicpath="
                     + (m_case + "bak/").toUtf8() + "&picnumber=0&picbaknumber=0&MANAGER_ID=E5&typeid=2");
        QVERIFY(!QFileInfo::exists(server + "ImageTime.txt"));
        QVERIFY(QFileInfo::exists(server + "照片/507K1023-hs-001.jpg"));
        QCOMPARE(watch.written(), QStringList{server + "ImageTime.txt"});
        QVERIFY2(watch.onWindowThread().isEmpty(), qPrintable(watch.onWindowThread().join('\n')));
    }

    // An order the back end has no folder for gets its tree below the
    // shop's photo roots before its run; a tree that cannot be made starts
    // no run and gives the controls back.
    void newOrderTree_data()
    {
        QTest::addColumn<QString>("shotDate");
        QTest::addColumn<QString>("serverRoot");  // below this case's folder
        QTest::addColumn<QString>("box");         // empty: the run goes
        QTest::newRow("tree made") << "2023-05-07" << "server" << "";
        QTest::newRow("root without separator") << "2023-05-07" << "server-plain" << "";
        QTest::newRow("no shooting date") << "" << "server" << "警告/订单目录创建失败：";
        QTest::newRow("server root unusable") << "2023-05-07" << "missing/deeper" << "警告/服务器路径错误";
    }
    void newOrderTree()
    {
        QFETCH(QString, shotDate);
        QFETCH(QString, serverRoot);
        QFETCH(QString, box);
        OrderInfo shot = order();
        shot.shotDate = shotDate;
        const QString root = m_case + serverRoot + (serverRoot.endsWith("plain") ? "" : "/");
        const QString bakRoot = m_case + "backup/";
        (*m_backend)->setReply("get_order_path", orderPathReply(QString(), QString()));
        (*m_backend)->setReply("get_order_pic_path",
                               BackendServer::Reply::json({{"code", "1"}, {"picpath", root}, {"bakpicpath", bakRoot},
                                                           {"homepicpath", m_case + "home/"}}));
        QVERIFY(FileFixture::write(m_case + "camera/a.jpg", cameraPhoto(1, 5)));
        ImportPhotoToServer *w = openWindow(shot);
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, "importPic1"));
        pickFiles(w, {m_case + "camera/a.jpg"});
        QCOMPARE(w->selection()->names().first(), shotDate.isEmpty() ? QStringLiteral("K1023-001.jpg") : QStringLiteral("507K1023-001.jpg"));
        button(w, "importButton")->click();
        QVERIFY(m_backend->waitForRequests("get_order_pic_path"));
        QCOMPARE(m_backend->lastRequest("get_order_pic_path").body, "token=" + g_token.toUtf8() + "&shopid=S1&superid=SU");
        if (box.isEmpty()) {
            const QString folder = QDir::cleanPath(root) + "/2023-05/07/507K1023-2/";
            QVERIFY(m_backend->waitForRequests("updatepicpath", 1, 30000));
            QCOMPARE(m_backend->lastRequest("updatepicpath2").form.value("orderpicpath"), folder);
            QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(), 13);
            QVERIFY(QFileInfo::exists(folder + "照片/507K1023-001.jpg"));
            QVERIFY(QFileInfo::exists(bakRoot + "2023-05/07/507K1023-2/照片/507K1023-001.jpg"));
            return;
        }
        QTRY_VERIFY(!AppMessageBox::calls().isEmpty());
        QVERIFY2(boxTexts().first().startsWith(box), qPrintable(boxTexts().join('|')));
        QCOMPARE(button(w, "importButton")->text(), QStringLiteral("导入"));
        QVERIFY(button(w, "importButton")->isEnabled());
        QVERIFY(button(w, "importPic2")->isEnabled());
        QVERIFY(!w->isRunning());
        QVERIFY(TestEnv::requestsSettled(w));
        QVERIFY((*m_backend)->requests("updatepicpath2").isEmpty());
        QVERIFY(w->orderPath.isEmpty());
    }

    // The order folder's name takes the folder append name for photos and
    // the photo append name for the other kinds.
    void treeAppendNames_data()
    {
        QTest::addColumn<QByteArray>("kindButton");
        QTest::addColumn<QString>("folderAppend");
        QTest::addColumn<QString>("picAppend");
        QTest::addColumn<QString>("folder");
        QTest::newRow("photos") << QByteArray("importPic1") << "" << "" << "2023-05/07/507K1023-2/";
        QTest::newRow("photos, append name") << QByteArray("importPic1") << "hs" << "xx" << "2023-05/07/507K1023-hs-2/";
        QTest::newRow("finished photos") << QByteArray("importPic2") << "xx" << "hs" << "2023-05/07/507K1023-hs-2/";
    }
    void treeAppendNames()
    {
        QFETCH(QByteArray, kindButton);
        QFETCH(QString, folderAppend);
        QFETCH(QString, picAppend);
        QFETCH(QString, folder);
        (*m_backend)->setReply("get_order_path", orderPathReply(QString(), QString()));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        if (kindButton != "importPic2")
            QVERIFY(chooseKind(w, kindButton));
        setAppendNames(w, folderAppend, picAppend);
        QVERIFY(QDir().mkpath(m_case + "s") && QDir().mkpath(m_case + "b"));
        w->createOrderDir(m_case + "s/", m_case + "b/");
        // The tree is made on the window's folder pool (it lies on the server).
        QTRY_COMPARE(w->orderPath, m_case + "s/" + folder);
        QCOMPARE(w->orderBakPath, m_case + "b/" + folder);
        QVERIFY(QFileInfo(m_case + "b/" + folder + "照片").isDir());
        QVERIFY(AppMessageBox::calls().isEmpty());
        // A run without an order folder is not started: it could never end.
        w->orderPath.clear();
        w->import();
        QVERIFY(!w->isRunning());
        QVERIFY(TestEnv::requestsSettled(w));
        QVERIFY((*m_backend)->requests("updatepicpath2").isEmpty());
        QCOMPARE(button(w, "importButton")->text(), QStringLiteral("导入"));
    }

    // Records that cannot be written are kept and the user is told, before
    // the end box; the next run writes them with its own. The share may
    // refuse them at the open, or only at the flush to its disk or the close.
    void imageTimeNotWritable_data()
    {
        QTest::addColumn<QString>("refusal");
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("flush refused") << "flush";
        QTest::newRow("close refused") << "close";
    }
    void imageTimeNotWritable()
    {
        QFETCH(QString, refusal);
        if (refusal != QLatin1String("folder") && !SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        const QString server = m_case + "o/";
        QVERIFY(makeOrder(server, m_case + "bak/", 0));
        SimulatedShare::Scope share{QString()};
        if (refusal == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(server + "ImageTime.txt"));
        else if (refusal == QLatin1String("flush"))
            SimulatedShare::failFlush(server + "ImageTime.txt");
        else
            SimulatedShare::failClose(server + "ImageTime.txt");
        QVERIFY(FileFixture::write(m_case + "camera/a.jpg", cameraPhoto(1, 7)));
        QVERIFY(FileFixture::write(m_case + "camera/b.jpg", cameraPhoto(1, 8)));
        (*m_backend)->setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, "importPic1"));
        pickFiles(w, {m_case + "camera/a.jpg"});
        WriteWatch watch;
        button(w, "importButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(AppMessageBox::calls().size(), 2, 30000);
        QCOMPARE(AppMessageBox::calls().first().title, QStringLiteral("警告"));
        QCOMPARE(AppMessageBox::calls().first().text, QStringLiteral("拍摄时间记录无法写入：") + server
                                                          + QStringLiteral("ImageTime.txt\n记录已保留，下次导入时再写入。"));
        QCOMPARE(AppMessageBox::calls().first().parent.data(), static_cast<QWidget *>(w));
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("导片成功!"));
        QCOMPARE(w->run()->records(), QStringLiteral("507K1023-001>23:05:07 10:00:07|"));
        // The photo is stored and reported, yet records not written make the run no success.
        QCOMPARE(w->run()->end(), JobEnd::Failed);
        QCOMPARE(m_backend->lastRequest("updatepicpath").form.value("picnumber"), QStringLiteral("1"));

        SimulatedShare::clearFaults();
        if (refusal == QLatin1String("folder"))
            QVERIFY(QDir(server + "ImageTime.txt").removeRecursively());
        AppMessageBox::clearCalls();
        pickFiles(w, {m_case + "camera/b.jpg"});
        button(w, "importButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxTexts().size(), 1, 30000);
        QVERIFY2(boxTexts().first().startsWith(QStringLiteral("导片成功!/")), qPrintable(boxTexts().first()));
        QCOMPARE(QString::fromLocal8Bit(FileFixture::read(server + "ImageTime.txt")),
                 QStringLiteral("507K1023-001>23:05:07 10:00:07|507K1023-002>23:05:07 10:00:08|"));
        QVERIFY(w->run()->records().isEmpty());
        QCOMPARE(w->run()->end(), JobEnd::Done);
        QCOMPARE(besidesOwed(watch.written()).size(), 2);
        QVERIFY2(watch.onWindowThread().isEmpty(), qPrintable(watch.onWindowThread().join('\n')));
    }

    // The photo date: a cleared date sends nothing; a picked one is sent,
    // sets the prefix at once and the window's order date once accepted.
    void photoDate()
    {
        (*m_backend)->setReply("get_order_path", orderPathReply(QString(), QString()));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QSignalSpy refreshed(w, &ImportPhotoToServer::refreshSearchTable);
        QMetaObject::invokeMethod(w, "on_newPhotoDateDate", Q_ARG(QString, QString()));
        QCOMPARE(button(w, "pushButton_photodate")->text(), QStringLiteral("2023-05-07"));
        QMetaObject::invokeMethod(w, "on_newPhotoDateDate", Q_ARG(QString, QStringLiteral("2024-03-09")));
        QCOMPARE(child<QLineEdit>(w, "lineEdit_orderPRName")->text(), QStringLiteral("309"));
        QVERIFY(m_backend->waitForRequests("updatephotodate"));
        QCOMPARE((*m_backend)->requests("updatephotodate").size(), 1);
        QCOMPARE(m_backend->lastRequest("updatephotodate").body,
                 "token=" + g_token.toUtf8() + "&orderid=880001&shopid=S1&photodate=2024-03-09&superid=SU");
        QTRY_COMPARE(w->order().shotDate, QStringLiteral("2024-03-09"));
        QCOMPARE(refreshed.size(), 1);
    }

    // The photo date's calendar opens over the middle of the screen, not in
    // its top-left corner; Escape closes the window, as it closes the dialogs
    // around it (where no window manager draws a close button, it is the way out).
    void calendarCentredAndEscapeCloses()
    {
        (*m_backend)->setReply("get_order_path", orderPathReply(QString(), QString()));
        QPointer<ImportPhotoToServer> w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(QTest::qWaitForWindowActive(w));
        QMetaObject::invokeMethod(w, "on_pushButton_photodate_clicked");
        CalendarPicker *picker = visibleTopLevel<CalendarPicker>();
        QVERIFY(picker);
        const QRect available = picker->screen()->availableGeometry();
        QVERIFY(available.contains(picker->frameGeometry()));
        // (Within the frame the window system adds, guessed before it is shown.)
        QVERIFY((picker->frameGeometry().center() - available.center()).manhattanLength() < 40);
        picker->close();

        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
    }

    // "删除选中照片" asks first, naming how many photos and which, with "否"
    // as the default. After "是" each goes with its thumbnails and the
    // folder is listed again; after "否" nothing changes.
    void deleteImported_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::newRow("是") << true;
        QTest::newRow("否") << false;
    }
    void deleteImported()
    {
        QFETCH(bool, agree);
        const QString server = m_case + "o/";
        for (const char *folder : {"成品/", "成品缩略图/", "成品缩略图100/", "成品缩略图2250/"}) {
            for (int n = 3; n <= 5; ++n)
                QVERIFY(FileFixture::write(server + folder + QStringLiteral("0507KJ88-外景-00%1.jpg").arg(n),
                                           cameraPhoto(1, n)));
        }
        (*m_backend)->setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QCOMPARE(w->photoList->count(), 3);
        const int lookups = (*m_backend)->requests("get_order_path").size();
        w->photoList->item(0)->setSelected(true);
        w->photoList->item(2)->setSelected(true);
        const QStringList tree = FileFixture::tree(server);
        AppMessageBox::setResponder([agree](const AppMessageBox::Call &) {
            return AppMessageBox::Answer{agree ? QMessageBox::Yes : QMessageBox::No};
        });
        WriteWatch watch;
        QMetaObject::invokeMethod(w, "delListPhotoAction");
        QCOMPARE(AppMessageBox::calls().size(), 1);
        const AppMessageBox::Call question = AppMessageBox::lastCall();
        QCOMPARE(question.title, QStringLiteral("删除照片"));
        QVERIFY2(question.text.startsWith(QStringLiteral("确定要删除选中的2张照片吗？\n\n")), qPrintable(question.text));
        for (const char *name : {"0507KJ88-外景-003.jpg", "0507KJ88-外景-005.jpg"})
            QVERIFY2(question.text.contains(QLatin1Char('\n') + QString::fromUtf8(name) + QLatin1Char('\n')),
                     qPrintable(question.text));
        QCOMPARE(question.defaultButton, QMessageBox::No);
        QCOMPARE(question.parent.data(), static_cast<QWidget *>(w));
        if (!agree) {
            QCOMPARE(FileFixture::tree(server), tree);
            QCOMPARE(w->photoList->count(), 3);
            QCOMPARE((*m_backend)->requests("get_order_path").size(), lookups);
            return;
        }
        // The photos go off the window's thread (they lie on the server); the
        // folder is looked up again once they are gone.
        QTRY_COMPARE((*m_backend)->requests("get_order_path").size(), lookups + 1);
        QCOMPARE(FileFixture::tree(server).filter("003").size(), 0);
        QCOMPARE(FileFixture::tree(server).filter("005").size(), 0);
        QCOMPARE(FileFixture::tree(server).filter("004").size(), 4);
        QCOMPARE(watch.written().size(), 8);
        QVERIFY2(watch.onWindowThread().isEmpty(), qPrintable(watch.onWindowThread().join('\n')));
        QVERIFY(lookupDone(w));
        QTRY_COMPARE(w->photoList->count(), 1);
        QCOMPARE(child<QLabel>(w, "label_4")->text(), QStringLiteral("订单已导入成品（1张）"));
        QCOMPARE(AppMessageBox::calls().size(), 1);
    }

    // 2,000 imported photos: the list fills at once and the icons come in
    // while the window goes on handling events.
    void manyIcons()
    {
        const QString server = m_case + "o/";
        const QByteArray thumb = SampleJpeg::encode(JpegFixture::pattern(QSize(200, 133)), 1, QDateTime());
        QVERIFY(QDir().mkpath(server + "成品") && QDir().mkpath(server + "成品缩略图") && QDir().mkpath(server + "成品缩略图100"));
        for (int n = 0; n < 2000; ++n) {
            const QString name = QStringLiteral("p%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
            QVERIFY(FileFixture::write(server + "成品/" + name, "photo"));
            QVERIFY(FileFixture::write(server + "成品缩略图/" + name, thumb));
            QVERIFY(FileFixture::write(server + "成品缩略图100/" + name, thumb));
        }
        (*m_backend)->setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        ImportPhotoToServer *w = openWindow();
        // The window's pool is busy elsewhere until the list is shown: the
        // window does not wait for its icons, whenever they come.
        QSemaphore busy;
        for (int i = 0; i < w->pool()->maxThreadCount(); ++i)
            w->pool()->start([&busy] { busy.acquire(); });
        QVERIFY(lookupDone(w));
        QCOMPARE(w->photoList->count(), 2000);
        QVERIFY(button(w, "importPic1")->isEnabled());
        QVERIFY(w->photoList->item(0)->icon().isNull());
        busy.release(w->pool()->maxThreadCount());
        QVERIFY(QTest::qWaitFor([w] {
            for (int i = 0; i < w->photoList->count(); ++i) {
                if (w->photoList->item(i)->icon().isNull())
                    return false;
            }
            return true;
        }, 60000));
        QCOMPARE(w->photoList->item(1999)->text(), QStringLiteral("p1999.jpg"));
    }

    // The names under the icons are read whole: every item is as wide as
    // the widest name. One wider than three icons is cut in its middle and
    // shows whole on hover.
    void iconNamesReadWhole()
    {
        const QString server = m_case + "o/";
        const QByteArray thumb = SampleJpeg::encode(JpegFixture::pattern(QSize(200, 133)), 1, QDateTime());
        const QStringList names{QStringLiteral("507K1023-001.jpg"), QStringLiteral("507K1023-002-外景.jpg"),
                                "507K1023-003-" + QString(30, QChar(0x6C49)) + ".jpg"};
        for (const QString &name : names) {
            QVERIFY(FileFixture::write(server + "成品/" + name, "photo"));
            QVERIFY(FileFixture::write(server + "成品缩略图/" + name, thumb));
            QVERIFY(FileFixture::write(server + "成品缩略图100/" + name, thumb));
        }
        (*m_backend)->setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QListWidget *list = w->photoList;
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
        list->doItemsLayout();
        // An item's text keeps a focus-frame margin and a pixel on each side.
        const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem *item = list->item(i);
            QCOMPARE(item->toolTip(), item->text());
            const int needed = list->fontMetrics().horizontalAdvance(item->text()) + margins;
            const int has = list->visualItemRect(item).width();
            if (i < 2)
                QVERIFY2(has >= needed, qPrintable(QStringLiteral("%1: needs %2, has %3").arg(item->text()).arg(needed).arg(has)));
            else
                QVERIFY(has < needed);
        }
    }
};

QTEST_MAIN(TstImportPhotoToServer)
#include "tst_importphototoserver.moc"
