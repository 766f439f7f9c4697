// The single-order import window and the photos its order holds already:
// photos picked again, or twice in one pick, are not stored again; and the
// list and heading of imported photos show the folder of the kind chosen as
// it is, also when its lookup fails.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "childwidget.h"
#include "filefixture.h"
#include "importphototoserver.h"
#include "singleimportfixture.h"
#include "testenv.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace SingleImportFixture;

namespace {

QStringList jpgs(const QString &folder)
{
    return QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name);
}

QString heading(ImportPhotoToServer *w)
{
    return child<QLabel>(w, "label_4")->text();
}

} // namespace

class TstSingleImportAgain : public SingleImportTest
{
    Q_OBJECT

private slots:
    // Two photos imported; then picked again, one of them under another file
    // name, with a new photo that the pick holds twice: only the new photo
    // is stored, under its new number, in the server and the backup folder.
    // The end box names the others as in the order already, the report
    // counts only the new photo, and nothing is replaced.
    void pickedAgain()
    {
        const QString server = m_case + "o/";
        const QString backup = m_case + "bak/";
        QVERIFY(makeOrder(server, backup, 1));
        const QString camera = m_case + "camera/";
        QVERIFY(FileFixture::write(camera + "a.jpg", cameraPhoto(1, 21)));
        QVERIFY(FileFixture::write(camera + "b.jpg", cameraPhoto(6, 22)));  // stored upright
        QVERIFY(FileFixture::write(camera + "copy of b.jpg", FileFixture::read(camera + "b.jpg")));
        QVERIFY(FileFixture::write(camera + "c.jpg", cameraPhoto(1, 23)));
        QVERIFY(FileFixture::write(camera + "c again.jpg", FileFixture::read(camera + "c.jpg")));
        (*m_backend)->setReply("get_order_path", orderPathReply(server, backup));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, "importPic1"));
        w->pool()->setMaxThreadCount(1);  // the photos are stored in pick order
        pickFiles(w, {camera + "a.jpg", camera + "b.jpg"});
        button(w, "importButton")->click();
        QVERIFY(m_backend->waitForRequests("updatepicpath", 1, 30000));
        QTRY_COMPARE(heading(w), QStringLiteral("订单已导入照片（3张)"));
        QVERIFY(lookupDone(w));
        const QStringList three{"507K1023-hs-001.jpg", "507K1023-hs-002.jpg", "507K1023-hs-003.jpg"};
        QCOMPARE(jpgs(server + "照片"), three);
        QMap<QString, QByteArray> before;
        for (const QString &name : three)
            before.insert(name, FileFixture::read(server + "照片/" + name));
        const QString recordsBefore = QString::fromLocal8Bit(FileFixture::read(server + "ImageTime.txt"));

        AppMessageBox::clearCalls();
        pickFiles(w, {camera + "a.jpg", camera + "copy of b.jpg", camera + "c.jpg", camera + "c again.jpg"});
        QCOMPARE(*w->newNames, (QStringList{"507K1023-hs-004.jpg", "507K1023-hs-005.jpg", "507K1023-hs-006.jpg",
                                            "507K1023-hs-007.jpg"}));
        button(w, "importButton")->click();
        QVERIFY(m_backend->waitForRequests("updatepicpath", 2, 30000));
        QCOMPARE(boxTexts(),
                 QStringList{"导片成功!/导入前正式库照片：3张\n\n导入后正式库照片：4张\n\n导入前备份库照片：3张\n\n"
                             "导入后备份库照片：4张    \n"
                             "\n3张照片已在订单中，没有再次导入："
                             "\na.jpg：与507K1023-hs-002.jpg相同"
                             "\ncopy of b.jpg：与507K1023-hs-003.jpg相同"
                             "\nc again.jpg：与507K1023-hs-006.jpg相同"});
        QVERIFY(AppMessageBox::lastCall().hasParent);
        const BackendServer::Request report = m_backend->lastRequest("updatepicpath");
        QCOMPARE(report.form.value("picnumber"), QStringLiteral("1"));
        QCOMPARE(report.form.value("picbaknumber"), QStringLiteral("1"));

        const QStringList four = three + QStringList{"507K1023-hs-006.jpg"};
        QCOMPARE(jpgs(server + "照片"), four);
        QCOMPARE(jpgs(backup + "照片"), four);
        for (const char *thumbs : {"thumbnail/", "thumbnail100/", "thumbnail2250/"}) {
            QVERIFY(QFileInfo::exists(server + thumbs + "507K1023-hs-006.jpg"));
            for (const char *number : {"004", "005", "007"})
                QVERIFY(!QFileInfo::exists(server + thumbs + "507K1023-hs-" + number + ".jpg"));
        }
        for (const QString &name : three)
            QCOMPARE(FileFixture::read(server + "照片/" + name), before.value(name));
        QCOMPARE(FileFixture::read(backup + "照片/507K1023-hs-006.jpg"), FileFixture::read(camera + "c.jpg"));
        QCOMPARE(QString::fromLocal8Bit(FileFixture::read(server + "ImageTime.txt")),
                 recordsBefore + "507K1023-hs-006>23:05:07 10:00:23|");
        QTRY_COMPARE(heading(w), QStringLiteral("订单已导入照片（4张)"));
        QTRY_COMPARE(w->photoList->count(), 4);

        // Every photo of a pick in the order already: nothing is added, and
        // the report says so.
        AppMessageBox::clearCalls();
        pickFiles(w, {camera + "c.jpg"});
        button(w, "importButton")->click();
        QVERIFY(m_backend->waitForRequests("updatepicpath", 3, 30000));
        QCOMPARE(boxTexts(),
                 QStringList{"照片已在订单中/导入前正式库照片：4张\n\n导入后正式库照片：4张\n\n导入前备份库照片：4张\n\n"
                             "导入后备份库照片：4张    \n"
                             "\n1张照片已在订单中，没有再次导入：\nc.jpg：与507K1023-hs-006.jpg相同"});
        QCOMPARE(m_backend->lastRequest("updatepicpath").form.value("picnumber"), QStringLiteral("0"));
        QCOMPARE(jpgs(server + "照片"), four);
    }

    // Finished photos and design images keep their picked names: a
    // different file under a name the folder holds goes in under the next
    // numbered name, and the file there stays as it was.
    void differentFileOfAStoredName_data()
    {
        QTest::addColumn<QString>("kindButton");
        QTest::addColumn<QString>("folder");
        QTest::newRow("finished photos") << "importPic2" << "成品/";
        QTest::newRow("design images") << "importPic3" << "设计/";
    }
    void differentFileOfAStoredName()
    {
        QFETCH(QString, kindButton);
        QFETCH(QString, folder);
        const QString server = m_case + "o/";
        QVERIFY(makeOrder(server, m_case + "bak/", 1));
        const QByteArray earlier = cameraPhoto(1, 40);
        QVERIFY(FileFixture::write(server + folder + "f1.jpg", earlier));
        QVERIFY(FileFixture::write(m_case + "camera/f1.jpg", cameraPhoto(1, 41)));
        (*m_backend)->setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, qPrintable(kindButton)));
        pickFiles(w, {m_case + "camera/f1.jpg"});
        button(w, "importButton")->click();
        QVERIFY(m_backend->waitForRequests("updatepicpath", 1, 30000));
        QCOMPARE(jpgs(server + folder), (QStringList{"f1(1).jpg", "f1.jpg"}));
        QCOMPARE(FileFixture::read(server + folder + "f1.jpg"), earlier);
        QCOMPARE(FileFixture::read(server + folder + "f1(1).jpg"), FileFixture::read(m_case + "camera/f1.jpg"));
        QCOMPARE(m_backend->lastRequest("updatepicpath").form.value("picnumber"), QStringLiteral("1"));
    }

    // The list and heading belong to the kind chosen: a lookup for another
    // kind that fails shows nothing of the kind before, and a folder that is
    // not there holds no photos; the kind chosen again lists its folder.
    void listingFollowsTheChosenKind_data()
    {
        QTest::addColumn<QString>("answer");  // "refused", or "gone": a folder that is not there
        QTest::addColumn<QString>("shown");
        QTest::newRow("lookup refused") << "refused" << "订单已导入照片";
        QTest::newRow("lookup failed") << "500" << "订单已导入照片";
        QTest::newRow("folder gone") << "gone" << "订单已导入照片（0张）";
    }
    void listingFollowsTheChosenKind()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        const QString server = m_case + "o/";
        QVERIFY(makeOrder(server, m_case + "bak/", 2));
        for (const char *folder : {"成品/", "成品缩略图/"})
            QVERIFY(FileFixture::write(server + folder + "f1.jpg", cameraPhoto(1, 40)));
        (*m_backend)->setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QCOMPARE(heading(w), QStringLiteral("订单已导入成品（1张)"));
        QTRY_VERIFY(w->photoList->count() == 1 && !w->photoList->item(0)->icon().isNull());

        if (answer == "gone")
            (*m_backend)->setReply("get_order_path", orderPathReply(m_case + "gone/", m_case + "bak/"));
        else
            (*m_backend)->setReply("get_order_path", BackendFixture::refusal(answer == "refused" ? "code 0" : "500", "x"));
        QVERIFY(chooseKind(w, "importPic1"));
        QCOMPARE(w->windowTitle(), QStringLiteral("导入照片(原片)"));
        QCOMPARE(heading(w), shown);
        QCOMPARE(w->photoList->count(), 0);
        QVERIFY(TestEnv::workersDone(w->pool()));  // icons of the listing before stay away
        QCOMPARE(w->photoList->count(), 0);

        (*m_backend)->setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        QVERIFY(chooseKind(w, "importPic2"));
        QVERIFY(chooseKind(w, "importPic1"));
        QCOMPARE(heading(w), QStringLiteral("订单已导入照片（2张)"));
        QCOMPARE(w->photoList->count(), 2);
        QCOMPARE(w->photoList->item(0)->text(), QStringLiteral("507K1023-hs-001.jpg"));
    }
};

QTEST_MAIN(TstSingleImportAgain)
#include "tst_singleimportagain.moc"
