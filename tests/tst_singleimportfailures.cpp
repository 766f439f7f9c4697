// The single-order import window when things go wrong, against the stand-in
// back end: a folder lookup that fails, photo roots it must not use, photos
// that cannot be stored, a folder whose count cannot be read, and the
// window closed in the middle of a run.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "childwidget.h"
#include "filefixture.h"
#include "importphototoserver.h"
#include "jpegfixture.h"
#include "logcapture.h"
#include "owedreport.h"
#include "importwindowtest.h"
#include "jobtracker.h"
#include "samplejpeg.h"
#include "signin.h"
#include "simulatedshare.h"
#include "singleimportfixture.h"
#include "singleimportorderpanel.h"
#include "testcontext.h"
#include "testenv.h"
#include "writewatch.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace SingleImportFixture;

namespace {

// Read-only folders for one test; writable again when it ends, however it ends.
struct ReadOnlyFolders
{
    QStringList folders;
    bool add(const QString &folder)
    {
        if (!FileFixture::setFolderReadOnly(folder, true))
            return false;
        folders << folder;
        return true;
    }
    ~ReadOnlyFolders()
    {
        for (const QString &folder : qAsConst(folders))
            FileFixture::setFolderReadOnly(folder, false);
    }
};

// A camera photo big enough that storing it takes a while.
QByteArray bigPhoto(int second)
{
    return SampleJpeg::encode(JpegFixture::pattern(QSize(1800, 1200)), 1, QDateTime({2023, 5, 7}, {10, 1, second}));
}

} // namespace

class TstSingleImportFailures : public SingleImportTest
{
    Q_OBJECT

    // A window on an order folder with one photo, the kind chosen and the
    // given photos picked.
    ImportPhotoToServer *windowWithPicks(const QByteArray &kindButton, const QStringList &sources)
    {
        const QString server = m_case + "o/";
        if (!makeOrder(server, m_case + "bak/", 1))
            return nullptr;
        (*m_backend)->setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        ImportPhotoToServer *w = openWindow();
        if (!lookupDone(w) || (kindButton != "importPic2" && !chooseKind(w, kindButton)))
            return nullptr;
        pickFiles(w, sources);
        return w;
    }

private slots:
    // A lookup that fails says why, hides the loading label and gives the
    // kind buttons back; choosing the kind again looks again.
    void lookupFailure_data()
    {
        QTest::addColumn<QString>("refusal");  // a refusal of the fixture, or "no server"
        QTest::addColumn<QByteArray>("kindButton");
        QTest::addColumn<QString>("box");
        QTest::newRow("refused") << "code 0" << QByteArray("importPic2") << "警告/错误代码：0";
        QTest::newRow("numeric code") << "numeric 1" << QByteArray("importPic2") << "警告/错误代码：";
        QTest::newRow("no code") << "no code" << QByteArray("importPic1") << "警告/错误代码：";
        QTest::newRow("not JSON") << "html" << QByteArray("importPic2") << "警告/数据格式错误";
        QTest::newRow("JSON array") << "array" << QByteArray("importPic1") << "警告/数据格式错误";
        QTest::newRow("HTTP 404") << "404" << QByteArray("importPic2") << "警告/网络请求错误\n404 服务器上没有这个地址";
        QTest::newRow("HTTP 500") << "500" << QByteArray("importPic3") << "警告/网络请求错误\n500 服务器内部错误";
        QTest::newRow("connection dropped") << "closed" << QByteArray("importPic2") << "警告/网络请求错误\n服务器没有应答就关闭了连接";
        QTest::newRow("connection refused") << "no server" << QByteArray("importPic1") << "警告/网络请求错误\n连接被拒绝：服务器没有运行或不接受连接";
    }
    void lookupFailure()
    {
        QFETCH(QString, refusal);
        QFETCH(QByteArray, kindButton);
        QFETCH(QString, box);
        // With no server the window's back end is a port nobody listens on,
        // until a stand-in starts there.
        Session session = TestContext::session();
        BackendServer late;
        quint16 port = 0;
        if (refusal == "no server") {
            port = BackendServer::unusedPort();
            session.actions = BackendActions::forHost(QStringLiteral("http://127.0.0.1:%1").arg(port));
        } else {
            (*m_backend)->setReply("get_order_path", BackendFixture::refusal(refusal, "x"));
        }
        ImportPhotoToServer *w = openWindow(session);
        QVERIFY(lookupDone(w));
        if (kindButton != "importPic2") {
            AppMessageBox::clearCalls();
            QVERIFY(chooseKind(w, kindButton));
        }
        QCOMPARE(boxTexts(), QStringList{box});
        QVERIFY(!w->loadingLabel->isVisible());
        const QStringList idle{"导入照片", "导入成品", "导入设计"};
        for (int i = 0; i < idle.size(); ++i) {
            QPushButton *kind = button(w, QByteArray("importPic" + QByteArray::number(i + 1)).constData());
            QCOMPARE(kind->text(), idle.at(i));
            QVERIFY(kind->isEnabled());
        }
        QVERIFY(!button(w, "importButton")->isEnabled());

        // The back end answers now: the same kind, chosen again, looks again.
        if (port)
            QVERIFY(late.listen(port));
        BackendServer &backend = port ? late : m_backend->server();
        const QString server = m_case + "o/";
        QVERIFY(makeOrder(server, m_case + "bak/", 1));
        backend.setReply("get_order_path", orderPathReply(server, m_case + "bak/"));
        const int lookups = backend.requests("get_order_path").size();
        QVERIFY(chooseKind(w, kindButton));
        QCOMPARE(backend.requests("get_order_path").size(), lookups + 1);
        QCOMPARE(w->orderPath, server);
        QVERIFY(button(w, "selectButton")->isVisible());
        QCOMPARE(boxTexts(), QStringList{box});
    }

    // Photo roots that are missing, empty, no text or relative would put the
    // order into the program's working folder: the box names the root,
    // nothing is made and nothing is reported. The same for a backup root
    // that cannot be made: no order folder is made on the server either.
    void unusableRoots_data()
    {
        QTest::addColumn<QJsonValue>("picpath");     // "{case}" stands for this case's folder
        QTest::addColumn<QJsonValue>("bakpicpath");
        QTest::addColumn<QString>("box");
        const QJsonValue server("{case}server/");
        const QJsonValue backup("{case}backup/");
        const QJsonValue missing(QJsonValue::Undefined);
        const QString serverBox = "警告/服务器路径错误";
        const QString backupBox = "警告/备份服务器路径错误。";
        QTest::newRow("picpath missing") << missing << backup << serverBox;
        QTest::newRow("picpath empty") << QJsonValue("") << backup << serverBox;
        QTest::newRow("picpath null") << QJsonValue(QJsonValue::Null) << backup << serverBox;
        QTest::newRow("picpath number") << QJsonValue(7) << backup << serverBox;
        QTest::newRow("picpath relative") << QJsonValue("photos/") << backup << serverBox;
        QTest::newRow("bakpicpath missing") << server << missing << backupBox;
        QTest::newRow("bakpicpath empty") << server << QJsonValue("") << backupBox;
        QTest::newRow("bakpicpath relative") << server << QJsonValue("backup-photos\\") << backupBox;
        // Made as one level only: the folder that would hold it is missing.
        QTest::newRow("bakpicpath cannot be made") << server << QJsonValue("{case}missing/backup/") << backupBox;
    }
    void unusableRoots()
    {
        QFETCH(QJsonValue, picpath);
        QFETCH(QJsonValue, bakpicpath);
        QFETCH(QString, box);
        QVERIFY(QDir().mkpath(m_case + "server") && QDir().mkpath(m_case + "backup"));
        QJsonObject roots{{"code", "1"}, {"homepicpath", m_case + "home/"}};
        for (const auto &root : {qMakePair(QStringLiteral("picpath"), picpath), qMakePair(QStringLiteral("bakpicpath"), bakpicpath)}) {
            if (!root.second.isUndefined())
                roots.insert(root.first, root.second.isString() ? QJsonValue(root.second.toString().replace("{case}", m_case))
                                                                : root.second);
        }
        (*m_backend)->setReply("get_order_path", orderPathReply(QString(), QString()));
        (*m_backend)->setReply("get_order_pic_path", BackendServer::Reply::json(roots));
        QVERIFY(FileFixture::write(m_case + "camera/a.jpg", cameraPhoto(1, 5)));
        const QStringList workingFolder = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, "importPic1"));
        pickFiles(w, {m_case + "camera/a.jpg"});
        button(w, "importButton")->click();
        QTRY_COMPARE(boxTexts(), QStringList{box});

        QCOMPARE(button(w, "importButton")->text(), QStringLiteral("导入"));
        QVERIFY(button(w, "importButton")->isEnabled());
        QVERIFY(button(w, "importPic2")->isEnabled());
        QVERIFY(w->orderPath.isEmpty());
        QVERIFY(!w->isRunning());
        QVERIFY(TestEnv::requestsSettled(w));
        QVERIFY((*m_backend)->requests("updatepicpath2").isEmpty());
        QVERIFY((*m_backend)->requests("updatepicpath").isEmpty());
        QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), workingFolder);
        QCOMPARE(FileFixture::tree(m_case + "server/"), QStringList());
        QCOMPARE(FileFixture::tree(m_case + "backup/"), QStringList());
    }

    // Photos that are not stored: the box's title says so and names each
    // with its reason; the back end hears only of what was stored, and of
    // nothing when nothing was; only stored photos get a shooting-time
    // record; the heading counts the photos the folder holds, not those
    // that were not stored.
    void photosNotStored_data()
    {
        QTest::addColumn<QByteArray>("kindButton");
        QTest::addColumn<QString>("readOnly");  // below this case's folder
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("box");
        QTest::newRow("server photo folder read-only")
            << QByteArray("importPic1") << "o/照片" << 0 << "订单已导入照片（1张）"
            << "导片失败/导入前正式库照片：1张\n\n导入后正式库照片：1张\n\n导入前备份库照片：1张\n\n导入后备份库照片：1张    \n"
               "\n2张照片没有导入：\na.jpg（507K1023-hs-002.jpg）：服务器照片目录不可写"
               "\nb.jpg（507K1023-hs-003.jpg）：服务器照片目录不可写";
        QTest::newRow("backup photo folder read-only")
            << QByteArray("importPic1") << "bak/照片" << 0 << "订单已导入照片（1张）"
            << "导片失败/导入前正式库照片：1张\n\n导入后正式库照片：1张\n\n导入前备份库照片：1张\n\n导入后备份库照片：1张    \n"
               "\n2张照片没有导入：\na.jpg（507K1023-hs-002.jpg）：备份目录不可写"
               "\nb.jpg（507K1023-hs-003.jpg）：备份目录不可写";
        QTest::newRow("finished folder read-only")
            << QByteArray("importPic2") << "o/成品" << 0 << "订单已导入成品（0张）"
            << "导片失败/导入前正式库照片：0张\n\n导入后正式库照片：0张    \n"
               "\n2张照片没有导入：\na.jpg：服务器成品目录不可写\nb.jpg：服务器成品目录不可写";
        QTest::newRow("picked file gone")
            << QByteArray("importPic1") << "" << 1 << "订单已导入照片（2张）"
            << "部分照片导入失败/导入前正式库照片：1张\n\n导入后正式库照片：2张\n\n导入前备份库照片：1张\n\n导入后备份库照片：2张    \n"
               "\n1张照片没有导入：\nb.jpg（507K1023-hs-003.jpg）：文件不存在";
    }
    void photosNotStored()
    {
        QFETCH(QByteArray, kindButton);
        QFETCH(QString, readOnly);
        QFETCH(int, stored);
        QFETCH(QString, heading);
        QFETCH(QString, box);
        const QStringList sources{m_case + "camera/a.jpg", m_case + "camera/b.jpg"};
        for (int i = 0; i < sources.size(); ++i)
            QVERIFY(FileFixture::write(sources.at(i), cameraPhoto(1, 30 + i)));
        ImportPhotoToServer *w = windowWithPicks(kindButton, sources);
        QVERIFY(w);
        ReadOnlyFolders guard;
        if (readOnly.isEmpty())
            QVERIFY(QFile::remove(sources.at(1)));
        else if (!guard.add(m_case + readOnly))
            QSKIP("no folder can be made read-only here");
        button(w, "importButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(AppMessageBox::calls().size(), 1, 30000);
        QCOMPARE(boxTexts(), QStringList{box});
        QCOMPARE(w->run()->end(), JobEnd::Failed);
        QCOMPARE(button(w, "importButton")->text(), QStringLiteral("导入"));
        QVERIFY(button(w, "importPic3")->isEnabled());

        if (stored == 0) {
            QVERIFY(!w->isRunning());
            QVERIFY(TestEnv::requestsSettled(w));
            QVERIFY((*m_backend)->requests("updatepicpath").isEmpty());
        } else {
            QVERIFY(m_backend->waitForRequests("updatepicpath"));
            const BackendServer::Request report = m_backend->lastRequest("updatepicpath");
            QCOMPARE(report.form.value("picnumber"), QString::number(stored));
            QCOMPARE(report.form.value("picbaknumber"), QString::number(stored));
        }
        const QString records = QString::fromLocal8Bit(FileFixture::read(m_case + "o/ImageTime.txt"));
        QCOMPARE(records, stored ? QStringLiteral("507K1023-hs-002>23:05:07 10:00:30|") : QString());
        QTRY_COMPARE(child<QLabel>(w, "label_4")->text(), heading);
        QVERIFY(lookupDone(w));
        QTRY_COMPARE(w->photoList->count(), w->orderPanel()->photoCount());
    }

    // A report the back end does not take, at the start of the run or at
    // its end: the run goes on, and its one box says that the photos are in
    // the order but the back end has no record of them, and why; no other
    // box comes. Once the back end takes the reports again, the next run
    // ends as any other.
    void reportNotTaken_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("refusal");  // a refusal of the fixture
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("said");     // what the box says of the report
        // No answer came: the back end may have taken the report, and the
        // box says so, not that it has no record.
        const QString noAnswer = QStringLiteral("照片已导入，后台没有答复：\n%1\n后台可能已经记录，也可能没有");
        const QString countKept = QStringLiteral("；导入数量下次登录或导入时再提交。");
        const QString refused = QStringLiteral("照片已导入，但后台没有记录：\n%1");
        QString line = "提交导入数量失败：服务器没有应答就关闭了连接";
        QTest::newRow("counts: connection dropped")
            << "updatepicpath" << "closed" << line << "后台没有答复" << noAnswer.arg(line) + countKept;
        line = "提交导入数量失败：500 服务器内部错误";
        QTest::newRow("counts: HTTP 500") << "updatepicpath" << "500" << line << "后台没有答复"
                                          << noAnswer.arg(line) + countKept;
        line = "提交导入数量失败：错误代码：0，订单不存在";
        QTest::newRow("counts: refused") << "updatepicpath" << "code 0" << line << "后台没有记录" << refused.arg(line);
        line = "提交导入数量失败：后台回复无法识别";
        QTest::newRow("counts: not JSON") << "updatepicpath" << "html" << line << "后台没有答复"
                                          << noAnswer.arg(line) + countKept;
        line = "提交订单路径失败：错误代码：0，订单不存在";
        QTest::newRow("folder: refused") << "updatepicpath2" << "code 0" << line << "后台没有记录" << refused.arg(line);
        line = "提交订单路径失败：服务器没有应答就关闭了连接";
        QTest::newRow("folder: connection dropped")
            << "updatepicpath2" << "closed" << line << "后台没有答复" << noAnswer.arg(line) + QStringLiteral("。");
    }
    void reportNotTaken()
    {
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        QFETCH(QString, title);
        QFETCH(QString, said);
        const QStringList sources{m_case + "camera/a.jpg", m_case + "camera/b.jpg"};
        for (int i = 0; i < sources.size(); ++i)
            QVERIFY(FileFixture::write(sources.at(i), cameraPhoto(1, 50 + i)));
        (*m_backend)->setReply(action, BackendFixture::refusal(refusal, QStringLiteral("订单不存在")));
        ImportPhotoToServer *w = windowWithPicks("importPic1", {sources.first()});
        QVERIFY(w);
        button(w, "importButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(AppMessageBox::calls().size(), 1, 30000);
        QCOMPARE(boxTexts(),
                 QStringList{title + "/导入前正式库照片：1张\n\n导入后正式库照片：2张\n\n导入前备份库照片：1张\n\n"
                             "导入后备份库照片：2张    \n\n" + said});
        QCOMPARE(AppMessageBox::lastCall().icon, QMessageBox::Warning);
        QCOMPARE(w->run()->end(), JobEnd::Failed);
        // (A dropped connection makes the network layer send the request once more.)
        const int reports = (*m_backend)->requests("updatepicpath").size();
        QVERIFY(reports >= 1);
        QCOMPARE(m_backend->lastRequest("updatepicpath").form.value("picnumber"), QStringLiteral("1"));
        QCOMPARE(button(w, "importButton")->text(), QStringLiteral("导入"));
        QVERIFY(button(w, "importPic2")->isEnabled());

        // The next run's report goes, and beside it the count the back end
        // did not take, kept meanwhile: the photo the first run stored.
        (*m_backend)->setReply(action, accepted());
        AppMessageBox::clearCalls();
        pickFiles(w, {sources.at(1)});
        button(w, "importButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(AppMessageBox::calls().size(), 1, 30000);
        QCOMPARE(boxTexts(),
                 QStringList{"导片成功!/导入前正式库照片：2张\n\n导入后正式库照片：3张\n\n导入前备份库照片：2张\n\n"
                             "导入后备份库照片：3张    \n"});
        QCOMPARE(w->run()->end(), JobEnd::Done);
        const int owed = action == QLatin1String("updatepicpath") ? 1 : 0;
        const QList<BackendServer::Request> requests = (*m_backend)->requests("updatepicpath");
        QCOMPARE(requests.size(), reports + 1 + owed);
        for (int i = reports; i < requests.size(); ++i) {
            QCOMPARE(requests.at(i).form.value("picnumber"), QStringLiteral("1"));
            QCOMPARE(requests.at(i).form.value("picbaknumber"), QStringLiteral("1"));
        }
        QVERIFY(QDir(OwedReport::folder()).entryList(QDir::Files).isEmpty());
    }

    // The order's photo folder cannot be read to its end (its listing
    // breaks off after one photo): the run stores the photo, but its count
    // is not known, so no count goes, never that of a listing cut short;
    // the end box says the counts could not be read and names the folder
    // and that the count goes later, kept whole. A sign-in once the folder
    // can be read sends the photo the run added.
    void aCountThatCannotBeReadSendsNothing()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        const QString source = m_case + "camera/a.jpg";
        QVERIFY(FileFixture::write(source, cameraPhoto(1, 50)));
        ImportPhotoToServer *w = windowWithPicks("importPic1", {source});
        QVERIFY(w);
        const QString folder = m_case + "o/照片";
        SimulatedShare::failListings(folder, 1);
        button(w, "importButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(AppMessageBox::calls().size(), 1, 30000);
        SimulatedShare::clearFaults();
        QCOMPARE(boxTexts(),
                 QStringList{"后台没有记录/导入前正式库照片：无法读取\n\n导入后正式库照片：无法读取\n\n"
                             "导入前备份库照片：无法读取\n\n导入后备份库照片：无法读取    \n\n"
                             "照片已导入，但后台没有记录：\n导入数量无法统计，没有提交：服务器文件夹无法读取："
                             + folder + "（已保存在本机，下次登录或导入时再提交）"});
        QCOMPARE(w->run()->end(), JobEnd::Failed);
        QCOMPARE(ImportWindowTesting::filesIn(folder).size(), 2);
        QVERIFY((*m_backend)->requests("updatepicpath").isEmpty());

        w->close();
        QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 30000);
        QVERIFY(SignIn::intoShop(*m_backend, shop(), TestContext::session()));
        QVERIFY(TestEnv::requestsSettled());
        const QList<BackendServer::Request> requests = (*m_backend)->requests("updatepicpath");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().form.value("picnumber"), QStringLiteral("1"));
        QCOMPARE(requests.first().form.value("picbaknumber"), QStringLiteral("1"));
        QVERIFY(QDir(OwedReport::folder()).entryList(QDir::Files).isEmpty());
    }

    // What the run will owe the back end cannot be kept in the state folder
    // (a file stands where its folder would be): a box over the window and
    // the log name the record as the photo is stored; the run goes on to
    // its end box, and the back end gets its count as always.
    void countNotKept()
    {
        QFile blocker(OwedReport::folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString source = m_case + "camera/a.jpg";
        QVERIFY(FileFixture::write(source, cameraPhoto(1, 50)));
        ImportPhotoToServer *w = windowWithPicks("importPic1", {source});
        QVERIFY(w);
        LogCapture::start();
        button(w, "importButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(AppMessageBox::calls().size(), 2, 30000);
        LogCapture::stop();
        QVERIFY(QFile::remove(OwedReport::folder()));
        const QList<AppMessageBox::Call> boxes = AppMessageBox::calls();
        QCOMPARE(boxes.at(0).title, QStringLiteral("警告"));
        QVERIFY2(boxes.at(0).text.startsWith(QStringLiteral("导入数量无法保存到本机：") + OwedReport::folder() + '/'),
                 qPrintable(boxes.at(0).text));
        QVERIFY2(boxes.at(0).text.contains(QStringLiteral("（所在文件夹不存在）\n导片继续；")),
                 qPrintable(boxes.at(0).text));
        QCOMPARE(boxes.at(1).title, QStringLiteral("导片成功!"));
        QVERIFY(!LogCapture::linesHolding(QStringLiteral("the count owed to the back end is not kept")).isEmpty());
        QCOMPARE(m_backend->lastRequest("updatepicpath").form.value("picnumber"), QStringLiteral("1"));
    }

    // Closing the window during a run asks first ("否" is the default); "否"
    // lets the run go on to its box and report. After "是" the photos in
    // work finish, the queued ones are dropped, every stored photo keeps its
    // record, and the back end is told exactly what was stored; the global
    // pool's work of other tools is neither dropped nor waited for. A run that
    // ends while the question is open shows its box only when the window stays.
    // A window deleted without being closed asks nothing and stops its run as
    // "是" does, without a word of its destructor.
    void closeDuringRun_data()
    {
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("endWhileAsking");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("是") << true << false << false;
        QTest::newRow("否") << false << false << false;
        QTest::newRow("是, the run ends meanwhile") << true << true << false;
        QTest::newRow("否, the run ends meanwhile") << false << true << false;
        QTest::newRow("deleted without being closed") << true << false << true;
    }
    void closeDuringRun()
    {
        QFETCH(bool, close);
        QFETCH(bool, endWhileAsking);
        QFETCH(bool, deleted);
        // Held by the pool's work too: a check that fails returns while it
        // may still run.
        const auto release = std::make_shared<QSemaphore>();
        const auto done = std::make_shared<std::atomic<int>>(0);
        QThreadPool::globalInstance()->start([release, done] { release->acquire(); ++*done; });
        QThreadPool::globalInstance()->start([done] { ++*done; });
        struct Release
        {
            QSemaphore &s;
            ~Release() { s.release(); }
        } releaseAtEnd{*release};

        QStringList sources;
        for (int i = 0; i < 6; ++i) {
            sources << m_case + QStringLiteral("camera/%1.jpg").arg(i);
            QVERIFY(FileFixture::write(sources.last(), bigPhoto(i)));
        }
        ImportPhotoToServer *w = windowWithPicks("importPic1", sources);
        QVERIFY(w);
        w->run()->photoPool()->setMaxThreadCount(1);
        WriteWatch watch;
        AppMessageBox::Call question;
        int inWorkWhenAsked = -1;
        bool endedWhileAsking = false;
        AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
            if (call.buttons != (QMessageBox::Yes | QMessageBox::No))
                return AppMessageBox::Answer{QMessageBox::Yes};
            question = call;
            inWorkWhenAsked = w->run()->done();
            if (endWhileAsking)
                endedWhileAsking = QTest::qWaitFor([w] { return w->run()->done() == 6; }, 30000);
            return AppMessageBox::Answer{close ? QMessageBox::Yes : QMessageBox::No};
        });
        button(w, "importButton")->click();
        QTRY_VERIFY(w->run()->done() >= 1);
        QPointer<ImportPhotoToServer> window(w);
        if (deleted) {
            delete w;
        } else {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(question.title, QStringLiteral("警告"));
            QVERIFY(question.text.contains(QStringLiteral("K1023")));
            QCOMPARE(question.defaultButton, QMessageBox::No);
            QVERIFY(inWorkWhenAsked < 6);
        }
        QCOMPARE(endedWhileAsking, endWhileAsking);
        QCOMPARE(!window, close);

        QVERIFY(m_backend->waitForRequests("updatepicpath", 1, 30000));
        const QString server = m_case + "o/";
        const int storedNow = QDir(server + "照片").entryList({"*.jpg"}, QDir::Files).size() - 1;
        const int storedBackup = QDir(m_case + "bak/照片").entryList({"*.jpg"}, QDir::Files).size() - 1;
        if (close && !endWhileAsking)
            QVERIFY(storedNow >= 1 && storedNow < 6);
        else
            QCOMPARE(storedNow, 6);
        const BackendServer::Request report = m_backend->lastRequest("updatepicpath");
        QCOMPARE(report.form.value("picnumber"), QString::number(storedNow));
        QCOMPARE(report.form.value("picbaknumber"), QString::number(storedBackup));
        QCOMPARE(storedBackup, storedNow);
        const QString records = QString::fromLocal8Bit(FileFixture::read(server + "ImageTime.txt"));
        QCOMPARE(records.count('|'), storedNow);
        QVERIFY2(watch.onWindowThread().isEmpty(), qPrintable(watch.onWindowThread().join('\n')));
        // The end box, once the report is answered, only for a window that stays.
        QVERIFY(TestEnv::requestsSettled(window));
        const auto titles = [] {
            QStringList shown;
            for (const AppMessageBox::Call &call : AppMessageBox::calls())
                shown << call.title;
            return shown;
        };
        const QStringList shown = deleted ? QStringList() : close ? QStringList{"警告"} : QStringList{"警告", "导片成功!"};
        QTRY_COMPARE_WITH_TIMEOUT(titles(), shown, 30000);
        QCOMPARE((*m_backend)->requests("updatepicpath").size(), 1);

        QCOMPARE(done->load(), 1);
        release->release();
        QTRY_COMPARE(done->load(), 2);
    }

    // While a run's end is being written (its records wait for a slow
    // server), the window says nothing yet and starts no other run; the box
    // and the report come once the records are written. Closed meanwhile, the
    // window still has the records written and tells the back end what the
    // run stored, without a box.
    void runEndBeingWritten_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("window stays") << false;
        QTest::newRow("window closed") << true;
    }
    void runEndBeingWritten()
    {
        QFETCH(bool, close);
        const QStringList sources{m_case + "camera/a.jpg", m_case + "camera/b.jpg"};
        for (int i = 0; i < sources.size(); ++i)
            QVERIFY(FileFixture::write(sources.at(i), cameraPhoto(1, 20 + i)));
        ImportPhotoToServer *w = windowWithPicks("importPic1", {sources.first()});
        QVERIFY(w);
        QPointer<ImportPhotoToServer> window(w);
        WriteWatch watch;
        watch.hold("ImageTime.txt");
        button(w, "importButton")->click();
        QVERIFY(watch.waitForHeld());
        QVERIFY(TestEnv::requestsSettled(w));
        QVERIFY(AppMessageBox::calls().isEmpty());
        QVERIFY((*m_backend)->requests("updatepicpath").isEmpty());
        if (close) {
            // The write ends as the window closes: the window takes its answer first.
            watch.release();
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!window);
            QVERIFY(m_backend->waitForRequests("updatepicpath", 1, 30000));
            QVERIFY(TestEnv::requestsSettled());
            QVERIFY(AppMessageBox::calls().isEmpty());
        } else {
            pickFiles(w, {sources.at(1)});
            QVERIFY(!button(w, "importButton")->isEnabled());
            QMetaObject::invokeMethod(w, "clickImportPhoto");
            QVERIFY(!w->isRunning());
            QVERIFY(TestEnv::requestsSettled(w));
            QCOMPARE((*m_backend)->requests("updatepicpath2").size(), 1);
            watch.release();
            QTRY_COMPARE_WITH_TIMEOUT(AppMessageBox::calls().size(), 1, 30000);
            QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("导片成功!"));
            QVERIFY(button(w, "importButton")->isEnabled());
        }
        QCOMPARE((*m_backend)->requests("updatepicpath").size(), 1);
        const BackendServer::Request report = m_backend->lastRequest("updatepicpath");
        QCOMPARE(report.form.value("picnumber"), QStringLiteral("1"));
        QCOMPARE(report.form.value("picbaknumber"), QStringLiteral("1"));
        QCOMPARE(QString::fromLocal8Bit(FileFixture::read(m_case + "o/ImageTime.txt")),
                 QStringLiteral("507K1023-hs-002>23:05:07 10:00:20|"));
        QVERIFY2(watch.onWindowThread().isEmpty(), qPrintable(watch.onWindowThread().join('\n')));
    }
};

QTEST_MAIN(TstSingleImportFailures)
#include "tst_singleimportfailures.moc"
