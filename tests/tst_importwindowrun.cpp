// Runs of the batch import window over all its orders, driven offscreen
// against the stand-in back end: two orders end to end, the checks before a
// run starts, a full disk and the re-import after it, broken roots, videos,
// N8 folders, the video list update and the bodies of the reports.

#include "backendfixture.h"
#include "filedialogs.h"
#include "globals.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importreport.h"
#include "importrun.h"
#include "importwindowtest.h"
#include "pathutil.h"
#include "platform.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>

using namespace ImportWindowTesting;

// Apart from reportBodies, which calls ImportReport directly, the tests build orders with
// makeOrder, hand them to an ImportWindow and drive it by clicking its buttons. What follows is
// compared on up to three sides: the widgets and message boxes, the files on disk, and the request
// bodies the back end fixture recorded. A run or a folder check goes on after the click returns,
// so a test waits for isRunning() or isWaitingOnShare() to turn false before it reads the outcome.
// Hooks, responders and replies therefore have to be in place before the click that needs them.
// The tests own the orders and delete them at their end.
class TestImportWindowRun : public ImportWindowTest
{
    Q_OBJECT

private slots:
    void importTwoOrdersEndToEnd();
    void runChecksBeforeStart();
    void writeTestKeepsExistingFolders();
    void diskFullStopAndReImport();
    void brokenRoot_data();
    void brokenRoot();
    void rootWithoutSeparator();
    void videoImportAndFailedOrder();
    void n8ImportWithProgress();
    void n8EmptyPlanFinishes();
    void videoListUpdate();
    void videoListShowsNamesAsText();
    void reportBodies();
    void resetReportsBackendFolders();
};

// Starts with three photos for the first order and two for the second, then changes the second
// pick while the run is going. The later numbers follow from that: 3/3 in row 0, one file in row
// 1, and four reports, a start and a finish for each order.
void TestImportWindowRun::importTwoOrdersEndToEnd()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    ImportWindow w;
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    ImportOrderModel *b = makeOrder("B2", "2", m_roots, QString(), QStringLiteral("王"));
    w.add({a, b});
    w.setType(0);
    const QStringList photosA = makePhotos("a", 3);
    const QStringList photosB = makePhotos("b", 2);
    a->setFileListOfType(ImportKind::Photos, photosA);
    b->setFileListOfType(ImportKind::Photos, photosB);
    // At every step the bar's percentage and the count beside it agree.
    QStringList disagreements;
    // Slots of a signal run in the order they were connected, so this one reads the widgets after
    // those connected before it have updated them. It only collects mismatches; they are judged
    // once the run has ended.
    connect(w.dlg->run(), &ImportRun::progress, w.dlg, [&](int row, int done, int total) {
        // Without a total there is no percentage to compare, and the division below would divide
        // by zero.
        if (total <= 0)
            return;
        const QString shown = w.bar(row)->text() + QLatin1Char(' ') + w.progressText(row);
        // Integer division rounds down: one of three photos is 100 / 3 = 33, so the expected text
        // is "33% 1/3".
        if (shown != QStringLiteral("%1% %2/%3").arg(done * 100 / total).arg(done).arg(total))
            disagreements << shown;
    });

    w.button("importAllOrdersBtn")->click();
    // The click returns with the run still open, so the checks up to the wait below see the window
    // in the middle of a run.
    QVERIFY(w.dlg->isRunning());
    // An order handed over meanwhile shows as waiting; the run does not take it.
    ImportOrderModel *c = makeOrder("C3", "1", m_roots);
    w.add({c});
    QCOMPARE(w.dlg->orders().size(), 3);
    QCOMPARE(w.table()->rowCount(), 3);
    QCOMPARE(w.status(2), QStringLiteral("等待导入"));
    QCOMPARE(w.dlg->run()->orders().size(), 2);
    QCOMPARE(w.button("importAllOrdersBtn")->text(), QStringLiteral("导片中..."));
    QVERIFY(!w.button("importAllOrdersBtn")->isEnabled());
    QVERIFY(!w.button("addNewOrderBtn")->isEnabled());
    QVERIFY(!w.find<QAbstractButton>("typeRadio0")->isEnabled());
    // The order in work keeps its pick; the one still waiting takes a new one.
    const QStringList latePhotos = makePhotos("late", 1);
    FileDialogs::setResponder([&](const FileDialogs::Call &) { return latePhotos; });
    w.pickButton(0)->click();
    QCOMPARE(a->fileListOfType(ImportKind::Photos), photosA);
    // The unchanged list alone would not prove much, since a cancelled dialog leaves it unchanged
    // too; the empty call list shows that no dialog opened. This has to be checked before the next
    // click, which does open one.
    QCOMPARE(FileDialogs::calls().size(), 0);
    w.pickButton(1)->click();
    QCOMPARE(b->fileListOfType(ImportKind::Photos), latePhotos);
    // The wait turns the event loop, which lets the run go on to its end, and fails after 20
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 20000);

    // The expected folder is the root, the month, the day, and then the order's parts joined by
    // hyphens: "B2", "2" and "王" give "B2-2-王". The first order passed no name to makeOrder and
    // gets "李".
    const QString folderA = m_roots.server + "2023-05/21/A1-1-李/";
    const QString folderB = m_roots.server + "2023-05/21/B2-2-王/";
    QCOMPARE(a->getCurOrderPath(), folderA);
    QCOMPARE(b->getCurOrderPath(), folderB);
    QCOMPARE(filesIn(folderA + "照片").size(), 3);
    QCOMPARE(filesIn(folderA + "thumbnail100").size(), 3);
    QCOMPARE(filesIn(m_roots.backup + "2023-05/21/A1-1-李/照片").size(), 3);
    // One file and not two: the late pick replaced the original photos before the order's turn
    // came, and the run read the list only then.
    QCOMPARE(filesIn(folderB + "照片"), QStringList{"IMG_0001.jpg"});
    QVERIFY(a->isImportedOfType(ImportKind::Photos) && b->isImportedOfType(ImportKind::Photos));
    QCOMPARE(w.status(0), QStringLiteral("已导入(3)"));
    QCOMPARE(w.status(1), QStringLiteral("已导入(1)"));
    QCOMPARE(w.progressText(0), QStringLiteral("3/3"));
    QCOMPARE(w.bar(0)->text(), QStringLiteral("100%"));
    QCOMPARE(w.bar(1)->value(), 1);
    QVERIFY2(disagreements.isEmpty(), qPrintable(disagreements.join(QLatin1String(", "))));
    QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("导入完成"));
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("2个订单已经全部导完"));
    QCOMPARE(w.button("importAllOrdersBtn")->text(), QStringLiteral("批量导片"));
    QVERIFY(w.button("importAllOrdersBtn")->isEnabled());
    // Once a run has taken place the folder name stays locked; diskFullStopAndReImport shows the
    // reset that opens it again.
    QVERIFY(!w.find<QLineEdit>("prefieFolderEdit")->isEnabled());

    QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath"), 4));
    // The finish report of one order and the start report of the next leave
    // together, so their arrival order is open.
    QStringList bodies;
    // The timestamp differs from run to run, so the bodies are compared in their stamped form,
    // where T stands in its place.
    for (const auto &request : backend->requests(QStringLiteral("updatepicpath")))
        bodies << stamped(request.body);
    bodies.sort();
    const QString tail = QStringLiteral("&superid=S1&eid=E1&shopid=P1&timestamp=T&typeid=0");
    // All seven values go in through one arg() call, which replaces the places in a single pass.
    // With chained calls, a "%1" inside a path or the token would be taken for a place of its own.
    auto body = [&](const QString &n, const QString &bn, const QString &type, const QString &id,
                    const QString &path, const QString &bak) {
        return QStringLiteral("picnumber=%1&picbacknumber=%2&importype=%3&token=%4&order_photo_id=%5"
                              "&orderpicpath=%6&orderbakpicpath=%7")
                   .arg(n, bn, type, g_token, id, path, bak)
               + tail;
    };
    const QString bakA = m_roots.backup + "2023-05/21/A1-1-李/";
    const QString bakB = m_roots.backup + "2023-05/21/B2-2-王/";
    // A start report has zero counts and importype 0 but already names both folders; a finish
    // report has the real counts and importype 1. The first order thus gives 0, 0, 0 and then 3,
    // 3, 1.
    QStringList expected{body("0", "0", "0", "id-A1", folderA, bakA), body("3", "3", "1", "id-A1", folderA, bakA),
                         body("0", "0", "0", "id-B2", folderB, bakB), body("1", "1", "1", "id-B2", folderB, bakB)};
    expected.sort();
    QCOMPARE(bodies, expected);

    QCOMPARE(w.dlg->orders(), (QList<ImportOrderModel *>{a, b, c}));
    // The run's end takes back the waiting status that the late order got while it was going on.
    QCOMPARE(w.status(2), QStringLiteral("未导入"));

    // Once the late order is taken out, a new press finds nothing open.
    w.tick(2);
    // Only the ticked row is taken out. The order itself lives on, which is why it is still
    // deleted with the others below.
    w.button("delAllOrdersBtn")->click();
    AppMessageBox::clearCalls();
    w.button("importAllOrdersBtn")->click();
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("没有需要导入的订单"));
    qDeleteAll(QList<ImportOrderModel *>{a, b, c});
}

// Goes through the refusals in the order the window reaches them: no orders, no pick for the
// chosen type, and a known folder that is gone. After the last one the controls must be back as
// they were before the click.
void TestImportWindowRun::runChecksBeforeStart()
{
    ImportWindow w;
    w.button("importAllOrdersBtn")->click();
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("没有需要导入的订单"));

    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    // This order comes with a folder that is never created on disk. The pick checks come first, so
    // the gap shows only once both orders have photos.
    ImportOrderModel *b = makeOrder("B2", "1", m_roots, m_roots.server + "known/B2-1/");
    w.add({a, b});
    const struct { ImportKind type; const char *text; } picks[] = {
        {ImportKind::Photos, "有订单没有选择照片"},
        {ImportKind::TrialVideos, "有订单没有选择视频"},
        {ImportKind::N8Dir, "有订单没有选择N8路径"}};
    // Neither order has a pick of any type yet, so changing the type alone decides which message
    // comes.
    for (const auto &pick : picks) {
        w.setType(pick.type);
        w.button("importAllOrdersBtn")->click();
        QCOMPARE(AppMessageBox::lastCall().text, QString::fromUtf8(pick.text));
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
    }
    w.setType(0);
    a->setFileListOfType(ImportKind::Photos, makePhotos("a", 1));
    b->setFileListOfType(ImportKind::Photos, makePhotos("b", 1));
    w.button("importAllOrdersBtn")->click();
    // The folders are checked on a worker: the window says so meanwhile.
    QCOMPARE(w.button("importAllOrdersBtn")->text(), QStringLiteral("正在检查服务器路径..."));
    QTRY_VERIFY(!w.dlg->isWaitingOnShare());
    // Only the second order is named. The first has no known folder, so there is nothing of its
    // own that could be missing.
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("订单号:B2-1\n路径不存在"));
    QVERIFY(!w.dlg->isRunning());
    QVERIFY(w.button("importAllOrdersBtn")->isEnabled());
    QCOMPARE(w.button("importAllOrdersBtn")->text(), QStringLiteral("批量导片"));
    QVERIFY(w.button("addNewOrderBtn")->isEnabled());
    // No run took place: the folder name may still be changed.
    QVERIFY(w.find<QLineEdit>("prefieFolderEdit")->isEnabled());
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

// The check for write access has to leave the disk as it found it. Two roots are tried, one ending
// in a separator and one not, because a name appended to the second lands beside the root instead
// of inside it.
void TestImportWindowRun::writeTestKeepsExistingFolders()
{
    ImportWindow w;
    // A folder of the old write-test name, with content, beside and inside the root.
    touch(m_roots.server + "Vantor/keep.txt");
    const QString noSeparator = m_tmp->path() + "/srv";
    // Appending the name to a root without a separator turns "/srv" into "/srvVantor", a neighbour
    // of the root, so that is where this file is put.
    touch(noSeparator + "Vantor/keep.txt");
    QDir().mkpath(noSeparator);
    Roots roots = m_roots;
    roots.server = noSeparator;
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    ImportOrderModel *b = makeOrder("B2", "1", roots);
    w.add({a, b});
    w.button("importAllOrdersBtn")->click(); // stops at the pick check after both write tests
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("有订单没有选择照片"));
    QVERIFY(QFile::exists(m_roots.server + "Vantor/keep.txt"));
    QVERIFY(QFile::exists(noSeparator + "Vantor/keep.txt"));
    // Hidden entries are listed as well, so a leftover of the write test would show up even under
    // a hidden name.
    QCOMPARE(QDir(m_roots.server).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"Vantor"});
    QCOMPARE(QDir(noSeparator).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    // A root that cannot be written is refused.
    if (QDir(m_roots.server).exists() && QFile::setPermissions(m_roots.server, QFile::ReadOwner | QFile::ExeOwner)) {
        // Taking the permission away does not bind every user or file system. The refusal is
        // expected only where creating a folder really fails.
        if (!QDir().mkdir(m_roots.server + "probe")) {
            w.button("importAllOrdersBtn")->click();
            QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("您没有服务器写入权限"));
        }
        // Write permission is given back so that the folder can be used and removed again.
        QFile::setPermissions(m_roots.server, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

// Takes the same two orders through a run that a full disk stops, a complete run, and a re-import
// that is first declined and then confirmed. Each stage starts from the state the one before it
// left.
void TestImportWindowRun::diskFullStopAndReImport()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    ImportWindow w;
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    ImportOrderModel *b = makeOrder("B2", "1", m_roots);
    w.add({a, b});
    w.setType(0);
    a->setFileListOfType(ImportKind::Photos, makePhotos("a", 2));
    b->setFileListOfType(ImportKind::Photos, makePhotos("b", 2));
    // The hook answers 10 bytes for whichever path is asked about, so the real disk plays no part.
    // It has to be set before the click that starts the run.
    Platform::setFreeBytesHook([](const QString &) { return qint64(10); });
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 10000);
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("服务器空间不足，请清理空间后再导入"));
    QVERIFY(!a->isImportedOfType(ImportKind::Photos) && !b->isImportedOfType(ImportKind::Photos));
    // The first order had been started and so has a folder, but no photo reached it. A full disk
    // ends the whole run, unlike a broken root of a single order, where the next order still gets
    // its turn.
    QVERIFY(filesIn(a->getCurOrderPath() + "照片").isEmpty());
    QVERIFY(b->getCurOrderPath().isEmpty()); // never started
    QVERIFY(w.button("importAllOrdersBtn")->isEnabled());
    QVERIFY(w.button("addNewOrderBtn")->isEnabled());

    // With room again the same orders import.
    Platform::setFreeBytesHook(nullptr);
    // Clears the box of the stopped run, so that the text read below can only come from the new
    // one.
    AppMessageBox::clearCalls();
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 10000);
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("2个订单已经全部导完"));
    QCOMPARE(filesIn(a->getCurOrderPath() + "照片").size(), 2);

    // Re-import asks first, naming the order; "否" (the default) changes
    // nothing and tells the back end nothing. The run's last report (the
    // second order's end) may still be on its way when the run has ended.
    QVERIFY(QTest::qWaitFor([&] {
        for (const BackendServer::Request &r : backend->requests(QStringLiteral("updatepicpath"))) {
            // The id alone is not enough: the start report of this order carries the same id, with
            // importype 0.
            if (r.form.value("order_photo_id") == QLatin1String("id-B2") && r.form.value("importype") == QLatin1String("1"))
                return true;
        }
        return false;
    }, 5000));
    backend->clearRequests();
    w.clickRow(0);
    QVERIFY(w.button("reImportBtn")->isEnabled());
    // Kept now because the reset empties getCurOrderPath(), and the files have to be looked up in
    // the old folder afterwards.
    const QString folder = a->getCurOrderPath();
    QList<AppMessageBox::Call> asked;
    // The responder holds this variable by reference, so assigning to it later changes the answer
    // without a new responder.
    QMessageBox::StandardButton reply = QMessageBox::No;
    AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
        asked << call;
        return ::answer(reply);
    });
    w.button("reImportBtn")->click();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).title, QStringLiteral("警告"));
    QCOMPARE(asked.at(0).buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.at(0).defaultButton, QMessageBox::No);
    // It says what the reset report does (counts 0, the back end's own
    // folders) and what the next import does with the folder and the back
    // end's path.
    QCOMPARE(asked.at(0).text, QStringLiteral("订单 A1-1 将重新导片：后台的导入数量归零，后台记录的订单路径暂时不变；"
                                              "下次导片时订单放进按拍摄日期和文件夹后缀建立的文件夹，"
                                              "后台记录的订单路径随之改为这个文件夹，"
                                              "已选择的照片需要重新选择。\n已经导入的文件仍留在原来的文件夹，不会删除。"
                                              "\n\n确定要重新导片吗？"));
    QCOMPARE(a->getCurOrderPath(), folder);
    QCOMPARE(a->fileListOfType(ImportKind::Photos).size(), 2);
    QVERIFY(a->isImportedOfType(ImportKind::Photos));
    QCOMPARE(w.status(0), QStringLiteral("已导入(2)"));
    QVERIFY(w.button("reImportBtn")->isEnabled());
    // A count of zero means something only when no request is still on its way; otherwise a late
    // one would go unnoticed.
    QVERIFY(TestEnv::requestsSettled(w.dlg));
    QCOMPARE(backend->requests(QStringLiteral("updatepicpath")).size(), 0);

    // "是" resets the clicked order and reports it with empty folders; the
    // photos stay in its folders.
    reply = QMessageBox::Yes;
    w.button("reImportBtn")->click();
    // The total is two, one question for each click, so the confirmed reset does not ask a second
    // time.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(filesIn(folder + "照片").size(), 2);
    // The reset takes effect in the order at once, before any report is known to have arrived. The
    // files are the exception: they were counted in the old folder just above.
    QVERIFY(a->getCurOrderPath().isEmpty());
    QVERIFY(a->fileListOfType(ImportKind::Photos).isEmpty());
    QVERIFY(!a->isImportedOfType(ImportKind::Photos));
    QCOMPARE(w.status(0), QStringLiteral("未导入"));
    QCOMPARE(w.pickLabel(0), QStringLiteral("未选"));
    QCOMPARE(w.progressText(0), QStringLiteral("0/0"));
    QVERIFY(!w.button("reImportBtn")->isEnabled());
    QVERIFY(w.find<QLineEdit>("prefieFolderEdit")->isEnabled());
    // Reports of the run may still arrive; the reset is the one without folders.
    const QString reset = QStringLiteral("picnumber=0&picbacknumber=0&importype=0&token=%1&order_photo_id=id-A1"
                                         "&orderpicpath=&orderbakpicpath=&superid=S1&eid=E1&shopid=P1&timestamp=T"
                                         "&typeid=0")
                              .arg(g_token);
    // Looks through all the requests instead of taking the last one, because a late report of the
    // run may arrive after the reset. The first order's start report also has zero counts and
    // importype 0; the empty folders tell the two apart.
    auto resetSent = [&] {
        for (const auto &request : backend->requests(QStringLiteral("updatepicpath")))
            if (stamped(request.body) == reset)
                return true;
        return false;
    };
    QTRY_VERIFY(resetSent());
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

// A root that cannot be used, placed under a file: a broken root of one
// order ends that order and the run goes on with the next, the user told
// why while the run still holds its controls; a folder tree no order can
// have ends the run before anything is copied or reported.
void TestImportWindowRun::brokenRoot_data()
{
    QTest::addColumn<ImportKind>("type");
    QTest::addColumn<QString>("broken");        // which root lies under a file
    QTest::addColumn<QString>("firstBox");      // a pattern
    QTest::addColumn<QString>("lastBox");
    QTest::addColumn<bool>("secondImported");
    // Only the first order gets the broken root, so the closing box counts one finished order and
    // lists A1-1 as the one left over.
    QTest::newRow("backup root of one order") << ImportKind::Photos << "backup" << QStringLiteral("^备份服务器路径错误。$")
                                              << QStringLiteral("1个订单已经全部导完\n以下订单没有导完：\nA1-1") << true;
    // The pattern has no end mark because more text follows the line break in this box.
    QTest::newRow("N8 target of one order") << ImportKind::N8Dir << "n8" << QStringLiteral("^N8路径无法创建：\n")
                                            << QStringLiteral("1个订单已经全部导完\n以下订单没有导完：\nA1-1") << true;
    // The first and the last box have the same text here: the run ends at this message, and no
    // closing count follows it.
    QTest::newRow("month folder of every order") << ImportKind::Photos << "month" << QStringLiteral("^客人信息包含特殊字符，请修改后再导片$")
                                                 << QStringLiteral("客人信息包含特殊字符，请修改后再导片") << false;
}

// The first order gets the altered roots and the second the good ones, so the second shows whether
// the run went on. In the month row both share the blocked server root and neither can be
// imported.
void TestImportWindowRun::brokenRoot()
{
    const ImportKind type = ImportFixture::fetchType();
    QFETCH(QString, broken);
    QFETCH(QString, firstBox);
    QFETCH(QString, lastBox);
    QFETCH(bool, secondImported);
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    backend->setReply(QStringLiteral("saven8path"), BackendServer::Reply::json({{"code", "1"}}));
    ImportWindow w;
    Roots roots = m_roots;
    if (broken == QLatin1String("month")) {
        touch(m_roots.server + "2023-05"); // a file where the month folder belongs
    } else {
        // A folder cannot be created below a plain file, so any path under "blocker" fails
        // whatever the permissions are.
        touch(m_tmp->path() + "/blocker");
        if (broken == QLatin1String("n8"))
            roots.n8 = m_tmp->path() + "/blocker/n8";
        else
            roots.backup = m_tmp->path() + "/blocker/bak/";
    }
    ImportOrderModel *a = makeOrder("A1", "1", roots);
    ImportOrderModel *b = makeOrder("B2", "1", m_roots);
    w.add({a, b});
    w.setType(type);
    const auto kind = type == ImportKind::N8Dir ? ImportKind::N8Dir : ImportKind::Photos;
    if (kind == ImportKind::N8Dir) {
        touch(m_source + "/n8a/x.jpg");
        touch(m_source + "/n8b/y.jpg");
        // The first string is the picked folder and the second the folder that holds it.
        a->setN8Str1(m_source + "/n8a");
        a->setN8Str2(m_source);
        b->setN8Str1(m_source + "/n8b");
        b->setN8Str2(m_source);
    } else {
        a->setFileListOfType(kind, makePhotos("a", 1));
        b->setFileListOfType(kind, makePhotos("b", 1));
    }
    QStringList shown;
    QList<bool> startable;
    // The button is read inside the responder because that is the moment the box is up. After the
    // wait below the run has ended and the button is enabled again.
    AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
        shown << call.text;
        startable << w.button("importAllOrdersBtn")->isEnabled();
        return ::answer(QMessageBox::Yes);
    });
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 10000);
    // value(0) gives an empty string when no box came up, so the pattern fails cleanly instead of
    // reading past the list. Passing this check also means the list has an entry, which last()
    // below needs.
    QVERIFY2(QRegularExpression(firstBox).match(shown.value(0)).hasMatch(), qPrintable(shown.value(0)));
    QCOMPARE(shown.last(), lastBox);
    // Every box, the closing count too, comes while the run still holds its controls.
    QVERIFY(!startable.isEmpty() && !startable.contains(true));
    QVERIFY(!a->isImportedOfType(kind));
    QCOMPARE(b->isImportedOfType(kind), secondImported);
    QVERIFY(w.button("importAllOrdersBtn")->isEnabled());
    QVERIFY(w.button("addNewOrderBtn")->isEnabled());
    // Silence is expected only where the run ended early. In the other rows the second order is
    // imported and sends its reports.
    if (!secondImported) {
        QVERIFY(TestEnv::requestsSettled(w.dlg));
        QCOMPARE(backend->requests(QStringLiteral("updatepicpath")).size(), 0);
    }
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

// The roots lose their last character, the separator, while the expected folder is built from the
// uncut root. Plain joining would put the order into a neighbour whose name runs into "2023-05",
// and the file count would be zero.
void TestImportWindowRun::rootWithoutSeparator()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    ImportWindow w;
    Roots roots = m_roots;
    roots.server.chop(1);
    roots.backup.chop(1);
    ImportOrderModel *a = makeOrder("A1", "1", roots);
    w.add({a});
    w.setType(0);
    a->setFileListOfType(ImportKind::Photos, makePhotos("a", 1));
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 10000);
    QVERIFY(a->isImportedOfType(ImportKind::Photos));
    QCOMPARE(filesIn(m_roots.server + "2023-05/21/A1-1-李/照片").size(), 1);
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("1个订单已经全部导完"));
    delete a;
}

// One order succeeds and one fails in the same run. The failure must show in the closing box, and
// it must keep that order from being marked as imported or reported.
void TestImportWindowRun::videoImportAndFailedOrder()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    ImportWindow w;
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    // B's folder already holds another clip of the same name: that copy fails.
    const QString folderB = m_roots.server + "known/B2-1/";
    QDir().mkpath(folderB + "成品");
    touch(folderB + "试拍视频/c.mp4", "older clip");
    ImportOrderModel *b = makeOrder("B2", "1", m_roots, folderB);
    w.add({a, b});
    w.setType(3);
    touch(m_source + "/v/a.mp4", "clip a");
    touch(m_source + "/v/b.mp4", "clip b");
    touch(m_source + "/v/c.mp4", "new clip");
    a->setFileListOfType(ImportKind::TrialVideos, {m_source + "/v/a.mp4", m_source + "/v/b.mp4"});
    b->setFileListOfType(ImportKind::TrialVideos, {m_source + "/v/c.mp4"});
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 10000);

    QVERIFY(a->isImportedOfType(ImportKind::TrialVideos));
    QVERIFY(!b->isImportedOfType(ImportKind::TrialVideos));
    // "older clip" is 10 bytes long and "new clip" 8, so a size of 10 shows that the existing file
    // was not overwritten.
    QCOMPARE(QFile(folderB + "试拍视频/c.mp4").size(), qint64(10));
    QCOMPARE(w.status(0), QStringLiteral("已导入(2)"));
    QCOMPARE(AppMessageBox::lastCall().text,
             QStringLiteral("1个订单已经全部导完\n以下订单没有导完：\nB2-1（1个文件未能导入）"));
    QVERIFY(w.button("importAllOrdersBtn")->isEnabled());

    // Video orders report once, at their end, with their clips.
    QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath")));
    // The wait above returns once a first request is there; settling gives a second one the chance
    // to arrive before they are counted.
    QVERIFY(TestEnv::requestsSettled(w.dlg));
    QCOMPARE(backend->requests(QStringLiteral("updatepicpath")).size(), 1);
    const QString folderA = a->getCurOrderPath();
    // The clips keep the order of the pick, and both lists are joined with "|", so the first path
    // belongs to the first name. Every "%2" is replaced by the order's folder, including those
    // inside the path list.
    QCOMPARE(stamped(backend.lastRequest(QStringLiteral("updatepicpath")).body),
             QStringLiteral("picnumber=2&picbacknumber=0&importype=1&token=%1&order_photo_id=id-A1&orderpicpath=%2"
                            "&orderbakpicpath=%3&superid=S1&eid=E1&shopid=P1&timestamp=T&videopaths=%2试拍视频/a.mp4|"
                            "%2试拍视频/b.mp4&videofiles=a.mp4|b.mp4&typeid=3")
                 .arg(g_token, folderA, a->getCurOrderBakPath()));
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

// Three files at three depths below the picked folder make up the plan, so the bar has to end at 3
// of 3, and the tree has to be rebuilt below the target.
void TestImportWindowRun::n8ImportWithProgress()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("saven8path"), BackendServer::Reply::json({{"code", "1"}}));
    ImportWindow w;
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    w.add({a});
    w.setType(5);
    const QString picked = m_source + "/选版/order7";
    touch(picked + "/1.jpg");
    touch(picked + "/p/2.jpg");
    touch(picked + "/p/q/3.xml");
    a->setN8Str1(picked);
    a->setN8Str2(m_source + "/选版");
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 10000);
    QVERIFY(a->isImportedOfType(ImportKind::N8Dir));
    QCOMPARE(w.progressText(0), QStringLiteral("3/3"));
    QCOMPARE(w.bar(0)->maximum(), 3);
    QCOMPARE(w.bar(0)->value(), 3);
    QCOMPARE(w.status(0), QStringLiteral("已导入"));
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("1个订单已经全部导完"));
    const QString target = a->getN8PathTop();
    // With an empty target the paths below would start at the root of the file system and fail for
    // a misleading reason.
    QVERIFY(!target.isEmpty());
    QVERIFY(QFile::exists(PathUtil::normalize(target) + "/p/2.jpg"));
    QVERIFY(QFile::exists(PathUtil::normalize(target) + "/p/q/3.xml"));
    QVERIFY(backend.waitForRequests(QStringLiteral("saven8path")));
    // This kind of import is reported through saven8path alone, without the start and finish
    // reports that photo orders send.
    QCOMPARE(backend->requests(QStringLiteral("updatepicpath")).size(), 0);
    // The target is percent-encoded as a whole, separators included, and the token is the report's
    // own constant instead of the g_token seen in the other bodies.
    QCOMPARE(backend.lastRequest(QStringLiteral("saven8path")).body,
             QByteArray("&token=") + ImportReport::n8PathToken.toUtf8() + "&orderphotoid=id-A1&n8path="
                 + QUrl::toPercentEncoding(target) + "&superid=S1&eid=E1&shopid=P1");
    delete a;
}

// Two picks lead to a plan without files and must end differently: a folder that exists but holds
// no file counts as imported and is reported, while a missing folder counts as a failure and is
// not.
void TestImportWindowRun::n8EmptyPlanFinishes()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("saven8path"), BackendServer::Reply::json({{"code", "1"}}));
    ImportWindow w;
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    w.add({a});
    w.setType(5);
    const QString picked = m_source + "/empty";
    // Creates the picked folder together with a subfolder, and no file in either.
    QDir().mkpath(picked + "/sub");
    a->setN8Str1(picked);
    a->setN8Str2(m_source);
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 10000);
    QVERIFY(a->isImportedOfType(ImportKind::N8Dir));
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("1个订单已经全部导完"));
    QVERIFY(backend.waitForRequests(QStringLiteral("saven8path")));

    // A picked folder that has gone since gives no plan either, but nothing was copied.
    ImportOrderModel *b = makeOrder("B2", "1", m_roots);
    w.add({b});
    b->setN8Str1(m_source + "/gone");
    b->setN8Str2(m_source);
    // Drops the first order's report, so that the zero count at the end speaks for the second
    // order alone.
    backend->clearRequests();
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 10000);
    QVERIFY(!b->isImportedOfType(ImportKind::N8Dir));
    // The box says what happened, not that no order was imported "in full".
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("以下订单没有导完：\nB2-1"));
    QVERIFY(TestEnv::requestsSettled(w.dlg));
    QCOMPARE(backend->requests(QStringLiteral("saven8path")).size(), 0);
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

// Follows the update button through its outcomes: no order clicked, an order without videos, a
// folder that is missing, then empty, then filled. Each step changes one thing on disk or in the
// answer and clicks again.
void TestImportWindowRun::videoListUpdate()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatevideo"), BackendServer::Reply::json({{"code", "1"}, {"message", "更新成功"}}));
    QString reply = QStringLiteral("yes");
    AppMessageBox::setResponder([&](const AppMessageBox::Call &) {
        return ::answer(reply == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No);
    });
    ImportWindow w;
    const QString folder = m_roots.server + "2023-05/21/A1-1/";
    // The first order has a known folder that does not exist yet, and the second has none. That
    // difference gives them different messages below.
    ImportOrderModel *a = makeOrder("A1", "1", m_roots, folder);
    ImportOrderModel *b = makeOrder("B2", "1", m_roots);
    w.add({a, b});
    w.setType(3);
    QPushButton *update = w.button("upDataVideoUrlsBtn");

    update->click();
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("请选择更新视频的订单"));
    w.clickRow(1);
    update->click();
    QTRY_VERIFY(!w.dlg->isWaitingOnShare());
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("此订单未导视频"));
    w.clickRow(0);
    update->click();
    // The folder is listed on a worker: the button says so meanwhile.
    QCOMPARE(update->text(), QStringLiteral("正在读取视频列表..."));
    QTRY_VERIFY(!w.dlg->isWaitingOnShare());
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("此订单导片路径打不开，请检查服务器是否连接成功！"));

    QDir().mkpath(folder + "试拍视频");
    reply = QStringLiteral("no");
    update->click();
    QTRY_VERIFY(!w.dlg->isWaitingOnShare());
    QVERIFY(AppMessageBox::lastCall().text.contains(QStringLiteral("没有试拍视频")));
    // Declining the question must send nothing, and that can be counted only after the requests
    // have settled.
    QVERIFY(TestEnv::requestsSettled(w.dlg));
    QCOMPARE(backend->requests(QStringLiteral("updatevideo")).size(), 0);

    reply = QStringLiteral("yes");
    update->click();
    QVERIFY(backend.waitForRequests(QStringLiteral("updatevideo")));
    // An empty folder still sends both lists, as empty fields, once the user has agreed.
    QCOMPARE(stamped(backend.lastRequest(QStringLiteral("updatevideo")).body),
             QStringLiteral("&timestamp=T&videopaths=&videofiles=&shopid=P1&order_photo_id=id-A1&superid=S1"
                            "&eid=E1&token=%1&typeid=3").arg(g_token));
    // The box shows the message from the back end's reply, which comes back after the request was
    // recorded, so the text is waited for.
    QTRY_COMPARE(AppMessageBox::lastCall().text, QStringLiteral("更新成功"));

    touch(folder + "试拍视频/a.mp4");
    touch(folder + "试拍视频/notes.txt");
    touch(folder + "试拍视频/.storing-00c0ffee00c0ffee.part");  // a clip being stored
    // Neither the subfolder nor the hidden part file may appear in the list. The text file does,
    // since the list is not narrowed to video suffixes.
    QDir().mkpath(folder + "试拍视频/sub");
    backend->clearRequests();
    update->click();
    QVERIFY(backend.waitForRequests(QStringLiteral("updatevideo")));
    const QMap<QString, QString> form = backend.lastRequest(QStringLiteral("updatevideo")).form;
    const QStringList files = form.value("videofiles").split('|');
    const QStringList paths = form.value("videopaths").split('|');
    // The names are compared as a set, which leaves the listing order open. The loop below still
    // requires the path at each index to belong to the name at the same index.
    QCOMPARE(QSet<QString>(files.begin(), files.end()), (QSet<QString>{"a.mp4", "notes.txt"}));
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(paths.at(i), QDir(folder + "试拍视频").absolutePath() + "/" + files.at(i));
    QCOMPARE(form.value("typeid"), QStringLiteral("3"));
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

// The video list question is rich text: the order's folder and the clips'
// names in it show as they are, whatever they hold.
void TestImportWindowRun::videoListShowsNamesAsText()
{
    AppMessageBox::setResponder([](const AppMessageBox::Call &) { return ::answer(QMessageBox::No); });
    ImportWindow w;
    // The folder name holds an ampersand and an angle bracket, which rich text would otherwise
    // read as markup. Not every file system accepts such names, hence the check that the folder
    // could be created.
    const QString folder = m_roots.server + "2023-05/21/A&<i>1-1/";
    ImportOrderModel *a = makeOrder("A1", "1", m_roots, folder);
    w.add({a});
    w.setType(3);
    w.clickRow(0);
    QVERIFY(QDir().mkpath(folder + "试拍视频"));
    // Renders the last box's text as rich text and returns what a reader would see. The tests
    // below look at both forms: the raw text must be escaped, and the rendered one must show the
    // real name.
    const auto shown = [] {
        QTextDocument document;
        document.setHtml(AppMessageBox::lastCall().text);
        return document.toPlainText();
    };

    w.button("upDataVideoUrlsBtn")->click();
    QTRY_VERIFY(!w.dlg->isWaitingOnShare());
    QVERIFY(AppMessageBox::lastCall().text.startsWith(QString(folder + "试拍视频/").toHtmlEscaped()));
    QVERIFY(shown().startsWith(folder + "试拍视频/ 没有试拍视频"));

    touch(folder + "试拍视频/<b>c&d.mp4");
    w.button("upDataVideoUrlsBtn")->click();
    QTRY_VERIFY(!w.dlg->isWaitingOnShare());
    // The name's brackets and ampersand are escaped, but the line break after it stays real
    // markup, so the names have to be escaped one by one before they are joined.
    QVERIFY(AppMessageBox::lastCall().text.contains("&lt;b&gt;c&amp;d.mp4<br/>"));
    QVERIFY(shown().contains("<b>c&d.mp4"));
    delete a;
}

// Checks the body builders by themselves, with fixed values and no window or back end, so cases a
// normal run would hardly produce can be tried.
void TestImportWindowRun::reportBodies()
{
    ImportReport::PicPathOrder order;
    order.orderPhotoId = QStringLiteral("7");
    order.currentFolder = QStringLiteral("X:/new/2023-05/21/A-1/");
    order.picRoot = QStringLiteral("X:/new/");
    order.backendPicRoot = QStringLiteral("X:/new/");
    order.backendOrderPath = QStringLiteral("Y:/old/A-1/");
    // The second clip is written with backslashes. The name is what follows the last forward
    // slash, so "C:/v/a.mp4" becomes "a.mp4" while the other path is carried over whole.
    order.videos = QStringList{QStringLiteral("C:/v/a.mp4"), QStringLiteral("C:\\v\\b.mp4")};

    // Video orders send nothing at their start, their lists at their end.
    QVERIFY(!ImportReport::updatePicPathBody(session(), shop(), order, ImportKind::TrialVideos, ImportReport::PicPathReport::Start, 0, 0, 1).has_value());
    const QByteArray end = *ImportReport::updatePicPathBody(session(), shop(), order, ImportKind::TrialVideos, ImportReport::PicPathReport::Finish, -2, 0, 1700000000000);
    // The count goes out as it was given, even when it is negative.
    QVERIFY(end.startsWith("picnumber=-2&picbacknumber=0&importype=1&"));
    QVERIFY(end.endsWith("&videopaths=X:/new/2023-05/21/A-1/试拍视频/a.mp4|X:/new/2023-05/21/A-1/试拍视频/C:\\v\\b.mp4"
                         "&videofiles=a.mp4|C:\\v\\b.mp4&typeid=3"));
    // A folder outside the root goes out as the back end's own folder.
    order.currentFolder = QStringLiteral("Z:/elsewhere/A-1/");
    // The current folder does not begin with "X:/new/", so it cannot be mapped onto the back end's
    // root, and backendOrderPath takes its place.
    QVERIFY(ImportReport::updatePicPathBody(session(), shop(), order, ImportKind::Finished, ImportReport::PicPathReport::Finish, 1, 1, 1)
                ->contains("&orderpicpath=Y:/old/A-1/&"));
    // Unlike the videos, this type does have a body at its start, but one without the typeid
    // field.
    QVERIFY(!ImportReport::updatePicPathBody(session(), shop(), order, ImportKind::N8Dir, ImportReport::PicPathReport::Start, 0, 0, 1)->contains("typeid"));
    // An empty root matches nothing.
    QCOMPARE(ImportReport::backendFolder(QStringLiteral("a/b"), QString(), QStringLiteral("R"), QStringLiteral("F")),
             QStringLiteral("F"));
    // Only the N8 path is fully encoded; "&" in other values cannot split the body.
    QCOMPARE(ImportReport::saveN8PathBody(shop(), QStringLiteral("1&2"), QStringLiteral("N:\\共享\\x")),
             QByteArray("&token=") + ImportReport::n8PathToken.toUtf8()
                 + "&orderphotoid=1%262&n8path=N%3A%5C%E5%85%B1%E4%BA%AB%5Cx&superid=S1&eid=E1&shopid=P1");
}

// Keeps two sets of folders apart: those the order uses now and those it arrived with. The reset
// has to report the second set.
void TestImportWindowRun::resetReportsBackendFolders()
{
    // The order's current folders moved away from what the back end knows
    // before it reached the window; the reset still reports the back end's own.
    BackendFixture backend;
    const QString known = m_roots.server + "known/A1-1/";
    ImportOrderModel *a = makeOrder("A1", "1", m_roots, known);
    // Pins down the starting point: the order's own folder is known and its backup folder is
    // empty. The expected body at the end rests on these two values.
    QCOMPARE(a->getOrderPath(), known);
    QCOMPARE(a->getPicPath(), m_roots.server);
    QCOMPARE(a->getBakPicPath(), m_roots.backup);
    QCOMPARE(a->getOrderBakPicPath(), QString());
    a->setCurOrderPath(m_roots.server + "moved/A1-1/");
    a->setCurOrderBakPath(m_roots.backup + "moved/A1-1/");
    ImportWindow w;
    w.add({a});
    w.setType(0);
    w.clickRow(0);
    AppMessageBox::setResponder([](const AppMessageBox::Call &) { return ::answer(QMessageBox::Yes); });
    // The order was not imported in this window, yet it can be reset.
    w.button("reImportBtn")->click();
    QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath")));
    // The folder in the report is "known/A1-1/" and not "moved/A1-1/". The backup field is empty
    // because the order arrived without one, even though a current backup folder was set.
    QCOMPARE(stamped(backend.lastRequest(QStringLiteral("updatepicpath")).body),
             QStringLiteral("picnumber=0&picbacknumber=0&importype=0&token=%1&order_photo_id=id-A1"
                            "&orderpicpath=%2&orderbakpicpath=&superid=S1&eid=E1&shopid=P1&timestamp=T&typeid=0")
                 .arg(g_token, known));
    delete a;
}
// Supplies main() with an application object and runs the private slots in the order of their
// declaration, feeding brokenRoot from brokenRoot_data by name. The moc output is included below
// because a class with Q_OBJECT is defined in this source; without it the program would not link.
QTEST_MAIN(TestImportWindowRun)
#include "tst_importwindowrun.moc"
