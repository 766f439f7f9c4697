// The batch import window's imported-photo view while its names and
// pictures come from a worker: they arrive, a newer selection supersedes an
// older one, an unchanged folder is not read again (the end of a run asks
// twice), and the window may close while pictures are being read.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "filefixture.h"
#include "importcounts.h"
#include "importedphotoloader.h"
#include "importordermodel.h"
#include "importordersphotodlg.h"
#include "importwindow.h"
#include "importwindowtest.h"
#include "jpegfixture.h"
#include "orderfoldertree.h"
#include "photothumbnails.h"
#include "simulatedshare.h"
#include "testcontext.h"
#include "testenv.h"
#include "writewatch.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An order on the photo root `server`, its backup root below it.
ImportOrderModel *makeOrder(const QString &key, const QString &server, const QString &orderPath)
{
    return ImportWindowTesting::makeOrder(key, QStringLiteral("1"), {server, server + "bak/", QString()}, orderPath);
}

// `count` finished photos of one colour with their thumbnails in `folder`,
// each picture of the given size.
void fillOrder(const QString &folder, int count, const QColor &colour, const QSize &size = QSize(60, 40))
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    const QByteArray jpeg = JpegFixture::encode(picture);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        for (const char *sub : {"成品/", "成品缩略图/", "成品缩略图100/"})
            QVERIFY(FileFixture::write(folder + sub + name, jpeg));
    }
}

// The colour in the middle of an item's icon.
QColor iconColour(const QListWidgetItem *item)
{
    const QImage icon = item->icon().pixmap(100, 100).toImage();
    return icon.isNull() ? QColor() : QColor(icon.pixel(icon.width() / 2, icon.height() / 2));
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

using ImportContext::session;
using ImportContext::shop;

} // namespace

class TestImportedPhotoView : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // The order A1 of a test case, its folder holding `count` photos of one colour.
    ImportOrderModel *orderWith(const QString &testCase, int count, const QColor &colour,
                                const QSize &size = QSize(60, 40))
    {
        const QString folder = m_dir.filePath(testCase + "/A1-1/");
        fillOrder(folder, count, colour, size);
        return makeOrder("A1", m_dir.filePath(testCase + "/"), folder);
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_dir.isValid());
    }

    // The names come first, then every picture, each on its own row.
    void picturesArrive()
    {
        ImportOrderModel *a = orderWith("arrive", 12, Qt::red);
        ImportWindow w;
        w.add({a});
        QSignalSpy icons(w.loader(), &ImportedPhotoLoader::iconReady);
        w.clickRow(0);
        QVERIFY(w.importedViewLoaded());
        QCOMPARE(w.importedView()->count(), 12);
        QCOMPARE(w.importedView()->item(11)->text(), QStringLiteral("p011.jpg"));
        QCOMPARE(icons.count(), 12);
        for (int i = 0; i < w.importedView()->count(); ++i) {
            QVERIFY2(near(iconColour(w.importedView()->item(i)), Qt::red), qPrintable(w.importedView()->item(i)->text()));
            QCOMPARE(w.importedView()->item(i)->sizeHint(), QSize(100, 120));
        }
        delete a;
    }

    // Another order chosen while the first one's pictures are being read:
    // the view shows the second order only, and none of the first one's
    // pictures reaches it, not even those read meanwhile.
    void secondSelectionSupersedesFirst()
    {
        const QString first = m_dir.filePath("supersede/A1-1/");
        const QString second = m_dir.filePath("supersede/B2-1/");
        fillOrder(first, 40, Qt::red);
        fillOrder(second, 3, Qt::blue);
        ImportOrderModel *a = makeOrder("A1", m_dir.filePath("supersede/"), first);
        ImportOrderModel *b = makeOrder("B2", m_dir.filePath("supersede/"), second);
        ImportWindow w;
        w.add({a, b});
        ImportedPhotoLoader *loader = w.loader();
        loader->pool()->setMaxThreadCount(1);

        // The first order's names are in and its pictures on their way; some
        // are read and posted while the window is busy, then the other order
        // is chosen before the window takes them in.
        w.clickRow(0);
        QTRY_COMPARE(w.importedView()->count(), 40);
        QThread::msleep(30);
        QSignalSpy icons(loader, &ImportedPhotoLoader::iconReady);
        w.clickRow(1);
        QCOMPARE(w.importedView()->count(), 0);  // nothing of the first order can be chosen meanwhile
        QVERIFY(w.importedViewLoaded());
        QCOMPARE(w.importedNames(), (QStringList{"p000.jpg", "p001.jpg", "p002.jpg"}));
        QCOMPARE(icons.count(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY(near(iconColour(w.importedView()->item(i)), Qt::blue));
        QVERIFY(TestEnv::workersDone(loader->pool()));
        QCOMPARE(icons.count(), 3);
        qDeleteAll(QList<ImportOrderModel *>{a, b});
    }

    // The same order asked again reads nothing again while its files are
    // unchanged; a thumbnail written anew is read again, with the others.
    void unchangedFolderIsNotReadAgain()
    {
        ImportOrderModel *a = orderWith("again", 4, Qt::red);
        ImportWindow w;
        w.add({a});
        w.clickRow(0);
        QVERIFY(w.importedViewLoaded());
        QCOMPARE(w.loader()->loads(), 1);
        w.importedView()->item(1)->setSelected(true);
        w.clickRow(0);
        QVERIFY(w.importedViewLoaded());
        QCOMPARE(w.loader()->loads(), 1);
        QVERIFY(w.importedView()->item(1)->isSelected());

        QImage green(80, 40, QImage::Format_RGB32);
        green.fill(Qt::green);
        QVERIFY(JpegFixture::writeImage(a->getCurOrderPath() + "成品缩略图100/p002.jpg", green));
        w.clickRow(0);
        QVERIFY(w.importedViewLoaded());
        QCOMPARE(w.loader()->loads(), 2);
        QCOMPARE(w.importedView()->count(), 4);
        QVERIFY(near(iconColour(w.importedView()->item(2)), Qt::green));
        QVERIFY(near(iconColour(w.importedView()->item(3)), Qt::red));
        delete a;
    }

    // Photos whose thumbnails a stopped run or a failing share kept from the
    // order: the view shows every photo the row counts, those without their
    // 200-pixel thumbnail by the photo itself (upright, also one stored as
    // shot with its orientation tag); then their missing thumbnails are
    // written, from the photos, and a thumbnail that is there stays as it
    // is. The window's thread makes no call on the share meanwhile.
    void photosWithoutThumbnailsShownThenCompleted()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        const QString folder = m_dir.filePath("missing/A1-1/");
        fillOrder(folder, 1, Qt::red);  // p000, with its thumbnails
        QVERIFY(JpegFixture::write(folder + "成品/p001.jpg", QSize(1600, 1200), 6));  // none of its thumbnails
        QImage blue(90, 60, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QVERIFY(JpegFixture::writeImage(folder + "成品/p002.jpg", blue));
        QImage yellow(90, 60, QImage::Format_RGB32);
        yellow.fill(Qt::yellow);
        QVERIFY(QDir().mkpath(folder + "成品缩略图2250"));
        QVERIFY(JpegFixture::writeImage(folder + "成品缩略图2250/p002.jpg", yellow));  // the first of its three
        const QByteArray placed2250 = FileFixture::read(folder + "成品缩略图2250/p002.jpg");
        ImportOrderModel *a = makeOrder("A1", m_dir.filePath("missing/"), folder);
        ImportWindow w;
        w.add({a});
        QCOMPARE(w.table()->item(0, 3)->text(), QStringLiteral("已导入(3)"));

        SimulatedShare::Scope share(m_dir.filePath("missing"));
        QSignalSpy written(w.loader(), &ImportedPhotoLoader::thumbnailsWritten);
        QList<QStringList> shownWithout;
        connect(w.loader(), &ImportedPhotoLoader::listed, w.loader(),
                [&](const ImportedPhotos::Listing &listing) { shownWithout << listing.withoutThumbnail; });
        w.clickRow(0);
        QVERIFY(w.importedViewLoaded());
        QCOMPARE(shownWithout, QList<QStringList>{(QStringList{"p001.jpg", "p002.jpg"})});
        QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        QCOMPARE(w.importedNames(), (QStringList{"p000.jpg", "p001.jpg", "p002.jpg"}));
        QVERIFY(near(iconColour(w.importedView()->item(0)), Qt::red));
        QVERIFY(near(iconColour(w.importedView()->item(2)), Qt::blue));
        // Upright: the pattern's bottom-left quarter (green) comes to the top left.
        const QImage turned = w.importedView()->item(1)->icon().pixmap(100, 100).toImage();
        QVERIFY(near(turned.pixel(30, 25), Qt::green));
        QVERIFY(near(turned.pixel(70, 25), Qt::red));
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.at(0).at(0).toStringList(), QStringList());

        const QSize upright(1200, 1600);
        QCOMPARE(QImage(folder + "成品缩略图2250/p001.jpg").size(), PhotoThumbnails::chainSizes(upright).size2250);
        QCOMPARE(QImage(folder + "成品缩略图/p001.jpg").size(), PhotoThumbnails::chainSizes(upright).size1000);
        const QImage small(folder + "成品缩略图100/p001.jpg");
        QCOMPARE(small.size(), PhotoThumbnails::chainSizes(upright).size200);
        QCOMPARE(JpegFixture::quarterColour(small, 0), JpegFixture::Green);
        QCOMPARE(FileFixture::read(folder + "成品缩略图2250/p002.jpg"), placed2250);
        QVERIFY(near(QImage(folder + "成品缩略图100/p002.jpg").pixel(10, 10), Qt::blue));
        QVERIFY(near(QImage(folder + "成品缩略图/p002.jpg").pixel(10, 10), Qt::blue));

        // Shown again, the photos come with their thumbnails; nothing is left to write.
        SimulatedShare::resetCounts();
        w.clickRow(0);
        QVERIFY(w.importedViewLoaded());
        QCOMPARE(w.importedView()->count(), 3);
        QCOMPARE(shownWithout.last(), QStringList());
        QCOMPARE(written.count(), 1);
        QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        delete a;
    }

    // At the end of a run the order is shown again twice, once when it is
    // imported and once when the run ends, after the box that says so: its
    // new photos are read once.
    void runEndReadsThePhotosOnce()
    {
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        const QString server = m_dir.filePath("run/server/");
        QVERIFY(QDir().mkpath(server) && QDir().mkpath(server + "bak/"));
        QStringList photos;
        for (int i = 0; i < 3; ++i) {
            photos << m_dir.filePath(QStringLiteral("run/card/IMG_%1.jpg").arg(i));
            QVERIFY(QDir().mkpath(m_dir.filePath("run/card")));
            QVERIFY(JpegFixture::write(photos.last(), QSize(64, 48)));
        }
        ImportOrderModel *a = makeOrder("A1", server, QString());
        ImportWindow w;
        w.dlg->findChild<QAbstractButton *>(QStringLiteral("typeRadio0"))->click();
        w.add({a});
        a->setFileListOfType(ImportKind::Photos, photos);
        w.clickRow(0);
        QVERIFY(w.importedViewLoaded());
        const int loads = w.loader()->loads();
        // The user reads the closing box while the pictures come in.
        ImportedPhotoLoader *loader = w.loader();
        QStringList boxes;
        bool picturesInMeanwhile = false;
        AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
            boxes << call.title;
            picturesInMeanwhile = QTest::qWaitFor([&] { return !loader->isBusy(); }, 10000);
            AppMessageBox::Answer ok;
            ok.button = QMessageBox::Ok;
            return ok;
        });
        w.dlg->findChild<QPushButton *>(QStringLiteral("importAllOrdersBtn"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 20000);
        AppMessageBox::setResponder(nullptr);
        QCOMPARE(boxes, QStringList{QStringLiteral("导入完成")});
        QVERIFY(picturesInMeanwhile);
        QVERIFY(w.importedViewLoaded());
        QCOMPARE(w.importedView()->count(), 3);
        QCOMPARE(w.loader()->loads(), loads + 1);
        for (int i = 0; i < 3; ++i)
            QVERIFY(!w.importedView()->item(i)->icon().isNull());
        delete a;
    }

    // "删除选中照片" asks first, naming how many photos and which, with "否"
    // as the default. After "是" the photos go with their thumbnails, and
    // the view, the order's count and its row show the folder as it is now;
    // after "否" nothing changes.
    void deletionAsksAndRecounts_data()
    {
        QTest::addColumn<bool>("agree");
        QTest::newRow("是") << true;
        QTest::newRow("否") << false;
    }
    void deletionAsksAndRecounts()
    {
        QFETCH(bool, agree);
        ImportOrderModel *a = orderWith(QStringLiteral("delete-%1").arg(agree), 5, Qt::red);
        const QString folder = a->getCurOrderPath();
        ImportWindow w;
        w.add({a});
        QCOMPARE(w.table()->item(0, 3)->text(), QStringLiteral("已导入(5)"));
        w.clickRow(0);
        QVERIFY(w.importedViewLoaded());
        QCOMPARE(w.importedView()->count(), 5);
        w.importedView()->item(1)->setSelected(true);
        WriteWatch watch;
        AppMessageBox::clearCalls();
        AppMessageBox::setResponder([agree](const AppMessageBox::Call &) {
            AppMessageBox::Answer answer;
            answer.button = agree ? QMessageBox::Yes : QMessageBox::No;
            return answer;
        });
        QVERIFY(QMetaObject::invokeMethod(w.dlg, "deleteImportedImgSlot"));
        AppMessageBox::setResponder(nullptr);
        QCOMPARE(AppMessageBox::calls().size(), 1);
        const AppMessageBox::Call question = AppMessageBox::lastCall();
        QCOMPARE(question.title, QStringLiteral("删除照片"));
        QVERIFY2(question.text.startsWith(QStringLiteral("确定要删除选中的1张照片吗？\n\np001.jpg\n\n")),
                 qPrintable(question.text));
        QCOMPARE(question.defaultButton, QMessageBox::No);
        QCOMPARE(question.parent.data(), static_cast<QWidget *>(w.dlg));
        // The photos go on the window's file pool; the row counts them when they are gone.
        QTRY_COMPARE(w.table()->item(0, 3)->text(), agree ? QStringLiteral("已导入(4)") : QStringLiteral("已导入(5)"));
        for (const char *sub : {"成品/", "成品缩略图/", "成品缩略图100/"})
            QCOMPARE(QFile::exists(folder + sub + "p001.jpg"), !agree);
        QTRY_VERIFY(w.importedViewLoaded());
        QTRY_COMPARE(w.importedView()->count(), agree ? 4 : 5);
        QCOMPARE(watch.written().isEmpty(), !agree);
        QVERIFY2(watch.onWindowThread().isEmpty(), qPrintable(watch.onWindowThread().join('\n')));
        QCOMPARE(int(a->selectedCountOfType(ImportKind::Finished)), agree ? 4 : 5);
        delete a;
    }

    // A type switch shows the current order's picks and photos of the new
    // type at once (or nothing), never those of the type before beside a
    // row that reads "未选"; switching back shows the first type's again.
    void typeSwitchShowsTheNewType()
    {
        ImportOrderModel *a = orderWith(QStringLiteral("type-switch"), 3, Qt::blue);
        const QString folder = a->getCurOrderPath();
        for (const char *sub : {"照片/", "thumbnail/", "thumbnail100/"})
            QVERIFY(FileFixture::write(folder + sub + "shot.jpg", "shot"));
        a->setFileListOfType(ImportKind::Finished, {m_dir.filePath("card/x.jpg"), m_dir.filePath("card/y.jpg")});
        ImportWindow w;
        w.add({a});
        auto *chosen = w.dlg->findChild<QTableWidget *>(QStringLiteral("selectImgTableWgt"));
        auto pickLabel = [&w] { return w.table()->cellWidget(0, 4)->findChild<QLabel *>()->text(); };
        w.clickRow(0);  // the window opens on finished photos
        QVERIFY(w.importedViewLoaded());
        QCOMPARE(w.importedNames(), (QStringList{"p000.jpg", "p001.jpg", "p002.jpg"}));
        QCOMPARE(chosen->rowCount(), 2);

        w.dlg->findChild<QAbstractButton *>(QStringLiteral("typeRadio0"))->click();
        QCOMPARE(pickLabel(), QStringLiteral("未选"));
        QCOMPARE(w.importedView()->count(), 0);  // before the new listing is in
        QCOMPARE(chosen->rowCount(), 0);
        QVERIFY(w.importedViewLoaded());
        QCOMPARE(w.importedNames(), QStringList{"shot.jpg"});

        w.dlg->findChild<QAbstractButton *>(QStringLiteral("typeRadio1"))->click();
        QCOMPARE(chosen->rowCount(), 2);
        QCOMPARE(chosen->item(0, 0)->text(), QStringLiteral("x.jpg"));
        QVERIFY(w.importedViewLoaded());
        QCOMPARE(w.importedNames(), (QStringList{"p000.jpg", "p001.jpg", "p002.jpg"}));
        delete a;
    }

    // "删除选中照片" removes the photos the view shows and the question
    // names, not same-named files of another type: after a switch to
    // "导入原片" the photo as shot goes, and the finished photo of that name
    // stays.
    void deletionRemovesThePhotosShown()
    {
        ImportOrderModel *a = orderWith(QStringLiteral("delete-shown"), 3, Qt::blue);
        const QString folder = a->getCurOrderPath();
        for (const char *sub : {"照片/", "thumbnail/", "thumbnail100/"})
            QVERIFY(FileFixture::write(folder + sub + "p001.jpg", "shot"));
        ImportWindow w;
        w.add({a});
        w.clickRow(0);  // the window opens on finished photos
        QVERIFY(w.importedViewLoaded());
        QCOMPARE(w.importedNames(), (QStringList{"p000.jpg", "p001.jpg", "p002.jpg"}));
        w.dlg->findChild<QAbstractButton *>(QStringLiteral("typeRadio0"))->click();
        QVERIFY(w.importedViewLoaded());
        QCOMPARE(w.importedNames(), QStringList{"p001.jpg"});
        w.importedView()->item(0)->setSelected(true);
        AppMessageBox::setResponder([](const AppMessageBox::Call &) {
            AppMessageBox::Answer answer;
            answer.button = QMessageBox::Yes;
            return answer;
        });
        QVERIFY(QMetaObject::invokeMethod(w.dlg, "deleteImportedImgSlot"));
        AppMessageBox::setResponder(nullptr);
        QTRY_COMPARE(int(a->selectedCountOfType(ImportKind::Photos)), 0);
        for (const char *sub : {"照片/", "thumbnail/", "thumbnail100/"})
            QVERIFY2(!QFile::exists(folder + sub + "p001.jpg"), sub);
        for (const char *sub : {"成品/", "成品缩略图/", "成品缩略图100/"})
            QVERIFY2(QFile::exists(folder + sub + "p001.jpg"), sub);
        QTRY_VERIFY(w.importedViewLoaded());
        QTRY_COMPARE(w.importedView()->count(), 0);
        delete a;
    }

    // A photo store's files in the making are no photos of the order: their
    // leading dot hides nothing on Windows, and jpegtran's output beside one
    // ends in ".jpg". Listed as Windows lists them, they are neither shown
    // (nor so deleted) nor counted; the view and the count list so here.
    void storeTemporariesAreNoPhotos_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("turned beside a temporary") << ".storing-1700000000-00000000000a11ce.part.rotz.jpg";
        QTest::newRow("turned beside an earlier version's temporary") << ".storing-00000000000a11ce.part.rotz.jpg";
    }
    void storeTemporariesAreNoPhotos()
    {
        QFETCH(QString, name);
        const QString folder = m_dir.filePath(QStringLiteral("temporaries-%1/A1-1/").arg(QTest::currentDataTag()));
        fillOrder(folder, 2, Qt::red);
        QVERIFY(FileFixture::write(folder + "成品/" + name, "in the making"));
        const QStringList photos{"p000.jpg", "p001.jpg"};
        QStringList listed;
        const QFileInfoList asOnWindows =
            OrderFolderTree::countedEntries(folder + "成品/", OrderFolderTree::photoNameFilters(), QDir::Hidden);
        for (const QFileInfo &entry : asOnWindows)
            listed << entry.fileName();
        QCOMPARE(listed, photos);
        QCOMPARE(ImportedPhotos::list(folder, ImportKind::Finished).paths.size(), 2);
        QCOMPARE(ImportCounts::selected(folder, ImportKind::Finished), 2);
    }

    // Kept to files, a listing tells them by what it read (a look at each
    // entry is a round trip on a share): a folder under a photo's name is
    // none, a link to a photo is one.
    void filesOnlyAreToldByTheListing()
    {
        const QString folder = m_dir.filePath(QStringLiteral("files-only/A1-1/"));
        fillOrder(folder, 2, Qt::red);
        QVERIFY(QDir().mkpath(folder + "成品/d.jpg"));
        QVERIFY(QFile::link(folder + "成品/p000.jpg", folder + "成品/l.jpg"));
        QStringList listed;
        for (const QFileInfo &entry : OrderFolderTree::countedEntries(folder + "成品/", {}, QDir::Files))
            listed << entry.fileName();
        QCOMPARE(listed, QStringList({"l.jpg", "p000.jpg", "p001.jpg"}));
        QCOMPARE(OrderFolderTree::countedEntries(folder + "成品/", {}).size(), 4);
    }

    // "重新导片" empties the view while its pictures are being read: no more
    // of them are read, and the view stays empty.
    void reImportStopsReading()
    {
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        ImportOrderModel *a = orderWith("reimport", 100, Qt::red, QSize(1600, 1200));
        ImportWindow w;
        w.add({a});
        w.loader()->pool()->setMaxThreadCount(1);
        w.clickRow(0);
        QVERIFY(QTest::qWaitFor([&w] { return w.importedView()->count() == 100; }, 10000));
        QVERIFY(w.loader()->isBusy());
        AppMessageBox::setResponder([](const AppMessageBox::Call &) {
            AppMessageBox::Answer yes;
            yes.button = QMessageBox::Yes;
            return yes;
        });
        w.dlg->findChild<QPushButton *>(QStringLiteral("reImportBtn"))->click();
        AppMessageBox::setResponder(nullptr);
        QCOMPARE(w.importedView()->count(), 0);
        QVERIFY(!w.loader()->isBusy());
        QVERIFY(TestEnv::workersDone(w.loader()->pool()));
        QCOMPARE(w.importedView()->count(), 0);
        delete a;
    }

    // Closing the window while its pictures are being read: the worker in
    // progress finishes, the queued ones are dropped, and nothing reaches
    // the window once it is gone.
    void closingWhileLoading()
    {
        ImportOrderModel *a = orderWith("closing", 100, Qt::red, QSize(1600, 1200));  // read one by one, they take a while
        auto *dlg = new importOrdersPhotoDlg(nullptr, shop(), session());  // deletes itself when closed
        QPointer<importOrdersPhotoDlg> guard(dlg);
        QVERIFY(QMetaObject::invokeMethod(dlg, "getNewOrderSlot", Q_ARG(QList<ImportOrderModel *>, {a})));
        QTRY_VERIFY(!dlg->isWaitingOnShare());
        auto *loader = dlg->findChild<ImportedPhotoLoader *>();
        loader->pool()->setMaxThreadCount(1);
        dlg->show();
        emit dlg->findChild<QTableWidget *>(QStringLiteral("ordersTableWgt"))->cellClicked(0, 0);
        auto *view = dlg->findChild<QListWidget *>(QStringLiteral("importedImgLstWgt"));
        QVERIFY(QTest::qWaitFor([view] { return view->count() == 100; }, 10000));
        QVERIFY(loader->isBusy());
        QVERIFY(dlg->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        // The loader cut its relay as it went, without waiting for the
        // worker in progress: a picture it still posts lands nowhere.
        QCoreApplication::sendPostedEvents();
        delete a;
    }
};

QTEST_MAIN(TestImportedPhotoView)
#include "tst_importedphotoview.moc"
