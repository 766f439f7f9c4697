#include "appmessagebox.h"
#include "childwidget.h"
#include "exportn8result.h"
#include "filefixture.h"
#include "filedialogs.h"
#include "fileoperation.h"
#include "importphototoserver.h"
#include "messageboxdialog.h"
#include "multiselectcombobox.h"
#include "searchorder.h"
#include "sortingends.h"
#include "sortingfixture.h"
#include "sortingrun.h"
#include "splitaftersample.h"
#include "rowmenu.h"
#include "testcontext.h"
#include "testenv.h"
#include "toolopener.h"
#include "toplevel.h"

#include <QDate>
#include <QDir>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTextCodec>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(BackendServer::Reply)

namespace {

using Refusal = SortingRun::Refusal;

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// What a run tells its window, one line per signal in the order they came
// (the view's changes left out): "folder?", "finished <sorted>/<failed>".
class RunRecorder : public QObject
{
public:
    // `answers` are given in turn to the run's folder questions, each once
    // control is back in the event loop; an empty one cancels.
    RunRecorder(SortingRun *run, QStringList answers) : m_run(run), m_answers(std::move(answers))
    {
        connect(run, &SortingRun::saveFolderNeeded, this, [this] {
            events << QStringLiteral("folder?");
            QTimer::singleShot(0, this, [this] {
                // The order waits for its folder: still running, nothing sorted.
                QVERIFY(m_run->isSeparating());
                QVERIFY(!m_answers.isEmpty());
                m_run->useSaveFolder(m_answers.takeFirst());
            });
        });
        connect(new SortingEnds(run, this), &SortingEnds::finished, this,
                [this](const QString &report, const QString &, int sorted, int failed) {
                    events << QStringLiteral("finished %1/%2").arg(sorted).arg(failed);
                    reports << report;
                });
    }

    QStringList events;
    QStringList reports;

private:
    SortingRun *m_run;
    QStringList m_answers;
};

} // namespace

// The contract of the sorting run and its windows: the run refuses, warns
// and asks through its return value and signals alone, and the sorting
// windows turn them into their boxes and the folder question.
class TstSortingWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_orders;
    QString m_out;
    QMap<QString, QJsonObject> m_goods;
    // The ordinary sorting shop with one store.
    ShopContext m_shop;

    QList<OrderInfo> twoOrders() const
    {
        return {SortingFixture::order("PB", "KB", m_orders + "/B/"), SortingFixture::order("PE", "KE", m_orders + "/B/")};
    }

    // The design tool's destination of an order sorted into the test's folder.
    QString destination(const QString &key) const
    {
        return m_out + "/" + today() + "/" + key + "-服务1 张三 快递/其它/";
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(login);  // the store chips' delete marks, as in the program
        TestEnv::init();
        QVERIFY(m_dir.isValid());
        m_orders = m_dir.filePath("orders");
        QVERIFY(SortingFixture::writePhoto(m_orders + "/B/成品/e.jpg"));
        const QJsonObject goods = QJsonDocument::fromJson(R"({"code":"1","order":{"ordergoods0":[
                {"id":"41","goodname":"摆台","goodtypename":"台","goodamount":"1","isems":"1","parentid":"0",
                 "ishomemade":"0","factoryname":"外厂","picpath":"e.jpg"}]}})").object();
        m_goods.insert("PB", goods);
        m_goods.insert("PE", goods);
        m_shop = SortingFixture::ordinaryShop();
        m_shop.storeIds = QStringList{"10"};
        m_shop.storeNames = QStringList{"一店"};
    }

    void init()
    {
        AppMessageBox::clearCalls();
        FileDialogs::clearCalls();
        m_out = SortingFixture::outFolder(m_dir.path());
        QVERIFY(QDir(m_out).exists());
    }

    void cleanup()
    {
        AppMessageBox::setResponder(nullptr);
        FileDialogs::setResponder(nullptr);
        while (MessageBoxDialog *report = visibleTopLevel<MessageBoxDialog>())
            report->close();
    }

    // A run over two orders without a window: what it asks and says, in
    // order, for each way a run goes; never a box or a dialog.
    void runSignalsInOrder_data()
    {
        QTest::addColumn<bool>("folderInField");
        QTest::addColumn<QStringList>("answers");   // to the folder questions; "out": the test's folder
        QTest::addColumn<QString>("action");        // answered with `reply` instead
        QTest::addColumn<BackendServer::Reply>("reply");
        QTest::addColumn<bool>("sheetBlocked");     // the first order's work-sheet file cannot be written
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("failure");       // in the report
        QTest::addColumn<bool>("secondCopied");     // the second order's photo was copied
        const BackendServer::Reply none;
        const auto code0 = BackendServer::Reply::json({{"code", "0"}});
        const auto notJson = BackendServer::Reply::bytes("<html>busy</html>", "text/html");
        QTest::newRow("folder in the field") << true << QStringList() << "" << none << false
                                             << QStringList{"finished 2/0"} << "" << true;
        QTest::newRow("folder asked for each order")
                << false << QStringList{"out", "out"} << "" << none << false
                << QStringList{"folder?", "folder?", "finished 2/0"} << "" << true;
        // Cancelled, the run stops: the second order is not started.
        QTest::newRow("folder question cancelled") << false << QStringList{""} << "" << none << false
                                                   << QStringList{"folder?", "finished 0/2"} << "未选择分件保存路径"
                                                   << false;
        // A failed request fails its order; the run goes on with the next.
        QTest::newRow("goods refused") << true << QStringList() << "ordergoods20230521" << code0 << false
                                       << QStringList{"finished 0/2"} << "查询产品信息错误：0" << false;
        QTest::newRow("goods, network error")
                << true << QStringList() << "ordergoods20230521" << BackendServer::Reply::httpStatus(502) << false
                << QStringList{"finished 0/2"} << "查询产品信息：网络请求错误 502 服务器出错" << false;
        QTest::newRow("picture info refused") << true << QStringList() << "getorderpic" << code0 << false
                                              << QStringList{"finished 0/2"} << "查询裁剪信息错误：0" << true;
        QTest::newRow("details not json") << true << QStringList() << "orderdetail" << notJson << false
                                          << QStringList{"finished 0/2"} << "查询订单信息：后台的回复无法识别" << true;
        // Named in the report, no box, and that order is not called sorted.
        QTest::newRow("work sheet not writable") << true << QStringList() << "" << none << true
                                                 << QStringList{"finished 1/1"} << "" << true;
    }
    void runSignalsInOrder()
    {
        QFETCH(bool, folderInField);
        QFETCH(QStringList, answers);
        QFETCH(QString, action);
        QFETCH(BackendServer::Reply, reply);
        QFETCH(bool, sheetBlocked);
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        if (!action.isEmpty())
            backend->setReply(action, reply);
        if (sheetBlocked)
            QVERIFY(QDir().mkpath(destination("KB") + "明细制作单.html"));
        answers.replaceInStrings(QRegularExpression("^out$"), m_out);

        const auto orders = SortingFixture::rows(twoOrders());
        SortingRun run(SortingVariant::design(), m_shop, TestContext::session());
        run.setSaveFolderText(folderInField ? m_out : QString());
        RunRecorder recorder(&run, answers);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QVERIFY(run.start(*orders).started());
        QVERIFY(finished.wait(30000));
        // Nothing follows the report.
        QVERIFY(TestEnv::workersDone(run.pool()));
        QVERIFY(TestEnv::requestsSettled(&run));
        QTEST(recorder.events, "events");
        QFETCH(QString, failure);
        QCOMPARE(recorder.reports.first().contains("分件失败:" + failure), !failure.isEmpty());
        QVERIFY(!run.isSeparating());
        QVERIFY(AppMessageBox::calls().isEmpty());
        QVERIFY(FileDialogs::calls().isEmpty());
        QFETCH(bool, secondCopied);
        QCOMPARE(QFile::exists(destination("KE") + "精修/e.jpg"), secondCopied);
        QCOMPARE(QFileInfo(destination("KB") + "明细制作单.html").isDir(), sheetBlocked);
        QCOMPARE(recorder.reports.first().contains("明细制作单.html 未能写入 " + destination("KB") + "：已有同名文件夹"),
                 sheetBlocked);
    }

    // An answer to a question the run did not ask, or that comes after its
    // window closed, is dropped: nothing is sorted or reported.
    void lateFolderAnswers()
    {
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        const auto orders = SortingFixture::rows(twoOrders());
        SortingRun run(SortingVariant::design(), m_shop, TestContext::session());
        run.useSaveFolder(m_out);
        QVERIFY(!run.isSeparating());
        QSignalSpy asked(&run, &SortingRun::saveFolderNeeded);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QVERIFY(run.start(*orders).started());
        QVERIFY(asked.wait(10000));
        run.stop();
        run.useSaveFolder(m_out);
        QVERIFY(TestEnv::workersDone(run.pool()));
        QVERIFY(TestEnv::requestsSettled(&run));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(asked.count(), 1);
        QVERIFY(QDir(m_out).isEmpty());
        QCOMPARE(backend->requests("getorderpic").size(), 0);
    }

    // "选择路径" opens at the save folder the field shows; without one (or
    // with one that is gone) at the user's home, never wherever a dialog was
    // left last. A choice fills the field, a cancel leaves it.
    void selectPathStartsAtTheSaveFolder_data()
    {
        QTest::addColumn<QString>("field");  // "<out>": the test's save folder
        QTest::addColumn<QString>("start");  // "<home>": the user's home
        QTest::newRow("save folder") << "<out>" << "<out>";
        QTest::newRow("none") << "" << "<home>";
        QTest::newRow("gone") << "<out>/gone" << "<home>";
    }
    void selectPathStartsAtTheSaveFolder()
    {
        QFETCH(QString, field);
        QFETCH(QString, start);
        field.replace("<out>", m_out);
        start.replace("<out>", m_out).replace("<home>", QDir::homePath());
        const QString chosen = m_dir.filePath("chosen");
        QVERIFY(QDir().mkpath(chosen));
        SearchOrder w(nullptr, m_shop, TestContext::session());
        auto *path = child<QLineEdit>(&w, "pathLineEdit");
        path->setText(field);
        QStringList answers{QString(), chosen};
        FileDialogs::setResponder([&](const FileDialogs::Call &) { return QStringList{answers.takeFirst()}; });
        // The dialog opens once the save folder's check has answered.
        child<QPushButton>(&w, "selectPathButton")->click();
        QTRY_COMPARE(FileDialogs::calls().size(), 1);
        QCOMPARE(path->text(), field);
        child<QPushButton>(&w, "selectPathButton")->click();
        QTRY_COMPARE(path->text(), chosen);
        QCOMPARE(FileDialogs::calls().size(), 2);
        const FileDialogs::Call first = FileDialogs::calls().first();
        QCOMPARE(first.kind, FileDialogs::ExistingDirectory);
        QCOMPARE(first.caption, QStringLiteral("选择分件保存路径"));
        QCOMPARE(first.dir, start);
        QCOMPARE(first.parent.data(), static_cast<QWidget *>(&w));
        QCOMPARE(FileDialogs::calls().last().dir, start);
    }

    // "单个订单导入" on a row the window's run has sorted opens the
    // single-order import on that row's order, which the window hands it:
    // also while the run works on another order.
    void singleImportOfSortedRow()
    {
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        backend->setReply("get_order_path", BackendServer::Reply::json(
                {{"code", "1"}, {"data", QJsonObject{{"orderpath", ""}, {"orderbakpicpath", ""}}}}));
        SearchOrder w(nullptr, m_shop, TestContext::session());
        ToolOpener::offerSingleOrderImport(&w);  // as the launcher does
        w.orderList() = twoOrders();
        w.orderList()[1].checked = false;
        w.refreshTableView();
        child<QLineEdit>(&w, "pathLineEdit")->setText(m_out);
        auto *table = child<QTableView>(&w, "tableView");
        QVERIFY(!triggerRowAction(table, 0, QStringLiteral("单个订单导入")));   // not sorted yet
        child<QPushButton>(&w, "pushButton_separate")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.run()->isSeparating(), 30000);

        // The run goes on with PE, whose goods take a while.
        backend->setReply("ordergoods20230521", BackendServer::Reply::json(m_goods.value("PE")).withDelay(1500));
        w.orderList()[0].checked = false;
        w.orderList()[1].checked = true;
        child<QPushButton>(&w, "pushButton_separate")->click();
        QVERIFY(w.run()->isSeparating());
        QVERIFY(triggerRowAction(table, 0, QStringLiteral("单个订单导入")));
        QPointer<ImportPhotoToServer> single;
        QTRY_VERIFY((single = visibleTopLevel<ImportPhotoToServer>()));
        QCOMPARE(single->order().orderPhotoId, QStringLiteral("PB"));
        QCOMPARE(child<QLineEdit>(single, "label_id")->text(), QStringLiteral("KB"));
        QCOMPARE(child<QLineEdit>(single, "label_name")->text(), QStringLiteral("张三"));
        QVERIFY(backend.waitForRequests("get_order_path"));
        QCOMPARE(backend.lastRequest("get_order_path").form.value("order_photo_id"), QStringLiteral("PB"));
        QVERIFY(w.run()->isSeparating());
        single->close();
        QTRY_VERIFY(single.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(!w.run()->isSeparating(), 30000);
        QVERIFY(QFile::exists(destination("KE") + "精修/e.jpg"));
    }

    // Each refusal of the design and the after-sample window's start button
    // is one box, as it always was, with a title of its own; a missing
    // folder is a warning.
    void windowRefusals_data()
    {
        QTest::addColumn<int>("tool");   // 0 design, 1 after-sample
        QTest::addColumn<bool>("running");   // the window's run is going already
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        for (int tool : {0, 1}) {
            const QByteArray name = tool == 0 ? "design, " : "after-sample, ";
            QTest::newRow(name + "running") << tool << true << Refusal::None << "通知" << "正在分件，请稍后";
            QTest::newRow(name + "nothing ticked") << tool << false << Refusal::NothingTicked << "提示" << "请选择订单";
            QTest::newRow(name + "no save folder") << tool << false << Refusal::NoSaveFolder << "警告" << "分件路径不存在";
            QTest::newRow(name + "all sorted") << tool << false << Refusal::AllSorted << "提示"
                                               << "所选订单都已分件，没有要分件的订单";
        }
    }
    void windowRefusals()
    {
        QFETCH(int, tool);
        QFETCH(bool, running);
        QFETCH(Refusal, refusal);
        BackendFixture backend;
        backend->setReply("ordergoods20230521", BackendServer::Reply::json({{"code", "0"}}).withDelay(300));
        const Session session = TestContext::session();
        std::unique_ptr<SortingWindow> w(tool == 0
                                             ? static_cast<SortingWindow *>(new SearchOrder(nullptr, m_shop, session))
                                             : new SplitAfterSample(nullptr, m_shop, session));
        w->orderList() << SortingFixture::order("PE", "KE", m_orders + "/B/");
        w->orderList()[0].checked = refusal != Refusal::NothingTicked;
        w->orderList()[0].separated = refusal == Refusal::AllSorted;
        child<QLineEdit>(w.get(), "pathLineEdit")->setText(refusal == Refusal::NoSaveFolder ? m_out + "/none" : m_out);
        // The window's own run, going while the button is pressed again.
        if (running)
            QVERIFY(w->run()->start(w->orderList()).started());
        child<QPushButton>(w.get(), "pushButton_separate")->click();
        // The save folder is checked off the window's thread.
        QTRY_COMPARE(AppMessageBox::calls().size(), 1);
        const AppMessageBox::Call box = AppMessageBox::lastCall();
        QTEST(box.title, "title");
        QCOMPARE(box.icon, box.title == QStringLiteral("警告") ? QMessageBox::Warning : QMessageBox::Information);
        QTEST(box.text, "text");
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.defaultButton, QMessageBox::Ok);
        QCOMPARE(box.parent.data(), w.get());
        QCOMPARE(w->run()->isSeparating(), running);
        QTRY_VERIFY_WITH_TIMEOUT(!w->run()->isSeparating(), 10000);
        QCOMPARE(backend->requests("ordergoods20230521").size(), running ? 1 : 0);
    }

    // The window asks the run's folder question with the folder dialog; a
    // failed request shows no box of its own: the report names it with its
    // order, and says in its title that the orders failed.
    void windowWordsTheRun_data()
    {
        QTest::addColumn<bool>("folderInField");
        QTest::addColumn<QString>("action");   // answered with code "0"
        QTest::addColumn<bool>("sheetBlocked");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("title");    // of the one box; empty: none
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parented");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        const int ok = QMessageBox::Ok;
        QTest::newRow("folder asked") << false << "" << false << 2 << "" << "" << false << 0 << 0;
        QTest::newRow("goods refused") << true << "ordergoods20230521" << false << 0 << "" << "查询产品信息错误：0"
                                       << false << 0 << 0;
        QTest::newRow("details refused") << true << "orderdetail" << false << 0 << "" << "查询订单信息错误：0"
                                         << false << 0 << 0;
        // No box: the report names the sheet.
        QTest::newRow("work sheet not writable") << true << "" << true << 0 << "" << "" << false << 0 << 0;
    }
    void windowWordsTheRun()
    {
        QFETCH(bool, folderInField);
        QFETCH(QString, action);
        QFETCH(bool, sheetBlocked);
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        if (!action.isEmpty())
            backend->setReply(action, BackendServer::Reply::json({{"code", "0"}}));
        if (sheetBlocked)
            QVERIFY(QDir().mkpath(destination("KB") + "明细制作单.html"));
        FileDialogs::setResponder([this](const FileDialogs::Call &) { return QStringList{m_out}; });
        // Every box comes before the run's report.
        bool reportBeforeBox = false;
        AppMessageBox::setResponder([&](const AppMessageBox::Call &) {
            reportBeforeBox = reportBeforeBox || visibleTopLevel<MessageBoxDialog>();
            return AppMessageBox::Answer{QMessageBox::Yes, -1};
        });

        QPointer<SearchOrder> w = new SearchOrder(nullptr, m_shop, TestContext::session());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->orderList() << twoOrders();
        child<QLineEdit>(w, "pathLineEdit")->setText(folderInField ? m_out : QString());
        SortingEnds ends(w->run());
        QSignalSpy finished(&ends, &SortingEnds::finished);
        child<QPushButton>(w, "pushButton_separate")->click();
        QVERIFY(finished.wait(30000));
        QTRY_VERIFY(visibleTopLevel<MessageBoxDialog>());
        // The report is a window of its own over the sorting window.
        MessageBoxDialog *report = visibleTopLevel<MessageBoxDialog>();
        QCOMPARE(report->parentWidget(), static_cast<QWidget *>(w.data()));
        if (sheetBlocked) {
            QVERIFY(child<QTextEdit>(report, "textEdit")->toPlainText().contains("明细制作单.html 未能写入 "));
            QCOMPARE(report->windowTitle(), QStringLiteral("提示:   部分订单分件失败"));
        }
        if (!action.isEmpty()) {
            QFETCH(QString, text);   // the failure
            const QString told = child<QTextEdit>(report, "textEdit")->toPlainText();
            QVERIFY2(told.startsWith("各订单的分件结果：\nKB：分件失败：" + text + "\nKE：分件失败：" + text),
                     qPrintable(told));
            QCOMPARE(report->windowTitle(), QStringLiteral("提示:   分件失败"));
        }

        QFETCH(int, questions);
        QCOMPARE(FileDialogs::calls().size(), questions);
        for (const FileDialogs::Call &call : FileDialogs::calls()) {
            QCOMPARE(call.kind, FileDialogs::ExistingDirectory);
            QCOMPARE(call.caption, QStringLiteral("选择分件保存路径"));
            // The field is empty: at the user's home, as "选择路径" opens.
            QCOMPARE(call.dir, QDir::homePath());
        }
        QFETCH(QString, title);
        QCOMPARE(AppMessageBox::calls().size(), title.isEmpty() ? 0 : 1);
        if (!title.isEmpty()) {
            const AppMessageBox::Call box = AppMessageBox::lastCall();
            QCOMPARE(box.icon, QMessageBox::Warning);  // the run's failure
            QCOMPARE(box.title, title);
            QTEST(box.text, "text");
            QTEST(box.hasParent, "parented");
            QCOMPARE(box.parent.data(), static_cast<QWidget *>(w.data()));
            QTEST(int(box.buttons), "buttons");
            QTEST(int(box.defaultButton), "defaultButton");
        }
        QVERIFY(!reportBeforeBox);
        // The field keeps what it showed; the folder sorted into is kept for
        // the next window.
        QCOMPARE(child<QLineEdit>(w, "pathLineEdit")->text(), folderInField ? m_out : QString());
        if (action.isEmpty())
            QCOMPARE(FileOperation::readStrings(QStringLiteral("path_separatePhotos.dat"), 1), QStringList{m_out});
        QCOMPARE(finished.first().at(2).toInt(), action.isEmpty() ? (sheetBlocked ? 1 : 2) : 0);
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // With the save folder left empty and chosen when the run asks, the
    // report's "保存" proposes the run's dated folder in that folder; a
    // cancelled save leaves the report open, and it can be saved then.
    void reportSavedInTheFolderAskedFor()
    {
        BackendFixture backend;
        QMap<QString, QJsonObject> goods = m_goods;
        goods.insert("PM", QJsonDocument::fromJson(R"({"code":"1","order":{"ordergoods0":[
                {"id":"42","goodname":"摆台","goodtypename":"台","goodamount":"1","isems":"1","parentid":"0",
                 "ishomemade":"0","factoryname":"外厂","picpath":"e.jpg|zz.jpg"}]}})").object());
        SortingFixture::serveSortingActions(backend.server(), goods);
        const QString saved = m_out + "/elsewhere.txt";
        QStringList saveAnswers{QString(), saved};
        FileDialogs::setResponder([&](const FileDialogs::Call &call) {
            if (call.kind == FileDialogs::ExistingDirectory)
                return QStringList{m_out};
            const QString answer = saveAnswers.takeFirst();
            return answer.isEmpty() ? QStringList() : QStringList{answer};
        });
        QPointer<SearchOrder> w = new SearchOrder(nullptr, m_shop, TestContext::session());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->orderList() << SortingFixture::order("PM", "KM", m_orders + "/B/");
        child<QLineEdit>(w, "pathLineEdit")->clear();
        child<QPushButton>(w, "pushButton_separate")->click();
        QPointer<MessageBoxDialog> report;
        QTRY_VERIFY_WITH_TIMEOUT((report = visibleTopLevel<MessageBoxDialog>()), 30000);
        QVERIFY(child<QTextEdit>(report, "textEdit")->toPlainText().contains("摆台:zz.jpg"));

        child<QPushButton>(report, "pushButton_save")->click();
        const FileDialogs::Call call = FileDialogs::calls().last();
        QCOMPARE(call.kind, FileDialogs::SaveFile);
        QCOMPARE(call.dir, m_out + "/" + today() + "/KM分件结果.txt");
        QVERIFY(report && report->isVisible());

        child<QPushButton>(report, "pushButton_save")->click();
        QTRY_VERIFY(report.isNull() || !report->isVisible());
        QVERIFY(FileFixture::read(saved).contains(QTextCodec::codecForLocale()->fromUnicode("zz.jpg")));
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // A shop of three stores on a 1366 x 768 laptop: every sorting window
    // shows all three store chips in its store row, none behind scroll arrows
    // (the row is as wide as its chips need).
    void storeChipsAllShowOnALaptop_data()
    {
        QTest::addColumn<int>("tool");
        QTest::newRow("design") << 0;
        QTest::newRow("after-sample") << 1;
        QTest::newRow("N8 export") << 2;
    }
    void storeChipsAllShowOnALaptop()
    {
        QFETCH(int, tool);
        ShopContext shop = m_shop;
        shop.storeIds = QStringList{"21", "22", "23"};
        shop.storeNames = QStringList{"二店门市", "二店南区门市", "二店北区门市"};
        std::unique_ptr<SortingWindow> w;
        if (tool == 0)
            w.reset(new SearchOrder(nullptr, shop, TestContext::session()));
        else if (tool == 1)
            w.reset(new SplitAfterSample(nullptr, shop, TestContext::session()));
        else
            w.reset(new ExportN8Result(nullptr, shop, TestContext::session()));
        w->resize(1366, 768 - 40 - 30);  // the screen less a task bar and the title bar
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *stores = child<MultiSelectComboBox>(w.get(), "cb_shops");
        QCOMPARE(stores->getSelectedTexts(), shop.storeNames);
        QListView *chips = stores->findChild<QListView *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(chips && chips->isVisible());
        QCOMPARE(chips->model()->rowCount(), 3);
        QTRY_VERIFY(chips->visualRect(chips->model()->index(2, 0)).isValid());
        for (int row = 0; row < 3; ++row) {
            const QRect chip = chips->visualRect(chips->model()->index(row, 0));
            QVERIFY2(chips->viewport()->rect().contains(chip),
                     qPrintable(QStringLiteral("chip %1 at %2,%3 %4x%5 outside %6x%7")
                                    .arg(row).arg(chip.x()).arg(chip.y()).arg(chip.width()).arg(chip.height())
                                    .arg(chips->viewport()->width()).arg(chips->viewport()->height())));
        }
        QVERIFY(!chips->verticalScrollBar()->isVisible());
    }
};

QTEST_MAIN(TstSortingWindow)
#include "tst_sortingwindow.moc"
