// Imports the back end did not record: the finish report of an order is not
// taken (no answer, an HTTP error, a refusal, a reply that is no JSON
// object). The window tells it once, at the end, for each such order and in
// its row; the next run sends the report again for what the folders hold,
// without storing a file again. And an order the back end was told 0 for by
// "重新导片": its next import reports what its folders hold. A count an
// earlier run still owes goes with the next run that has its order.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "endingwindow.h"
#include "filefixture.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importorderresult.h"
#include "importordersphotodlg.h"
#include "importowedreport.h"
#include "importrun.h"
#include "importrunwords.h"
#include "importreport.h"
#include "importwindow.h"
#include "importwindowtest.h"
#include "job.h"
#include "jobtracker.h"
#include "logcapture.h"
#include "owedreport.h"
#include "signin.h"
#include "testcontext.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

using Studio = ImportFixture::Roots;

// `run` imports three photos into `order` while the back end does not take
// its finish report: true once it has ended with the order unrecorded.
bool importedUnrecorded(ImportRun &run, ImportOrderModel *order, const Studio &s)
{
    order->setFileListOfType(ImportKind::Photos, s.photos("a", 3));
    ImportFixture::start(run, {order}, ImportKind::Photos);
    return QTest::qWaitFor([&run] { return !run.isActive(); }, 30000) && order->isUnrecordedOfType(ImportKind::Photos);
}

using ImportContext::shop;

using ImportWindowTesting::stamped;

// Every file below the roots with its bytes and its modification time: a
// file stored again has a new one.
QMap<QString, QPair<QByteArray, qint64>> everyFile(const Studio &s)
{
    QMap<QString, QPair<QByteArray, qint64>> found;
    for (const QString &root : {s.server, s.backup}) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            found.insert(path, {FileFixture::read(path), QFileInfo(path).lastModified().toMSecsSinceEpoch()});
        }
    }
    return found;
}

// A batch import window of shop() with import type `type` chosen and `orders` in its list.
importOrdersPhotoDlg *windowWith(ImportKind type, const QList<ImportOrderModel *> &orders)
{
    auto *window = new importOrdersPhotoDlg(nullptr, shop(), TestContext::session());
    window->findChild<QAbstractButton *>(QStringLiteral("typeRadio%1").arg(ImportKinds::typeId(type)))->click();
    QMetaObject::invokeMethod(window, "getNewOrderSlot", Q_ARG(QList<ImportOrderModel *>, orders));
    // The orders' roots are checked on a worker.
    if (!QTest::qWaitFor([window] { return !window->isWaitingOnShare(); }, 10000))
        QTest::qFail("the orders' roots were not checked", __FILE__, __LINE__);
    return window;
}

using ImportFixture::refuseFinishReports;

} // namespace

class TstImportUnrecorded : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ImportFixture::initTestCase(); }
    void init() { AppMessageBox::clearCalls(); }
    void cleanup()
    {
        AppMessageBox::setResponder(nullptr);
        ImportFixture::cleanup();
    }

    // Two orders, the first one's finish report not taken: one box, at the
    // end, names it with the reason, and its row says so. "批量导片" again
    // sends its report once, with what its folders hold, and stores nothing.
    void reportNotTakenThenSentAgain_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // No answer came: the back end may have taken the report.
        QTest::addColumn<bool>("unanswered");
        QTest::newRow("no answer") << "closed" << QStringLiteral("服务器没有应答就关闭了连接") << true;
        QTest::newRow("no answer in time") << "unanswered" << QStringLiteral("请求已取消或超时") << true;
        QTest::newRow("HTTP 500") << "500" << QStringLiteral("500 服务器内部错误") << true;
        QTest::newRow("refused") << "code 0" << QStringLiteral("订单已锁定") << false;
        QTest::newRow("refused without a message") << "no code" << QStringLiteral("后台没有接受") << false;
        QTest::newRow("no JSON object") << "html" << QStringLiteral("后台的回复无法识别") << true;
    }
    void reportNotTakenThenSentAgain()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(bool, unanswered);
        QSet<QString> refused{QStringLiteral("id-A1")};
        BackendFixture backend;
        std::unique_ptr<ShortTimeLimit> limit;
        if (kind == QLatin1String("unanswered"))
            limit = std::make_unique<ShortTimeLimit>();
        refuseFinishReports(backend, &refused,
                            BackendFixture::refusal(kind, kind == "no code" ? QString() : QStringLiteral("订单已锁定")));
        Studio s;
        const Session session = TestContext::session();
        std::unique_ptr<ImportOrderModel> a(s.order("A1")), b(s.order("B2"));
        auto *window = windowWith(ImportKind::Photos, {a.get(), b.get()});
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 3));
        b->setFileListOfType(ImportKind::Photos, s.photos("b", 2));
        auto *table = window->findChild<QTableWidget *>(QStringLiteral("ordersTableWgt"));
        auto *importAll = window->findChild<QPushButton *>(QStringLiteral("importAllOrdersBtn"));

        importAll->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 30000);
        // One box, a warning: no network box of its own, and the end names
        // the order. A report without an answer may have been taken: it is
        // not called unrecorded, and nothing advises sending it again.
        QCOMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().icon, QMessageBox::Warning);
        if (unanswered) {
            QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("后台没有答复"));
            QCOMPARE(AppMessageBox::lastCall().text,
                     QStringLiteral("1个订单已经全部导完\n照片已导入，后台没有答复：\nA1-1（%1）\n"
                                    "后台可能已经记录，也可能没有；导入数量下次登录或导入时再提交。")
                         .arg(reason));
            QCOMPARE(table->item(0, 3)->text(), QStringLiteral("已导入(3)，后台没有答复"));
        } else {
            QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("后台没有记录"));
            QCOMPARE(AppMessageBox::lastCall().text,
                     QStringLiteral("1个订单已经全部导完\n照片已导入，但后台没有记录：\nA1-1（%1）\n"
                                    "再按“批量导片”可以重新提交这些订单的记录，照片不会重新导入。")
                         .arg(reason));
            QCOMPARE(table->item(0, 3)->text(), QStringLiteral("已导入(3)，后台没有记录"));
        }
        QCOMPARE(table->item(1, 3)->text(), QStringLiteral("已导入(2)"));

        // The back end takes reports again: only A1's goes, nothing is stored.
        refused.clear();
        backend->clearRequests();
        AppMessageBox::clearCalls();
        const auto before = everyFile(s);
        QSignalSpy progress(window->run(), &ImportRun::progress);
        importAll->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 30000);
        QCOMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("1个订单已经全部导完"));
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("已导入(3)"));
        QCOMPARE(progress.count(), 0);
        QVERIFY(everyFile(s) == before);
        const QList<BackendServer::Request> reports = backend->requests(QStringLiteral("updatepicpath"));
        QCOMPARE(reports.size(), 1);
        QCOMPARE(stamped(reports.first().body),
                 QStringLiteral("picnumber=3&picbacknumber=3&importype=1&token=%1&order_photo_id=id-A1"
                                "&orderpicpath=%2&orderbakpicpath=%3&superid=S1&eid=E1&shopid=P1&timestamp=T&typeid=0")
                     .arg(session.token, s.server + "2023-05/21/A1-1/", s.backup + "2023-05/21/A1-1/"));

        // Nothing left to do for the type.
        AppMessageBox::clearCalls();
        importAll->click();
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("没有需要导入的订单"));
        delete window;
    }

    // What the run will owe the back end cannot be kept in the state folder
    // (a file stands where its folder would be): a box over the window and
    // the log name the record as the first photo is placed, once; the run
    // goes on, and the back end gets the order's count as always.
    void aCountNotKeptIsNamed()
    {
        TestEnv::forgetOwed();
        QFile blocker(OwedReport::folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        auto *window = windowWith(ImportKind::Photos, {a.get()});
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 3));
        LogCapture::start();
        window->findChild<QPushButton *>(QStringLiteral("importAllOrdersBtn"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 30000);
        LogCapture::stop();
        QVERIFY(QFile::remove(OwedReport::folder()));

        const QList<AppMessageBox::Call> boxes = AppMessageBox::calls();
        QCOMPARE(boxes.size(), 2);
        const QString named = QStringLiteral("导入数量无法保存到本机：") + OwedReport::folder() + QLatin1Char('/');
        QVERIFY2(boxes.at(0).text.startsWith(named), qPrintable(boxes.at(0).text));
        QVERIFY2(boxes.at(0).text.contains(QStringLiteral("（所在文件夹不存在）\n导片继续；")),
                 qPrintable(boxes.at(0).text));
        QVERIFY(boxes.at(0).parent);
        QCOMPARE(boxes.at(0).parent->window(), static_cast<QWidget *>(window));
        QCOMPARE(boxes.at(1).text, QStringLiteral("1个订单已经全部导完"));
        QVERIFY(!LogCapture::linesHolding(QStringLiteral("the count owed to the back end is not kept")).isEmpty());
        const BackendServer::Request finish = backend.lastRequest(QStringLiteral("updatepicpath"));
        QCOMPARE(finish.form.value(QStringLiteral("importype")), QStringLiteral("1"));
        QCOMPARE(finish.form.value(QStringLiteral("picnumber")), QStringLiteral("3"));
        delete window;
    }

    // A run in which the back end recorded no order: its end box opens with
    // what happened to the orders, never with "0个订单已经全部导完".
    void runWithoutARecordedOrderSaysWhatHappened_data()
    {
        QTest::addColumn<bool>("secondOrderFails");
        QTest::addColumn<QString>("text");
        const QString notRecorded = QStringLiteral("照片已导入，但后台没有记录：\nA1-1（订单已锁定）\n"
                                                   "再按“批量导片”可以重新提交这些订单的记录，照片不会重新导入。");
        QTest::newRow("imported, not recorded") << false << notRecorded;
        QTest::newRow("one not imported, one not recorded")
            << true << QStringLiteral("以下订单没有导完：\nB2-1（1个文件未能导入）\n") + notRecorded;
    }
    void runWithoutARecordedOrderSaysWhatHappened()
    {
        QFETCH(bool, secondOrderFails);
        QSet<QString> refused{QStringLiteral("id-A1")};
        BackendFixture backend;
        refuseFinishReports(backend, &refused, BackendFixture::refusal("code 0", QStringLiteral("订单已锁定")));
        Studio s;
        QVERIFY(FileFixture::write(s.card + "v/a.mp4", "clip a"));
        QVERIFY(FileFixture::write(s.card + "v/b.mp4", "new clip"));
        // B2's folder holds another clip of the name: that copy fails.
        const QString folderB = s.server + QStringLiteral("known/B2-1/");
        QVERIFY(QDir().mkpath(folderB + QStringLiteral("成品")));
        QVERIFY(FileFixture::write(folderB + QStringLiteral("试拍视频/b.mp4"), "older clip"));
        std::unique_ptr<ImportOrderModel> a(s.order("A1")), b(s.order("B2", folderB));
        a->setFileListOfType(ImportKind::TrialVideos, {s.card + "v/a.mp4"});
        b->setFileListOfType(ImportKind::TrialVideos, {s.card + "v/b.mp4"});
        QList<ImportOrderModel *> orders{a.get()};
        if (secondOrderFails)
            orders << b.get();

        auto *window = windowWith(ImportKind::TrialVideos, orders);
        window->findChild<QPushButton *>(QStringLiteral("importAllOrdersBtn"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 30000);
        QCOMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("后台没有记录"));
        QCOMPARE(AppMessageBox::lastCall().icon, QMessageBox::Warning);
        QFETCH(QString, text);
        QCOMPARE(AppMessageBox::lastCall().text, text);
        delete window;
    }

    // A window that holds an import the back end has no record of is the
    // only place its report can go again from: closing it asks first, naming
    // the order, with "否" as the default, and "否" keeps the window. Once the
    // report has gone again, the window closes without a question.
    void closingWithAnUnrecordedImportAsks()
    {
        QSet<QString> refused{QStringLiteral("id-A1")};
        BackendFixture backend;
        refuseFinishReports(backend, &refused, BackendFixture::refusal("closed"));
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        auto *window = windowWith(ImportKind::Photos, {a.get()});
        QPointer<importOrdersPhotoDlg> guard(window);
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 2));
        auto *importAll = window->findChild<QPushButton *>(QStringLiteral("importAllOrdersBtn"));
        importAll->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 30000);
        QVERIFY(a->isUnrecordedOfType(ImportKind::Photos));

        QList<AppMessageBox::Call> asked;
        QMessageBox::StandardButton reply = QMessageBox::No;
        AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
            asked << call;
            AppMessageBox::Answer answer;
            answer.button = call.buttons.testFlag(reply) ? reply : call.defaultButton;
            return answer;
        });
        window->show();
        QVERIFY(!window->close());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).title, QStringLiteral("警告"));
        QCOMPARE(asked.at(0).buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked.at(0).defaultButton, QMessageBox::No);
        // The report had no answer: the back end may have it, and nothing
        // advises sending it again.
        QVERIFY2(asked.at(0).text.contains(QStringLiteral("订单 A1-1 的照片已导入，但后台没有答复")),
                 qPrintable(asked.at(0).text));
        QVERIFY2(!asked.at(0).text.contains(QStringLiteral("再按")), qPrintable(asked.at(0).text));
        QVERIFY(window->isVisible());

        // Sent again and taken: nothing is left to lose.
        refused.clear();
        asked.clear();
        reply = QMessageBox::Ok;
        importAll->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 30000);
        QVERIFY(!a->isUnrecordedOfType(ImportKind::Photos));
        asked.clear();
        QVERIFY(window->close());
        QCOMPARE(asked.size(), 0);
        QTRY_VERIFY(guard.isNull());
    }

    // Closing while a run goes (here: it waits for the back end's answer to
    // its last order) names, in the one question, the orders the back end
    // did not record and those whose report it has not answered yet; "否" is
    // the default and keeps the window and its run, "是" closes it.
    void closingDuringARunNamesWhatTheBackEndHasNotRecorded()
    {
        BackendFixture backend;
        backend->setHandler([](const BackendServer::Request &request) -> std::optional<BackendServer::Reply> {
            if (request.form.value(QStringLiteral("importype")) != QLatin1String("1"))
                return BackendServer::Reply::json({{"code", "1"}});
            if (request.form.value(QStringLiteral("order_photo_id")) == QLatin1String("id-A1"))
                return BackendFixture::refusal("code 0", QStringLiteral("订单已锁定"));
            // Far longer than the test waits.
            return BackendServer::Reply::json({{"code", "1"}}).withDelay(60000);
        });
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1")), b(s.order("B2"));
        auto *window = windowWith(ImportKind::Photos, {a.get(), b.get()});
        QPointer<importOrdersPhotoDlg> guard(window);
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 2));
        b->setFileListOfType(ImportKind::Photos, s.photos("b", 2));
        window->show();
        window->findChild<QPushButton *>(QStringLiteral("importAllOrdersBtn"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(a->isUnrecordedOfType(ImportKind::Photos)
                                     && window->run()->ordersAwaitingRecord() == QStringList{b->getOrderFolderName()},
                                 30000);
        QVERIFY(window->isRunning());
        QVERIFY(!window->run()->orderInWork());

        QList<AppMessageBox::Call> asked;
        QMessageBox::StandardButton reply = QMessageBox::No;
        AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
            asked << call;
            AppMessageBox::Answer answer;
            answer.button = reply;
            return answer;
        });
        QVERIFY(!window->close());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).title, QStringLiteral("警告"));
        QCOMPARE(asked.at(0).buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked.at(0).defaultButton, QMessageBox::No);
        QCOMPARE(asked.at(0).text,
                 QStringLiteral("正在导片，关闭窗口将停止导片。\n"
                                "订单 A1-1 的照片已导入，但后台没有记录，关闭窗口后导入数量保存在本机，下次登录时提交"
                                "（再按“批量导片”可以现在重新提交）。\n"
                                "订单 B2-1 的照片已导入，但后台还没有回复，关闭窗口后后台没有记录时，导入数量保存在本机，"
                                "下次登录时提交。\n\n确定关闭吗？"));
        QVERIFY(window->isVisible());
        QVERIFY(window->isRunning());

        asked.clear();
        reply = QMessageBox::Yes;
        QVERIFY(window->close());
        QCOMPARE(asked.size(), 1);
        QTRY_VERIFY(guard.isNull());
    }

    // The back end takes the finish report and does not answer: the
    // window's red stall line names the report while the run waits for it,
    // and goes once the report has run out of its time limit.
    void anUnansweredReportIsNamedOnTheStallLine()
    {
        QSet<QString> refused{QStringLiteral("id-A1")};
        BackendFixture backend;
        refuseFinishReports(backend, &refused, BackendFixture::refusal("unanswered"));
        const ShortTimeLimit limit(Job::kStallMs + 8000);
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        auto *window = windowWith(ImportKind::Photos, {a.get()});
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 2));
        window->show();
        auto *stall = window->findChild<QLabel *>(QStringLiteral("runStallLbl"));
        QVERIFY(stall);
        window->findChild<QPushButton *>(QStringLiteral("importAllOrdersBtn"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(stall->isVisible(), Job::kStallMs + 10000);
        QVERIFY2(stall->text().startsWith(QStringLiteral("后台没有响应（已等待")), qPrintable(stall->text()));
        QVERIFY2(stall->text().endsWith(QStringLiteral("秒）：导入完成报告 A1-1")), qPrintable(stall->text()));
        QVERIFY(window->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 30000);
        QVERIFY(!stall->isVisible());
        QVERIFY(a->isUnrecordedOfType(ImportKind::Photos));
        delete window;
    }

    // "重新导片" whose report the back end takes and does not answer: the
    // window names the report on its red stall line while the reset waits
    // (its run's line); closed, the window lets the reset go on, and the
    // ending window names it, until the report runs out of its time limit.
    void anUnansweredResetIsNamedOnTheStallLine()
    {
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::unanswered());
        const ShortTimeLimit limit(Job::kStallMs + 8000);
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        a->setCurOrderPath(s.server + "2023-05/21/A1-1/");
        QPointer<importOrdersPhotoDlg> window = windowWith(ImportKind::Photos, {a.get()});
        window->show();
        auto *stall = window->findChild<QLabel *>(QStringLiteral("runStallLbl"));
        QVERIFY(stall);
        emit window->findChild<QTableWidget *>(QStringLiteral("ordersTableWgt"))->cellClicked(0, 0);
        AppMessageBox::setResponder([](const AppMessageBox::Call &) {
            AppMessageBox::Answer yes;
            yes.button = QMessageBox::Yes;
            return yes;
        });
        window->findChild<QPushButton *>(QStringLiteral("reImportBtn"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(stall->isVisible(), Job::kStallMs + 10000);
        QVERIFY2(stall->text().startsWith(QStringLiteral("后台没有响应（已等待")), qPrintable(stall->text()));
        QVERIFY2(stall->text().endsWith(QStringLiteral("秒）：重新导片 A1-1")), qPrintable(stall->text()));
        window->close();
        QTRY_VERIFY(window.isNull());
        EndingWindow ending([] {});
        const QString named = ending.findChild<QLabel *>(QStringLiteral("jobsLabel"))->text();
        QVERIFY2(named.contains(QStringLiteral("秒）：重新导片 A1-1")), qPrintable(named));
        QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 30000);
    }

    // The report that goes again for clips and for an N8 directory is the
    // one the back end did not take: the same body but its time.
    void sameReportAgainForVideosAndN8_data()
    {
        QTest::addColumn<ImportKind>("type");
        QTest::newRow("trial videos") << ImportKind::TrialVideos;
        QTest::newRow("N8 directory") << ImportKind::N8Dir;
    }
    void sameReportAgainForVideosAndN8()
    {
        const ImportKind type = ImportFixture::fetchType();
        const QString action = type == ImportKind::N8Dir ? QStringLiteral("saven8path") : QStringLiteral("updatepicpath");
        QSet<QString> refused{QStringLiteral("id-A1")};
        BackendFixture backend;
        refuseFinishReports(backend, &refused, BackendFixture::refusal("code 0", QStringLiteral("稍后再试")));
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1", QString(), s.dir.path() + QStringLiteral("/N8/东区")));
        if (type == ImportKind::N8Dir) {
            const QString picked = s.card + QStringLiteral("选版/Order7");
            for (const char *name : {"p0/IMG_0001.JPG", "p1/IMG_0002.JPG"})
                QVERIFY(FileFixture::write(picked + QLatin1Char('/') + QLatin1String(name), name));
            a->setN8Str1(picked);
            a->setN8Str2(s.card + QStringLiteral("选版"));
        } else {
            QVERIFY(FileFixture::write(s.card + "x/clip.mp4", "first clip"));
            QVERIFY(FileFixture::write(s.card + "y/clip.mp4", "second clip"));
            a->setFileListOfType(type, {s.card + "x/clip.mp4", s.card + "y/clip.mp4"});
        }
        ImportRun run(shop(), TestContext::session());
        QSignalSpy ended(&run, &Job::ended);
        QList<ImportOrderResult> unrecorded;  // told unrecorded
        connect(&run, &ImportRun::orderResult, &run, [&unrecorded](const ImportOrderResult &result) {
            if (result.record == ImportOrderResult::Record::Unrecorded)
                unrecorded << result;
        });
        QCOMPARE(ImportFixture::start(run, {a.get()}, type).refusal, ImportRun::Refusal::None);
        QTRY_VERIFY_WITH_TIMEOUT(!run.isActive(), 30000);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(run.result().finished, 0);
        QCOMPARE(ImportRunWords::unrecorded(run.result()), QStringList{QStringLiteral("A1-1（稍后再试）")});
        QCOMPARE(unrecorded.count(), 1);
        QVERIFY(a->isImportedOfType(type) && a->isUnrecordedOfType(type));
        QCOMPARE(AppMessageBox::calls().size(), 0);
        const QByteArray first = backend.lastRequest(action).body;

        refused.clear();
        backend->clearRequests();
        const auto before = everyFile(s);
        QCOMPARE(ImportFixture::start(run, {a.get()}, type).refusal, ImportRun::Refusal::None);
        QTRY_VERIFY_WITH_TIMEOUT(!run.isActive(), 30000);
        QCOMPARE(ended.count(), 2);
        QCOMPARE(run.result().finished, 1);
        QCOMPARE(ImportRunWords::unrecorded(run.result()), QStringList());
        QVERIFY(!a->isUnrecordedOfType(type));
        QVERIFY(everyFile(s) == before);
        QCOMPARE(backend->requests().size(), 1);
        QCOMPARE(stamped(backend.lastRequest(action).body), stamped(first));
        if (type == ImportKind::TrialVideos) {
            // The two clips of one name are stored at once: either may be
            // the one that is numbered. The report names them in pick order.
            const QString folder = a->getCurOrderPath() + QStringLiteral("试拍视频/");
            const bool firstKeptItsName = FileFixture::read(folder + "clip.mp4") == "first clip";
            QCOMPARE(FileFixture::read(folder + "clip(1).mp4"),
                     QByteArray(firstKeptItsName ? "second clip" : "first clip"));
            QVERIFY(first.contains(firstKeptItsName ? "&videofiles=clip.mp4|clip(1).mp4&typeid=3"
                                                    : "&videofiles=clip(1).mp4|clip.mp4&typeid=3"));
        }
    }

    // Files picked again for an order whose last import the back end has no
    // record of: the finish report of the new import counts both.
    void newImportCountsTheUnrecordedOne()
    {
        QSet<QString> refused{QStringLiteral("id-A1")};
        BackendFixture backend;
        refuseFinishReports(backend, &refused, BackendFixture::refusal("closed"));
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        ImportRun run(shop(), TestContext::session());
        QVERIFY(importedUnrecorded(run, a.get(), s));

        refused.clear();
        backend->clearRequests();
        a->setFileListOfType(ImportKind::Photos, s.photos("b", 2, QSize(80, 60)));
        a->setImportedOfType(ImportKind::Photos, false);  // as a new pick does
        QSignalSpy ended(&run, &Job::ended);
        ImportFixture::start(run, {a.get()}, ImportKind::Photos);
        QTRY_VERIFY_WITH_TIMEOUT(!run.isActive(), 30000);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(run.result().finished, 1);
        QVERIFY(!a->isUnrecordedOfType(ImportKind::Photos));
        QStringList reports;
        for (const BackendServer::Request &request : backend->requests(QStringLiteral("updatepicpath")))
            reports << request.form.value("importype") + ":" + request.form.value("picnumber") + "/"
                           + request.form.value("picbacknumber");
        QCOMPARE(reports, (QStringList{"0:0/0", "1:5/5"}));
    }

    // What an earlier run still owes for an order (its window went before
    // the back end took the count) goes with the next run that has the
    // order: that run ends only once the back end has answered it, names a
    // count it did not take, which stays owed, and lets go of one it took.
    void owedCountGoesWithTheNextRun()
    {
        QSet<QString> refused{QStringLiteral("id-A1")};
        BackendFixture backend;
        refuseFinishReports(backend, &refused, BackendFixture::refusal("code 0", QStringLiteral("订单已锁定")));
        Studio s;
        const auto owed = [] { return ImportOwedReport::owedFor(shop().shopId, "id-A1", ImportKind::Photos).size(); };
        {
            std::unique_ptr<ImportOrderModel> a(s.order("A1"));
            ImportRun run(shop(), TestContext::session());
            QVERIFY(importedUnrecorded(run, a.get(), s));
        }
        QCOMPARE(owed(), 1);

        // A1 is done for the type; B2 is imported beside it.
        std::unique_ptr<ImportOrderModel> a(s.order("A1")), b(s.order("B2")), c(s.order("C3"));
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 3));
        a->setImportedOfType(ImportKind::Photos, true);
        b->setFileListOfType(ImportKind::Photos, s.photos("b", 2));
        c->setFileListOfType(ImportKind::Photos, s.photos("c", 1));
        backend->clearRequests();
        ImportRun run(shop(), TestContext::session());
        QSignalSpy ended(&run, &Job::ended);
        ImportFixture::start(run, {a.get(), b.get()}, ImportKind::Photos);
        QVERIFY(ended.wait(30000));
        QCOMPARE(run.result().end, JobEnd::Done);
        QCOMPARE(run.result().finished, 1);
        QCOMPARE(ImportRunWords::owedLeft(run.result()), QStringList{QStringLiteral("A1-1（错误代码：0，订单已锁定）")});
        QCOMPARE(owed(), 1);
        QStringList asked;
        for (const BackendServer::Request &request : backend->requests(QStringLiteral("updatepicpath"))) {
            if (request.form.value("order_photo_id") == QLatin1String("id-A1"))
                asked << request.form.value("importype") + ":" + request.form.value("picnumber");
        }
        QCOMPARE(asked, QStringList{"1:3"});

        // Taken by the next run's: the record is gone once that run has ended.
        refused.clear();
        ImportFixture::start(run, {a.get(), c.get()}, ImportKind::Photos);
        QVERIFY(ended.wait(30000));
        QCOMPARE(run.result().finished, 1);
        QVERIFY(run.result().owedLeft.isEmpty());
        QCOMPARE(owed(), 0);
    }

    // "重新导片" tells the back end 0 for the order and forgets its folders;
    // the same photos picked again go back in place, and the finish report
    // counts what the order's folders hold, as for an order imported the
    // first time: the back end learns 3 again, not the 0 of the reset. A
    // count the back end did not take before the reset is owed no more: it
    // goes neither with that import nor at a sign-in.
    void reImportOfTheSamePhotosReportsThem_data()
    {
        QTest::addColumn<bool>("firstTaken");
        QTest::newRow("first import recorded") << true;
        QTest::newRow("first import not recorded") << false;
    }
    void reImportOfTheSamePhotosReportsThem()
    {
        QFETCH(bool, firstTaken);
        QSet<QString> refused;
        if (!firstTaken)
            refused << QStringLiteral("id-A1");
        BackendFixture backend;
        refuseFinishReports(backend, &refused, BackendFixture::refusal("code 0", QStringLiteral("订单已锁定")));
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        const QStringList photos = s.photos("a", 3);
        a->setFileListOfType(ImportKind::Photos, photos);
        auto *window = windowWith(ImportKind::Photos, {a.get()});
        auto *importAll = window->findChild<QPushButton *>(QStringLiteral("importAllOrdersBtn"));
        importAll->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 30000);
        const QString folder = a->getCurOrderPath();
        QCOMPARE(folder, s.server + "2023-05/21/A1-1/");
        QCOMPARE(a->isUnrecordedOfType(ImportKind::Photos), !firstTaken);
        refused.clear();

        emit window->findChild<QTableWidget *>(QStringLiteral("ordersTableWgt"))->cellClicked(0, 0);
        AppMessageBox::setResponder([](const AppMessageBox::Call &) {
            AppMessageBox::Answer yes;
            yes.button = QMessageBox::Yes;
            return yes;
        });
        backend->clearRequests();
        window->findChild<QPushButton *>(QStringLiteral("reImportBtn"))->click();
        QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath")));
        QVERIFY(a->getCurOrderPath().isEmpty());

        backend->clearRequests();
        AppMessageBox::clearCalls();
        a->setFileListOfType(ImportKind::Photos, photos);
        importAll->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRunning(), 30000);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("1个订单已经全部导完"));
        QCOMPARE(a->getCurOrderPath(), folder);
        QCOMPARE(QDir(folder + "照片").entryList(QDir::Files).size(), 3);
        QStringList reports;
        for (const BackendServer::Request &request : backend->requests(QStringLiteral("updatepicpath")))
            reports << request.form.value("importype") + ":" + request.form.value("picnumber") + "/"
                           + request.form.value("picbacknumber") + " " + request.form.value("orderpicpath");
        QCOMPARE(reports, (QStringList{"0:0/0 " + folder, "1:3/3 " + folder}));
        delete window;
        QVERIFY(SignIn::intoShop(backend, ImportContext::shop(), TestContext::session()));
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(backend->requests(QStringLiteral("updatepicpath")).size(), 2);
    }
};

QTEST_MAIN(TstImportUnrecorded)
#include "tst_importunrecorded.moc"
