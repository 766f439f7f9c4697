// The single-order import window and the photos its order holds already:
// photos picked again, or twice in one pick, are not stored again; and the
// list and heading of imported photos show the folder of the kind chosen as
// it is, also when its lookup fails; what a pick is to the order is read on
// the window's pool.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "childwidget.h"
#include "filedialogs.h"
#include "filefixture.h"
#include "importphototoserver.h"
#include "jpegfixture.h"
#include "singleimportfixture.h"
#include "singleimportselection.h"
#include "testenv.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QStandardItemModel>
#include <QThreadPool>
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

// Picks `files` in the window's file dialog, without waiting for the pick
// to be read.
void clickPick(ImportPhotoToServer *w, const QStringList &files)
{
    FileDialogs::setResponder([files](const FileDialogs::Call &) { return files; });
    button(w, "selectButton")->click();
    FileDialogs::setResponder(nullptr);
}

// Holds every thread of a pool until it is opened: what the window hands
// its pool meanwhile waits, while the window's thread goes on.
class PoolGate
{
public:
    explicit PoolGate(QThreadPool *pool) : m_pool(pool), m_threads(pool->maxThreadCount())
    {
        for (int i = 0; i < m_threads; ++i) {
            pool->start(
                [this] {
                    m_held.release();
                    m_open.acquire();
                },
                100);
        }
    }
    ~PoolGate()
    {
        open();
        if (m_pool)
            m_pool->waitForDone();
    }
    // Every thread of the pool is held.
    bool holding() { return m_held.tryAcquire(m_threads, 30000); }
    void open()
    {
        m_open.release(m_threads);
        m_threads = 0;
    }

private:
    QPointer<QThreadPool> m_pool;
    int m_threads;
    QSemaphore m_held;
    QSemaphore m_open;
};

} // namespace

class TstSingleImportAgain : public SingleImportTest
{
    Q_OBJECT

private slots:
    // Two photos imported; then picked again, one of them under another file
    // name, with a new photo that the pick holds twice: the photos the order
    // holds are listed under the names they have there, the photo picked
    // twice under the name of its first pick, and only the new photo takes
    // a new number, the next one. Only it is stored, in the server and the
    // backup folder; the end box names the others as in the order already,
    // the report counts only the new photo, and nothing is replaced.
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
        w->run()->photoPool()->setMaxThreadCount(1);  // the photos are stored in pick order
        pickFiles(w, {camera + "a.jpg", camera + "b.jpg"});
        button(w, "importButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!AppMessageBox::calls().isEmpty(), 30000);
        QTRY_COMPARE(heading(w), QStringLiteral("订单已导入照片（3张）"));
        QVERIFY(lookupDone(w));
        const QStringList three{"507K1023-hs-001.jpg", "507K1023-hs-002.jpg", "507K1023-hs-003.jpg"};
        QCOMPARE(jpgs(server + "照片"), three);
        QMap<QString, QByteArray> before;
        for (const QString &name : three)
            before.insert(name, FileFixture::read(server + "照片/" + name));
        const QString recordsBefore = QString::fromLocal8Bit(FileFixture::read(server + "ImageTime.txt"));

        AppMessageBox::clearCalls();
        pickFiles(w, {camera + "a.jpg", camera + "copy of b.jpg", camera + "c.jpg", camera + "c again.jpg"});
        const QStringList listed{"507K1023-hs-002.jpg", "507K1023-hs-003.jpg", "507K1023-hs-004.jpg",
                                 "507K1023-hs-004.jpg"};
        QCOMPARE(w->selection()->names(), listed);
        QStringList shown;
        for (int row = 0; row < w->photoModel->rowCount(); ++row)
            shown << w->photoModel->item(row)->text();
        QCOMPARE(shown, listed);
        button(w, "importButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!AppMessageBox::calls().isEmpty(), 30000);
        QCOMPARE(boxTexts(),
                 QStringList{"导片成功!/导入前正式库照片：3张\n\n导入后正式库照片：4张\n\n导入前备份库照片：3张\n\n"
                             "导入后备份库照片：4张    \n"
                             "\n3张照片已在订单中，没有再次导入："
                             "\na.jpg：与507K1023-hs-002.jpg相同"
                             "\ncopy of b.jpg：与507K1023-hs-003.jpg相同"
                             "\nc again.jpg：与507K1023-hs-004.jpg相同"});
        QVERIFY(AppMessageBox::lastCall().hasParent);
        QCOMPARE((*m_backend)->requests("updatepicpath").size(), 2);
        const BackendServer::Request report = m_backend->lastRequest("updatepicpath");
        QCOMPARE(report.form.value("picnumber"), QStringLiteral("1"));
        QCOMPARE(report.form.value("picbaknumber"), QStringLiteral("1"));

        const QStringList four = three + QStringList{"507K1023-hs-004.jpg"};
        QCOMPARE(jpgs(server + "照片"), four);
        QCOMPARE(jpgs(backup + "照片"), four);
        for (const char *thumbs : {"thumbnail/", "thumbnail100/", "thumbnail2250/"}) {
            QVERIFY(QFileInfo::exists(server + thumbs + "507K1023-hs-004.jpg"));
            QVERIFY(!QFileInfo::exists(server + thumbs + "507K1023-hs-005.jpg"));
        }
        for (const QString &name : three)
            QCOMPARE(FileFixture::read(server + "照片/" + name), before.value(name));
        QCOMPARE(FileFixture::read(backup + "照片/507K1023-hs-004.jpg"), FileFixture::read(camera + "c.jpg"));
        QCOMPARE(QString::fromLocal8Bit(FileFixture::read(server + "ImageTime.txt")),
                 recordsBefore + "507K1023-hs-004>23:05:07 10:00:23|");
        QTRY_COMPARE(heading(w), QStringLiteral("订单已导入照片（4张）"));
        QTRY_COMPARE(w->photoList->count(), 4);

        // Every photo of a pick in the order already: it is listed under its
        // name there, nothing is added, and the report says so.
        AppMessageBox::clearCalls();
        pickFiles(w, {camera + "c.jpg"});
        QCOMPARE(w->selection()->names(), QStringList{"507K1023-hs-004.jpg"});
        button(w, "importButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!AppMessageBox::calls().isEmpty(), 30000);
        QCOMPARE(boxTexts(),
                 QStringList{"照片已在订单中/导入前正式库照片：4张\n\n导入后正式库照片：4张\n\n导入前备份库照片：4张\n\n"
                             "导入后备份库照片：4张    \n"
                             "\n1张照片已在订单中，没有再次导入：\nc.jpg：与507K1023-hs-004.jpg相同"});
        QCOMPARE((*m_backend)->requests("updatepicpath").size(), 3);
        QCOMPARE(m_backend->lastRequest("updatepicpath").form.value("picnumber"), QStringLiteral("0"));
        QCOMPARE(jpgs(server + "照片"), four);
    }

    // Finished photos and design images keep their picked names and are
    // never stored under a numbered name. A run that would replace a
    // different photo of the order asks once first, naming it, "否" the
    // default: "是" puts the new photo in its place (with its thumbnails);
    // "否" leaves it as it is, imports the other photos and the end box
    // names the photo left out. A photo the order holds already is no
    // replacement and asks nothing.
    void differentFileOfAStoredName_data()
    {
        QTest::addColumn<QString>("kindButton");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("thumbs");
        QTest::addColumn<bool>("replace");
        QTest::newRow("finished photos, 是") << "importPic2" << "成品/" << "成品缩略图100/" << true;
        QTest::newRow("finished photos, 否") << "importPic2" << "成品/" << "成品缩略图100/" << false;
        QTest::newRow("design images, 是") << "importPic3" << "设计/" << "设计缩略图100/" << true;
        QTest::newRow("design images, 否") << "importPic3" << "设计/" << "设计缩略图100/" << false;
    }
    void differentFileOfAStoredName()
    {
        QFETCH(QString, kindButton);
        QFETCH(QString, folder);
        QFETCH(QString, thumbs);
        QFETCH(bool, replace);
        const QString server = m_case + "o/";
        QVERIFY(makeOrder(server, m_case + "bak/", 1));
        const QByteArray earlier = cameraPhoto(1, 40);
        const QByteArray kept = cameraPhoto(1, 42);
        for (const QString &sub : {folder, thumbs}) {
            QVERIFY(FileFixture::write(server + sub + "F1.jpg", earlier));
            QVERIFY(FileFixture::write(server + sub + "same.jpg", kept));
        }
        const QString camera = m_case + "camera/";
        QVERIFY(FileFixture::write(camera + "f1.jpg", cameraPhoto(6, 41)));  // retouched again, sideways
        QVERIFY(FileFixture::write(camera + "g1.jpg", cameraPhoto(1, 43)));
        QVERIFY(FileFixture::write(camera + "same.jpg", kept));
        (*m_backend)->setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, qPrintable(kindButton)));
        pickFiles(w, {camera + "f1.jpg", camera + "g1.jpg", camera + "same.jpg"});
        AppMessageBox::clearCalls();
        AppMessageBox::setResponder([replace](const AppMessageBox::Call &call) {
            if (call.buttons == (QMessageBox::Yes | QMessageBox::No))
                return AppMessageBox::Answer{replace ? QMessageBox::Yes : QMessageBox::No};
            return AppMessageBox::Answer{call.defaultButton};
        });
        button(w, "importButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(AppMessageBox::calls().size(), 2, 30000);
        const AppMessageBox::Call question = AppMessageBox::calls().first();
        QCOMPARE(question.title, QStringLiteral("替换照片"));
        QVERIFY2(question.text.startsWith(QStringLiteral("订单中已有1张同名的不同照片：\n\nF1.jpg\n\n")),
                 qPrintable(question.text));
        QCOMPARE(question.defaultButton, QMessageBox::No);
        QCOMPARE(question.parent.data(), static_cast<QWidget *>(w));

        // Never a numbered copy; the photo of the name is the one chosen.
        QCOMPARE(jpgs(server + folder), (QStringList{"F1.jpg", "g1.jpg", "same.jpg"}));
        QCOMPARE(jpgs(server + thumbs), (QStringList{"F1.jpg", "g1.jpg", "same.jpg"}));
        const QString end = boxTexts().last();
        if (replace) {
            QVERIFY(FileFixture::read(server + folder + "F1.jpg") != earlier);
            QVERIFY(FileFixture::read(server + thumbs + "F1.jpg") != earlier);
            QCOMPARE(JpegFixture::quarterColour(QImage(server + folder + "F1.jpg"), 0), JpegFixture::Red);  // upright
            QVERIFY2(end.startsWith(QStringLiteral("导片成功!/")), qPrintable(end));
            QVERIFY2(!end.contains(QStringLiteral("没有导入")), qPrintable(end));
        } else {
            QCOMPARE(FileFixture::read(server + folder + "F1.jpg"), earlier);
            QCOMPARE(FileFixture::read(server + thumbs + "F1.jpg"), earlier);
            QVERIFY2(end.startsWith(QStringLiteral("导片成功!/")), qPrintable(end));
            QVERIFY2(end.contains(QStringLiteral("\n1张照片没有导入，订单中同名的原照片已保留：\nf1.jpg")), qPrintable(end));
        }
        QVERIFY2(end.contains(QStringLiteral("\nsame.jpg：与same.jpg相同")), qPrintable(end));
        QCOMPARE(FileFixture::read(server + folder + "same.jpg"), kept);
        QCOMPARE(m_backend->lastRequest("updatepicpath").form.value("picnumber"), QStringLiteral("1"));
        for (const QString &path : FileFixture::tree(server))
            QVERIFY2(!path.contains(".storing-"), qPrintable(path));
    }

    // The photos picked are read on the window's pool, not on its thread:
    // while their read waits, the window shows how many were picked, and
    // "导入" waits for their names. An answer that comes after its pick went
    // (picked again, another kind, the pick cleared, the window closed)
    // changes nothing.
    void pickReadOffTheWindowThread_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("picked again") << "pick";
        QTest::newRow("kind switched") << "kind";
        QTest::newRow("pick cleared") << "clear";
        QTest::newRow("window closed") << "close";
    }
    void pickReadOffTheWindowThread()
    {
        QFETCH(QString, then);
        const QString server = m_case + "o/";
        QVERIFY(makeOrder(server, m_case + "bak/", 1));
        const QString camera = m_case + "camera/";
        QVERIFY(FileFixture::write(camera + "a.jpg", FileFixture::read(server + "照片/507K1023-hs-001.jpg")));
        QVERIFY(FileFixture::write(camera + "b.jpg", cameraPhoto(1, 21)));
        QVERIFY(FileFixture::write(camera + "c.jpg", cameraPhoto(1, 22)));
        (*m_backend)->setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, "importPic1"));
        auto *count = child<QLabel>(w, "label_importPhotoCount");
        const auto nothingListed = [&] {
            return w->selection()->names().isEmpty() && w->photoModel->rowCount() == 0
                   && !button(w, "importButton")->isEnabled();
        };
        {
            PoolGate gate(w->pool());
            QVERIFY(gate.holding());
            clickPick(w, {camera + "a.jpg", camera + "b.jpg"});
            QCOMPARE(count->text(), QStringLiteral("导入照片: 2张"));
            QVERIFY(nothingListed());
        }
        // The read has ended; its answer waits for the window's thread.
        QVERIFY(w->isReadingPick());

        if (then == "pick") {
            PoolGate gate(w->pool());
            QVERIFY(gate.holding());
            clickPick(w, {camera + "c.jpg"});
            QCoreApplication::sendPostedEvents();  // the answer for a.jpg and b.jpg
            QCOMPARE(count->text(), QStringLiteral("导入照片: 1张"));
            QVERIFY(nothingListed());
            gate.open();
            QTRY_VERIFY(!w->isReadingPick());
            QCOMPARE(w->selection()->names(), QStringList{"507K1023-hs-002.jpg"});
            QCOMPARE(w->photoModel->rowCount(), 1);
            QVERIFY(button(w, "importButton")->isEnabled());
            return;
        }
        if (then == "kind") {
            button(w, "importPic2")->click();
        } else if (then == "clear") {
            pickFiles(w, {});
        } else {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->close();
        }
        QCoreApplication::sendPostedEvents();  // the answer
        QCOMPARE(count->text(), QStringLiteral("导入照片: 0张"));
        QVERIFY(nothingListed());
        QVERIFY(!w->isReadingPick());
        if (then == "kind")
            QVERIFY(lookupDone(w));
        if (then == "close")
            delete w;
    }

    // What finished photos would replace is found on the window's pool:
    // after "导入" the window goes on, reading "导入照片中...", and asks
    // nothing until the check has ended; then comes the question, and the
    // run. Closed meanwhile, the window asks nothing and stores nothing.
    void replacingCheckedOffTheWindowThread_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("the question, then the run") << false;
        QTest::newRow("window closed") << true;
    }
    void replacingCheckedOffTheWindowThread()
    {
        QFETCH(bool, close);
        const QString server = m_case + "o/";
        QVERIFY(makeOrder(server, m_case + "bak/", 1));
        const QByteArray earlier = cameraPhoto(1, 40);
        QVERIFY(FileFixture::write(server + "成品/F1.jpg", earlier));
        QVERIFY(FileFixture::write(m_case + "camera/f1.jpg", cameraPhoto(1, 41)));
        (*m_backend)->setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("导入照片(成品)"));
        pickFiles(w, {m_case + "camera/f1.jpg"});
        AppMessageBox::setResponder([](const AppMessageBox::Call &call) {
            if (call.buttons == (QMessageBox::Yes | QMessageBox::No))
                return AppMessageBox::Answer{QMessageBox::Yes};
            return AppMessageBox::Answer{call.defaultButton};
        });
        {
            PoolGate gate(w->pool());
            QVERIFY(gate.holding());
            button(w, "importButton")->click();
            QCOMPARE(button(w, "importButton")->text(), QStringLiteral("导入照片中..."));
            QVERIFY(!button(w, "importButton")->isEnabled());
            QVERIFY(AppMessageBox::calls().isEmpty());
            QVERIFY(!w->isRunning());
        }
        if (!close) {
            QTRY_COMPARE_WITH_TIMEOUT(AppMessageBox::calls().size(), 2, 30000);
            QCOMPARE(AppMessageBox::calls().first().title, QStringLiteral("替换照片"));
            QVERIFY(FileFixture::read(server + "成品/F1.jpg") != earlier);
            return;
        }
        // The check has ended; its answer waits for the window's thread.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->close();
        QCoreApplication::sendPostedEvents();  // the answer
        QVERIFY(AppMessageBox::calls().isEmpty());
        QVERIFY(!w->isRunning());
        QVERIFY(TestEnv::requestsSettled(w));
        QVERIFY((*m_backend)->requests("updatepicpath2").isEmpty());
        QCOMPARE(FileFixture::read(server + "成品/F1.jpg"), earlier);
        delete w;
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
        QCOMPARE(heading(w), QStringLiteral("订单已导入成品（1张）"));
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
        QCOMPARE(heading(w), QStringLiteral("订单已导入照片（2张）"));
        QCOMPARE(w->photoList->count(), 2);
        QCOMPARE(w->photoList->item(0)->text(), QStringLiteral("507K1023-hs-001.jpg"));
    }

    // Opens the window on the order at `server` and `backup` and imports
    // `photo` into its photos; null when a step before the import failed.
    ImportPhotoToServer *importPhoto(const QString &server, const QString &backup, const QString &photo)
    {
        (*m_backend)->setReply("get_order_path", orderPathReply(server, backup));
        ImportPhotoToServer *w = openWindow();
        if (!lookupDone(w) || !chooseKind(w, "importPic1"))
            return nullptr;
        pickFiles(w, {photo});
        button(w, "importButton")->click();
        return w;
    }

    // Temporary files of an import killed mid-file: the next import into the
    // folders takes those untouched for over an hour; younger ones may be
    // another computer's files in the making and stay.
    void leftoversOfKilledImportsGo()
    {
        const QString server = m_case + "o/";
        const QString backup = m_case + "bak/";
        QVERIFY(makeOrder(server, backup, 1));
        const QString old = QStringLiteral(".storing-00000000000a11ce.part");
        const QString young = QStringLiteral(".storing-00000000000b0b00.part");
        const QStringList folders{server + "照片/", server + "thumbnail/", server + "thumbnail100/",
                                  server + "thumbnail2250/", backup + "照片/"};
        for (const QString &folder : folders) {
            QVERIFY(FileFixture::writeAged(folder + old, "cut short", 2 * 3600));
            QVERIFY(FileFixture::writeAged(folder + young, "being written", 10 * 60));
        }
        QVERIFY(FileFixture::write(m_case + "camera/a.jpg", cameraPhoto(1, 21)));
        ImportPhotoToServer *w = importPhoto(server, backup, m_case + "camera/a.jpg");
        QVERIFY(w);
        QVERIFY(m_backend->waitForRequests("updatepicpath", 1, 30000));
        QCOMPARE(jpgs(server + "照片").size(), 2);
        QVERIFY(TestEnv::workersDone(w->run()->photoPool()));  // the leftovers go beside the run
        for (const QString &folder : folders) {
            QVERIFY2(!QFile::exists(folder + old), qPrintable(folder));
            QCOMPARE(FileFixture::read(folder + young), QByteArray("being written"));
        }
    }
};

QTEST_MAIN(TstSingleImportAgain)
#include "tst_singleimportagain.moc"
