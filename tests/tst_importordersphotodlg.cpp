// The batch import window driven offscreen against the stand-in back end:
// the order list, choosing files, the imported-photo view, runs over all
// orders with their reports, N8 copies and the video list update.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "filedialogs.h"
#include "filefixture.h"
#include "globals.h"
#include "importedphotoloader.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importordersphotodlg.h"
#include "importrun.h"
#include "importstop.h"
#include "importwindow.h"
#include "importreport.h"
#include "jpegfixture.h"
#include "pathutil.h"
#include "searchorderwindow.h"
#include "platform.h"
#include "selecttool.h"
#include "tablecheck.h"
#include "testcontext.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

struct Roots
{
    QString server;
    QString backup;
    QString n8;
};

ImportOrderModel *makeOrder(const QString &key, const QString &times, const Roots &roots,
                            const QString &orderPath = QString(), const QString &wname = QStringLiteral("李"))
{
    QJsonObject picpathnew{{"picpath", roots.server}, {"bakpicpath", roots.backup}, {"homepicpath", QString()},
                           {"n8path", roots.n8}};
    QJsonObject order{{"order_photo_id", QStringLiteral("id-") + key},
                      {"orderpayforkey", key},
                      {"servicetimes", times},
                      {"wname", wname},
                      {"storesname", QStringLiteral("一店")},
                      {"phototype", QStringLiteral("写真")},
                      {"shotdate", QStringLiteral("2023-05-21")},
                      {"orderpath", orderPath},
                      {"orderbakpicpath", QString()},
                      {"picpathnew", picpathnew}};
    return new ImportOrderModel(order);
}

void touch(const QString &path, const QByteArray &bytes = "x")
{
    QVERIFY(FileFixture::write(path, bytes));
}

using ImportContext::session;
using ImportContext::shop;

// A body with its 13-digit "timestamp" value replaced by "T", for exact comparison.
QString stamped(const QByteArray &body)
{
    QString text = QString::fromUtf8(body);
    text.replace(QRegularExpression(QStringLiteral("timestamp=\\d{13}")), QStringLiteral("timestamp=T"));
    return text;
}

QString field(const QByteArray &body, const QString &name)
{
    for (const QString &pair : QString::fromUtf8(body).split(QLatin1Char('&'))) {
        if (pair.startsWith(name + QLatin1Char('=')))
            return pair.mid(name.size() + 1);
    }
    return QString();
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

AppMessageBox::Answer answer(QMessageBox::StandardButton button)
{
    AppMessageBox::Answer a;
    a.button = button;
    return a;
}

QStringList texts(const QList<AppMessageBox::Call> &calls)
{
    QStringList out;
    for (const auto &call : calls)
        out << call.text;
    return out;
}

} // namespace

class TestImportOrdersPhotoDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void launcherOpensImportWindow();
    void newWindowState();
    void typeSwitch_data();
    void typeSwitch();
    void picksShowInTheRowAfterSwitchingBack();
    void addingOrders();
    void ordersFromSearchWindowAreOwned();
    void removingOrdersByRow();
    void choosingFiles_data();
    void choosingFiles();
    void choosingN8FolderAndCancel();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void overwriteReplyActsOnAskingOrder();
    void nameFieldsAndInfoPanel();
    void importedPhotoViewAndDeletion();
    void orderFolderWithBackslashes();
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
    void closingDuringRunAsksAndReports();
    void closingDuringRunDeclined();
    void closingWithPicksNotImportedAsks();
    void searchWindowsCloseWithImportWindow();
    void laptopScreenAndPanelRefresh();
    void stateShowsLargeCountsWhole();
    void chosenNamesReadWhole_data();
    void chosenNamesReadWhole();
    void runEndingWhileAskedToClose_data();
    void runEndingWhileAskedToClose();

private:
    QTemporaryDir *m_tmp = nullptr;
    Roots m_roots;
    QString m_source; // folder of the picked files
    QStringList makePhotos(const QString &sub, int count, const QSize &size = QSize(64, 48));
};

void TestImportOrdersPhotoDlg::initTestCase()
{
    TestEnv::init();
}

void TestImportOrdersPhotoDlg::init()
{
    m_tmp = new QTemporaryDir;
    QVERIFY(m_tmp->isValid());
    const QString base = m_tmp->path();
    m_roots = {base + "/server/", base + "/backup/", base + "/n8"};
    QDir().mkpath(m_roots.server);
    QDir().mkpath(m_roots.backup);
    m_source = base + "/card";
    QDir().mkpath(m_source);
    AppMessageBox::setResponder(nullptr);
    AppMessageBox::clearCalls();
    FileDialogs::setResponder(nullptr);
    FileDialogs::clearCalls();
    Platform::setFreeBytesHook(nullptr);
}

void TestImportOrdersPhotoDlg::cleanup()
{
    Platform::setFreeBytesHook(nullptr);
    FileDialogs::setResponder(nullptr);
    AppMessageBox::setResponder(nullptr);
    delete m_tmp;
    m_tmp = nullptr;
}

QStringList TestImportOrdersPhotoDlg::makePhotos(const QString &sub, int count, const QSize &size)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = m_source + "/" + sub + QStringLiteral("/IMG_%1.jpg").arg(i + 1, 4, 10, QChar('0'));
        QDir().mkpath(QFileInfo(path).absolutePath());
        JpegFixture::write(path, size);
        paths << path;
    }
    return paths;
}

void TestImportOrdersPhotoDlg::launcherOpensImportWindow()
{
    ShopContext withRoots = shop();
    withRoots.picPath = m_roots.server;
    withRoots.bakPicPath = m_roots.backup;
    SelectTool launcher({}, session());
    QPointer<QWidget> window = launcher.openTool(4, withRoots);
    auto *dlg = qobject_cast<importOrdersPhotoDlg *>(window.data());
    QVERIFY(dlg);
    QVERIFY(dlg->isVisible());
    QVERIFY(dlg->windowState() & Qt::WindowMaximized);
    QCOMPARE(dlg->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                                   | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint),
             Qt::WindowFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
    QVERIFY(dlg->parentWidget() == nullptr);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("导片工具"));  // the tool's name, not the program's
    dlg->close(); // deletes itself
    QTRY_VERIFY(window.isNull());
}

void TestImportOrdersPhotoDlg::newWindowState()
{
    ImportWindow w;
    QVERIFY(w.find<QAbstractButton>("typeRadio1")->isChecked());
    QCOMPARE(w.find<QLabel>("rightTitle")->text(), QStringLiteral("导片模式：成品"));
    QCOMPARE(w.table()->rowCount(), 0);
    QCOMPARE(w.table()->columnCount(), 6);
    QCOMPARE(w.table()->horizontalHeaderItem(5)->text(), QStringLiteral("导片进度"));
    QVERIFY(!w.find<QLineEdit>("prefieImageEdit")->isEnabled());
    QVERIFY(!w.button("reImportBtn")->isEnabled());
    QVERIFY(w.dlg->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(w.button("importAllOrdersBtn")->text(), QStringLiteral("批量导片"));
}

void TestImportOrdersPhotoDlg::typeSwitch_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("suffixEnabled");
    QTest::addColumn<QString>("videoButton"); // empty: hidden
    QTest::addColumn<QString>("pickText");
    QTest::newRow("0") << 0 << "导片模式：原片" << true << "" << "选择照片";
    QTest::newRow("1") << 1 << "导片模式：成品" << false << "" << "选择照片";
    QTest::newRow("2") << 2 << "导片模式：设计" << false << "" << "选择照片";
    QTest::newRow("3") << 3 << "导片模式：试拍视频" << false << "更新试拍视频到选片系统" << "选择视频";
    QTest::newRow("4") << 4 << "导片模式：精修视频" << false << "更新精修视频到选片系统" << "选择视频";
    QTest::newRow("5") << 5 << "导片模式：N8" << false << "" << "选择N8路径";
}

void TestImportOrdersPhotoDlg::typeSwitch()
{
    QFETCH(int, id);
    QFETCH(QString, caption);
    QFETCH(bool, suffixEnabled);
    QFETCH(QString, videoButton);
    QFETCH(QString, pickText);
    // The window does not own orders handed to it by another than its search
    // window; this one outlives the window.
    std::unique_ptr<ImportOrderModel> order(makeOrder("A1", "1", m_roots));
    ImportWindow w;
    w.add({order.get()});
    w.setType(id);
    QCOMPARE(w.dlg->importType(), id);
    QCOMPARE(w.find<QLabel>("rightTitle")->text(), caption);
    QCOMPARE(w.find<QLineEdit>("prefieImageEdit")->isEnabled(), suffixEnabled);
    QPushButton *video = w.button("upDataVideoUrlsBtn");
    QCOMPARE(!video->isHidden(), !videoButton.isEmpty());
    if (!videoButton.isEmpty())
        QCOMPARE(video->text(), videoButton);
    QCOMPARE(w.pickButton(0)->text(), pickText);
    QCOMPARE(w.status(0), QStringLiteral("未导入"));
    QCOMPARE(w.pickLabel(0), QStringLiteral("未选"));
}

// Picks are kept per type: switched away and back, the row says what the
// panel beside it lists and what "批量导片" will import, never "未选".
void TestImportOrdersPhotoDlg::picksShowInTheRowAfterSwitchingBack()
{
    BackendFixture backend;
    std::unique_ptr<ImportOrderModel> order(makeOrder("A1", "1", m_roots));
    ImportWindow w;
    w.add({order.get()});
    w.setType(ImportPhoto);
    const QStringList photos = makePhotos("a", 5);
    FileDialogs::setResponder([&](const FileDialogs::Call &) { return photos; });
    w.pickButton(0)->click();
    QCOMPARE(w.pickLabel(0), QStringLiteral("已选(5)"));

    w.setType(ImportDesign);
    QCOMPARE(w.pickLabel(0), QStringLiteral("未选"));
    QCOMPARE(w.find<QTableWidget>("selectImgTableWgt")->rowCount(), 0);

    w.setType(ImportPhoto);
    QCOMPARE(order->fileListOfType(ImportPhoto), photos);
    QCOMPARE(w.find<QTableWidget>("selectImgTableWgt")->rowCount(), 5);
    QCOMPARE(w.pickLabel(0), QStringLiteral("已选(5)"));
    QCOMPARE(w.progressText(0), QStringLiteral("0/5"));

    // "批量导片" imports those five, and the row keeps saying so.
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 20000);
    QCOMPARE(w.status(0), QStringLiteral("已导入(5)"));
    QCOMPARE(w.pickLabel(0), QStringLiteral("已选(5)"));
    QCOMPARE(w.progressText(0), QStringLiteral("5/5"));
}

void TestImportOrdersPhotoDlg::addingOrders()
{
    ImportWindow w;
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    ImportOrderModel *b = makeOrder("B2", "1", m_roots);
    w.add({a, b});
    QCOMPARE(w.table()->rowCount(), 2);
    QCOMPARE(w.table()->item(0, 0)->text(), QStringLiteral("A1-1"));
    QCOMPARE(w.table()->item(1, 2)->text(), QStringLiteral("李"));
    QVERIFY(AppMessageBox::calls().isEmpty());

    // Same folder name with other data is refused; a missing drive root too.
    ImportOrderModel *dup = makeOrder("A1", "1", m_roots, QString(), QStringLiteral("王"));
    ImportOrderModel *missing = makeOrder("C3", "2", m_roots, QStringLiteral("Q:/photos/C3-2/"));
    ImportOrderModel *fresh = makeOrder("D4", "1", m_roots);
    w.add({dup, missing, fresh});
    QCOMPARE(w.dlg->orders(), (QList<ImportOrderModel *>{a, b, fresh}));
    const QList<AppMessageBox::Call> calls = AppMessageBox::calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).title, QStringLiteral("订单已存在"));
    QCOMPARE(calls.at(0).text, QStringLiteral("已经添加过订单：\nA1-1"));
    QCOMPARE(calls.at(1).title, QStringLiteral("订单导片路径不存在"));
    QCOMPARE(calls.at(1).text, QStringLiteral("以下订单导片根目录不存在：\nC3-2:Q:/"));
    qDeleteAll(QList<ImportOrderModel *>{a, b, dup, missing, fresh});
}

// Orders handed over by a search window belong to the window: the ones it
// refuses or removes are deleted, the rest go with the window. The search
// window then hands those rows on no more.
void TestImportOrdersPhotoDlg::ordersFromSearchWindowAreOwned()
{
    auto *dlg = new importOrdersPhotoDlg(nullptr, shop(), session());
    QPointer<importOrdersPhotoDlg> guard(dlg);
    dlg->findChild<QPushButton *>(QStringLiteral("addNewOrderBtn"))->click();
    QPointer<SearchOrderWindow> search = dlg->findChild<SearchOrderWindow *>();
    if (!search) {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<SearchOrderWindow *>(top))
                search = s;
    }
    QVERIFY(search);
    QPointer<ImportOrderModel> kept = makeOrder("A1", "1", m_roots);
    QPointer<ImportOrderModel> removed = makeOrder("B2", "1", m_roots);
    QPointer<ImportOrderModel> refused = makeOrder("A1", "1", m_roots);
    emit search->addSelectOrderSigl({kept.data(), removed.data()});
    emit search->addSelectOrderSigl({refused.data()});
    QTRY_VERIFY(!dlg->isWaitingOnShare());
    QCOMPARE(dlg->orders(), (QList<ImportOrderModel *>{kept.data(), removed.data()}));
    dlg->findChild<QTableWidget *>(QStringLiteral("ordersTableWgt"))->item(1, 0)->setCheckState(Qt::Checked);
    dlg->findChild<QPushButton *>(QStringLiteral("delAllOrdersBtn"))->click();
    QTRY_VERIFY(removed.isNull() && refused.isNull());
    QVERIFY(kept);
    dlg->close();
    QTRY_VERIFY(guard.isNull());
    QVERIFY(kept.isNull());
    QTRY_VERIFY(search.isNull());  // closes with its import window
}

void TestImportOrdersPhotoDlg::removingOrdersByRow()
{
    ImportWindow w;
    // Two orders of one batch share a folder name; removal must still keep
    // the table and the list in step.
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    ImportOrderModel *a2 = makeOrder("A1", "1", m_roots);
    ImportOrderModel *c = makeOrder("C3", "1", m_roots);
    w.add({a, a2, c});
    QCOMPARE(w.table()->rowCount(), 3);

    AppMessageBox::clearCalls();
    w.button("delAllOrdersBtn")->click();
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("您还没有选择订单"));

    w.clickRow(0); // the clicked order is the one removed
    w.tick(0);
    w.tick(1);
    w.button("delAllOrdersBtn")->click();
    QCOMPARE(w.dlg->orders(), QList<ImportOrderModel *>{c});
    QCOMPARE(w.table()->rowCount(), 1);
    QCOMPARE(w.table()->item(0, 0)->text(), QStringLiteral("C3-1"));
    QCOMPARE(w.pickButton(0)->property("row").toInt(), 0);
    QCOMPARE(w.find<QLabel>("orderNumberLbl")->text(), QString()); // panel emptied with its order

    // Files picked now land in the remaining order.
    w.setType(0);
    const QStringList photos = makePhotos("r", 1);
    FileDialogs::setResponder([&](const FileDialogs::Call &) { return photos; });
    w.pickButton(0)->click();
    QCOMPARE(c->fileListOfType(ImportPhoto), photos);
    QVERIFY(a->fileListOfType(ImportPhoto).isEmpty());

    // Typing a suffix after the removal reaches no removed order.
    const QString before = a->folderSuffixOfType(ImportPhoto);
    w.find<QLineEdit>("prefieFolderEdit")->setText(QStringLiteral("x"));
    QCOMPARE(a->folderSuffixOfType(ImportPhoto), before);

    // Out-of-range rows do nothing.
    QVERIFY(QMetaObject::invokeMethod(w.dlg, "ordersTableWgtClickedSlot", Q_ARG(int, 7)));
    w.tick(0);
    w.button("delAllOrdersBtn")->click();
    QVERIFY(w.dlg->orders().isEmpty());
    QVERIFY(w.find<QLineEdit>("prefieFolderEdit")->isEnabled());
    QCOMPARE(w.find<QLineEdit>("prefieFolderEdit")->text(), QString());
    auto *chosen = w.find<QTableWidget>("selectImgTableWgt");
    QCOMPARE(chosen->rowCount(), 0);
    QCOMPARE(chosen->horizontalHeaderItem(0)->text(), QStringLiteral("照片名"));
    qDeleteAll(QList<ImportOrderModel *>{a, a2, c});
}

void TestImportOrdersPhotoDlg::choosingFiles_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("imageType");
    QTest::newRow("photos") << 0 << "选择照片" << "图片文件(*.jpg *.jpeg *.png)" << true;
    QTest::newRow("design") << 2 << "选择照片" << "图片文件(*.jpg *.jpeg *.png)" << true;
    QTest::newRow("trial video") << 3 << "选择视频" << "视频文件(*.mp4 *.avi)" << false;
    QTest::newRow("retouched video") << 4 << "选择视频" << "视频文件(*.mp4 *.avi)" << false;
}

void TestImportOrdersPhotoDlg::choosingFiles()
{
    const ImportTypeEnum type = ImportFixture::fetchType();
    QFETCH(QString, caption);
    QFETCH(QString, filter);
    QFETCH(bool, imageType);
    BackendFixture backend;
    ImportWindow w;
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    ImportOrderModel *b = makeOrder("B2", "1", m_roots);
    w.add({a, b});
    w.setType(type);
    const QString folder = m_source + "/2024/card1";
    const QStringList picked = {folder + "/a.jpg", folder + "/b.jpg", folder + "/c.jpg"};
    FileDialogs::setResponder([&](const FileDialogs::Call &) { return picked; });
    w.pickButton(1)->click();

    QCOMPARE(backend->requests().size(), 0); // no check for these types
    QCOMPARE(FileDialogs::calls().size(), 1);
    QCOMPARE(FileDialogs::calls().at(0).kind, FileDialogs::OpenFiles);
    QCOMPARE(FileDialogs::calls().at(0).caption, caption);
    QCOMPARE(FileDialogs::calls().at(0).filter, filter);
    QCOMPARE(FileDialogs::calls().at(0).dir, QStringLiteral("."));
    QCOMPARE(b->fileListOfType(type), picked);
    QVERIFY(a->fileListOfType(ImportPhoto).isEmpty() && a->fileListOfType(ImportTrialVideo).isEmpty());
    QCOMPARE(w.pickLabel(1), QStringLiteral("已选(3)"));
    QCOMPARE(w.progressText(1), QStringLiteral("0/3"));
    QCOMPARE(w.bar(1)->maximum(), 3);
    QCOMPARE(w.bar(1)->value(), 0);
    // The pick clicked the row: the chosen names show for image types only.
    QCOMPARE(w.find<QTableWidget>("selectImgTableWgt")->rowCount(), imageType ? 3 : 0);

    // The next picker starts where the last pick came from.
    w.pickButton(0)->click();
    QCOMPARE(FileDialogs::calls().at(1).dir, imageType ? m_source + "/2024" : folder);
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

void TestImportOrdersPhotoDlg::choosingN8FolderAndCancel()
{
    ImportWindow w;
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    w.add({a});
    w.setType(5);
    const QString picked = m_source + "/select/order1";
    QDir().mkpath(picked);
    FileDialogs::setResponder([&](const FileDialogs::Call &) { return QStringList{picked}; });
    w.pickButton(0)->click();
    QCOMPARE(FileDialogs::calls().at(0).kind, FileDialogs::ExistingDirectory);
    QCOMPARE(FileDialogs::calls().at(0).caption, QStringLiteral("请选择文件路径..."));
    QCOMPARE(a->getN8Str1(), picked);
    QCOMPARE(a->getN8Str2(), m_source + "/select");
    QCOMPARE(w.pickLabel(0), QStringLiteral("已选(%1)").arg(picked));
    // The column cuts the folder short; its tooltip names it whole.
    QCOMPARE(w.table()->cellWidget(0, 4)->findChild<QLabel *>()->toolTip(), w.pickLabel(0));
    QCOMPARE(w.progressText(0), QStringLiteral("0/0"));

    // Cancelling keeps the choice and says so.
    FileDialogs::setResponder([](const FileDialogs::Call &) { return QStringList(); });
    w.pickButton(0)->click();
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("请重新选择路径"));
    QCOMPARE(a->getN8Str1(), picked);
    w.setType(0);
    w.pickButton(0)->click();
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("没有选择任何照片"));
    delete a;
}

void TestImportOrdersPhotoDlg::overwriteQuestion_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("answer"); // "yes", "no"
    QTest::addColumn<bool>("pickerOpens");
    QTest::addColumn<QString>("message");
    const QString question = QStringLiteral("该订单已选片完成，继续导片会覆盖之前的选片结果，确定要继续导片吗？");
    QTest::newRow("not finished") << QJsonObject{{"code", "1"}, {"isrole12finish", 0}} << "no" << true << "";
    QTest::newRow("flag absent") << QJsonObject{{"code", "1"}} << "no" << true << "";
    QTest::newRow("finished, yes") << QJsonObject{{"code", "1"}, {"isrole12finish", 1}} << "yes" << true << question;
    QTest::newRow("finished, no") << QJsonObject{{"code", "1"}, {"isrole12finish", 1}} << "no" << false << question;
    QTest::newRow("numeric code") << QJsonObject{{"code", 1}} << "yes" << false << "请求失败：";
    QTest::newRow("refused") << QJsonObject{{"code", "0"}} << "yes" << false << "请求失败：0";
}

void TestImportOrdersPhotoDlg::overwriteQuestion()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, answer);
    QFETCH(bool, pickerOpens);
    QFETCH(QString, message);
    BackendFixture backend;
    backend->setReply(QStringLiteral("order_isrole12finish"), BackendServer::Reply::json(reply));
    AppMessageBox::setResponder([&](const AppMessageBox::Call &) {
        return ::answer(answer == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No);
    });
    ImportWindow w;
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    w.add({a});
    const QStringList photos = makePhotos("o", 2);
    FileDialogs::setResponder([&](const FileDialogs::Call &) { return photos; });
    w.pickButton(0)->click(); // type 1 is current
    QVERIFY(backend.waitForRequests(QStringLiteral("order_isrole12finish")));
    QTRY_VERIFY(!FileDialogs::calls().isEmpty() || !AppMessageBox::calls().isEmpty());
    QVERIFY(TestEnv::requestsSettled(w.dlg));
    QCOMPARE(backend.lastRequest(QStringLiteral("order_isrole12finish")).body,
             QByteArray("token=") + g_token.toUtf8() + "&shopid=P1&superid=S1&order_photo_id=id-A1&eid=E1"
                                                       "&personid=E1&uid=U1");
    QCOMPARE(!FileDialogs::calls().isEmpty(), pickerOpens);
    QCOMPARE(a->fileListOfType(ImportFine), pickerOpens ? photos : QStringList());
    if (message.isEmpty())
        QVERIFY(AppMessageBox::calls().isEmpty());
    else
        QCOMPARE(AppMessageBox::calls().first().text, message);
    delete a;
}

void TestImportOrdersPhotoDlg::overwriteReplyActsOnAskingOrder()
{
    BackendFixture backend;
    // The first check answers late, after the second row was pressed.
    backend->setHandler([](const BackendServer::Request &request) -> std::optional<BackendServer::Reply> {
        const bool first = request.form.value(QStringLiteral("order_photo_id")) == QLatin1String("id-A1");
        return BackendServer::Reply::json(QJsonObject{{"code", "1"}, {"isrole12finish", 0}})
            .withDelay(first ? 600 : 0);
    });
    ImportWindow w;
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    ImportOrderModel *b = makeOrder("B2", "1", m_roots);
    w.add({a, b});
    const QStringList photosA = makePhotos("a", 1);
    const QStringList photosB = makePhotos("b", 2);
    FileDialogs::setResponder([&](const FileDialogs::Call &) {
        return FileDialogs::calls().size() == 1 ? photosB : photosA;
    });
    w.pickButton(0)->click();
    w.pickButton(1)->click();
    QTRY_COMPARE(FileDialogs::calls().size(), 2);
    QCOMPARE(b->fileListOfType(ImportFine), photosB);
    QCOMPARE(a->fileListOfType(ImportFine), photosA);
    QCOMPARE(w.pickLabel(0), QStringLiteral("已选(1)"));
    QCOMPARE(w.pickLabel(1), QStringLiteral("已选(2)"));
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

void TestImportOrdersPhotoDlg::nameFieldsAndInfoPanel()
{
    ImportWindow w;
    QJsonObject baby{{"orderpayforkey", "K9"}, {"servicetimes", "3"}, {"phototype", "宝宝照"},
                     {"bname", "小宝"}, {"role1", "摄A"}, {"orderpath", ""}, {"wname", "<b>王&amp;</b>"}};
    auto *b = new ImportOrderModel(baby);
    ImportOrderModel *a = makeOrder("A1", "1", m_roots, m_roots.server + "2023-05/21/A1-1/");
    w.add({a, b});

    // No row clicked yet: the field is cleaned, nothing is stored.
    auto *folderEdit = w.find<QLineEdit>("prefieFolderEdit");
    folderEdit->setText(QStringLiteral("a?b."));
    QCOMPARE(folderEdit->text(), QStringLiteral("ab"));

    w.clickRow(0);
    QVERIFY(w.find<QLabel>("babyNameTitle")->isHidden());
    // "预约门店" names the order's store, not its number again.
    QCOMPARE(w.find<QLabel>("orderNumberLbl")->text(), QStringLiteral("A1"));
    QCOMPARE(w.find<QLabel>("bookShopLbl")->text(), QStringLiteral("一店"));
    QCOMPARE(w.find<QLabel>("orderPathLbl")->text(), m_roots.server + "2023-05/21/A1-1/");
    QVERIFY(!folderEdit->isEnabled());
    QVERIFY(w.button("reImportBtn")->isEnabled());

    w.clickRow(1);
    QVERIFY(!w.find<QLabel>("babyNameTitle")->isHidden());
    QCOMPARE(w.find<QLabel>("babyNameLbl")->text(), QStringLiteral("小宝"));
    QCOMPARE(w.find<QLabel>("orderNumberLbl")->text(), QStringLiteral("K9"));
    // The back end's texts show as they are spelled.
    QCOMPARE(w.find<QLabel>("womanNameLbl")->text(), QStringLiteral("<b>王&amp;</b>"));
    QCOMPARE(w.find<QLabel>("womanNameLbl")->textFormat(), Qt::PlainText);
    QVERIFY(folderEdit->isEnabled());
    QVERIFY(!w.button("reImportBtn")->isEnabled());
    QCOMPARE(b->orderPrefixOfType(ImportFine), QStringLiteral("K9-3"));

    folderEdit->setText(QStringLiteral("Li/Wang?."));
    QCOMPARE(folderEdit->text(), QStringLiteral("LiWang"));
    QCOMPARE(b->folderSuffixOfType(ImportPhoto), QStringLiteral("LiWang"));
    QCOMPARE(b->folderSuffixOfType(ImportDesign), QStringLiteral("LiWang"));

    // Typed in the middle of the suffix, keys stay where they are typed, also
    // past a character the cleaning takes out.
    folderEdit->setCursorPosition(2);
    QTest::keyClicks(folderEdit, QStringLiteral("X?Y"));
    QCOMPARE(folderEdit->text(), QStringLiteral("LiXYWang"));
    QCOMPARE(folderEdit->cursorPosition(), 4);
    QCOMPARE(b->folderSuffixOfType(ImportFine), QStringLiteral("LiXYWang"));

    w.setType(0);
    w.clickRow(1);
    w.find<QLineEdit>("prefieImageEdit")->setText(QStringLiteral("精修*"));
    QCOMPARE(b->imageSuffixOfType(ImportPhoto), QStringLiteral("精修"));
    QVERIFY(b->imageSuffixOfType(ImportFine).isEmpty());
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

void TestImportOrdersPhotoDlg::importedPhotoViewAndDeletion()
{
    ImportWindow w;
    const QString folder = m_roots.server + "2023-05/21/A1-1/";
    ImportOrderModel *a = makeOrder("A1", "1", m_roots, folder);
    for (const QString &sub : {"成品/", "成品缩略图/", "成品缩略图100/", "成品缩略图2250/", "照片/"}) {
        QDir().mkpath(folder + sub);
        JpegFixture::write(folder + sub + "a.jpg", QSize(40, 20));
        JpegFixture::write(folder + sub + "b.jpg", QSize(40, 20));
    }
    touch(folder + "成品缩略图100/notes.txt", "not an image");
    QDir().mkpath(folder + "成品缩略图100/sub");
    // A thumbnail the import is writing right now is no imported photo yet.
    touch(folder + "成品缩略图100/.storing-00c0ffee00c0ffee.part", "half");
    w.add({a});
    w.clickRow(0);
    QListWidget *list = w.importedView();
    QVERIFY(w.importedViewLoaded());
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    names.sort();
    QCOMPARE(names, (QStringList{"a.jpg", "b.jpg", "notes.txt"}));
    for (int i = 0; i < list->count(); ++i) {
        const QIcon icon = list->item(i)->icon();
        QCOMPARE(icon.isNull(), list->item(i)->text() == QLatin1String("notes.txt"));
    }

    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(list->item(i)->text() == QLatin1String("a.jpg"));
    AppMessageBox::setResponder([](const AppMessageBox::Call &) { return answer(QMessageBox::Yes); });
    QVERIFY(QMetaObject::invokeMethod(w.dlg, "deleteImportedImgSlot"));
    AppMessageBox::setResponder(nullptr);
    for (const QString &sub : {"成品/", "成品缩略图/", "成品缩略图100/", "成品缩略图2250/"}) {
        QTRY_VERIFY2(!QFile::exists(folder + sub + "a.jpg"), qPrintable(sub));
        QVERIFY(QFile::exists(folder + sub + "b.jpg"));
    }
    QVERIFY(QFile::exists(folder + "照片/a.jpg"));
    QTRY_VERIFY(w.importedViewLoaded());
    QTRY_COMPARE(list->count(), 2);

    // Video types have no photo folders: a deletion touches nothing.
    w.setType(3);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(true);
    QVERIFY(QMetaObject::invokeMethod(w.dlg, "deleteImportedImgSlot"));
    QVERIFY(QFile::exists(folder + "成品/b.jpg"));
    QVERIFY(QFile::exists(folder + "照片/b.jpg"));
    delete a;
}

void TestImportOrdersPhotoDlg::orderFolderWithBackslashes()
{
    // The back end writes the order folder with backslashes; its photos are
    // counted and shown all the same.
    const QString folder = m_roots.server + "known/A1-1/";
    for (const QString &sub : {"成品/", "成品缩略图/", "成品缩略图100/"}) {
        QDir().mkpath(folder + sub);
        JpegFixture::write(folder + sub + "a.jpg", QSize(40, 20));
    }
    JpegFixture::write(folder + "成品/b.jpg", QSize(40, 20));
    QString backslashed = folder;
    backslashed.replace('/', '\\');
    ImportOrderModel *a = makeOrder("A1", "1", m_roots, backslashed);
    ImportWindow w;
    w.add({a});
    QCOMPARE(w.status(0), QStringLiteral("已导入(2)"));
    w.clickRow(0);
    QVERIFY(w.importedViewLoaded());
    QListWidget *list = w.importedView();
    QCOMPARE(list->count(), 1);
    QVERIFY(!list->item(0)->icon().isNull());
    delete a;
}

void TestImportOrdersPhotoDlg::importTwoOrdersEndToEnd()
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
    a->setFileListOfType(ImportPhoto, photosA);
    b->setFileListOfType(ImportPhoto, photosB);
    // At every step the bar's percentage and the count beside it agree.
    QStringList disagreements;
    connect(w.dlg->run(), &ImportRun::progress, w.dlg, [&](int row, int done, int total) {
        if (total <= 0)
            return;
        const QString shown = w.bar(row)->text() + QLatin1Char(' ') + w.progressText(row);
        if (shown != QStringLiteral("%1% %2/%3").arg(done * 100 / total).arg(done).arg(total))
            disagreements << shown;
    });

    w.button("importAllOrdersBtn")->click();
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
    QCOMPARE(a->fileListOfType(ImportPhoto), photosA);
    QCOMPARE(FileDialogs::calls().size(), 0);
    w.pickButton(1)->click();
    QCOMPARE(b->fileListOfType(ImportPhoto), latePhotos);
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 20000);

    const QString folderA = m_roots.server + "2023-05/21/A1-1-李/";
    const QString folderB = m_roots.server + "2023-05/21/B2-2-王/";
    QCOMPARE(a->getCurOrderPath(), folderA);
    QCOMPARE(b->getCurOrderPath(), folderB);
    QCOMPARE(filesIn(folderA + "照片").size(), 3);
    QCOMPARE(filesIn(folderA + "thumbnail100").size(), 3);
    QCOMPARE(filesIn(m_roots.backup + "2023-05/21/A1-1-李/照片").size(), 3);
    QCOMPARE(filesIn(folderB + "照片"), QStringList{"IMG_0001.jpg"});
    QVERIFY(a->isImportedOfType(ImportPhoto) && b->isImportedOfType(ImportPhoto));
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
    QVERIFY(!w.find<QLineEdit>("prefieFolderEdit")->isEnabled());

    QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath"), 4));
    // The finish report of one order and the start report of the next leave
    // together, so their arrival order is open.
    QStringList bodies;
    for (const auto &request : backend->requests(QStringLiteral("updatepicpath")))
        bodies << stamped(request.body);
    bodies.sort();
    const QString tail = QStringLiteral("&superid=S1&eid=E1&shopid=P1&timestamp=T&typeid=0");
    auto body = [&](const QString &n, const QString &bn, const QString &type, const QString &id,
                    const QString &path, const QString &bak) {
        return QStringLiteral("picnumber=%1&picbacknumber=%2&importype=%3&token=%4&order_photo_id=%5"
                              "&orderpicpath=%6&orderbakpicpath=%7")
                   .arg(n, bn, type, g_token, id, path, bak)
               + tail;
    };
    const QString bakA = m_roots.backup + "2023-05/21/A1-1-李/";
    const QString bakB = m_roots.backup + "2023-05/21/B2-2-王/";
    QStringList expected{body("0", "0", "0", "id-A1", folderA, bakA), body("3", "3", "1", "id-A1", folderA, bakA),
                         body("0", "0", "0", "id-B2", folderB, bakB), body("1", "1", "1", "id-B2", folderB, bakB)};
    expected.sort();
    QCOMPARE(bodies, expected);

    QCOMPARE(w.dlg->orders(), (QList<ImportOrderModel *>{a, b, c}));
    QCOMPARE(w.status(2), QStringLiteral("未导入"));

    // Once the late order is taken out, a new press finds nothing open.
    w.tick(2);
    w.button("delAllOrdersBtn")->click();
    AppMessageBox::clearCalls();
    w.button("importAllOrdersBtn")->click();
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("没有需要导入的订单"));
    qDeleteAll(QList<ImportOrderModel *>{a, b, c});
}

void TestImportOrdersPhotoDlg::runChecksBeforeStart()
{
    ImportWindow w;
    w.button("importAllOrdersBtn")->click();
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("没有需要导入的订单"));

    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    ImportOrderModel *b = makeOrder("B2", "1", m_roots, m_roots.server + "known/B2-1/");
    w.add({a, b});
    const struct { int type; const char *text; } picks[] = {
        {0, "有订单没有选择照片"}, {3, "有订单没有选择视频"}, {5, "有订单没有选择N8路径"}};
    for (const auto &pick : picks) {
        w.setType(pick.type);
        w.button("importAllOrdersBtn")->click();
        QCOMPARE(AppMessageBox::lastCall().text, QString::fromUtf8(pick.text));
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
    }
    w.setType(0);
    a->setFileListOfType(ImportPhoto, makePhotos("a", 1));
    b->setFileListOfType(ImportPhoto, makePhotos("b", 1));
    w.button("importAllOrdersBtn")->click();
    // The folders are checked on a worker: the window says so meanwhile.
    QCOMPARE(w.button("importAllOrdersBtn")->text(), QStringLiteral("正在检查服务器路径..."));
    QTRY_VERIFY(!w.dlg->isWaitingOnShare());
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("订单号:B2-1\n路径不存在"));
    QVERIFY(!w.dlg->isRunning());
    QVERIFY(w.button("importAllOrdersBtn")->isEnabled());
    QCOMPARE(w.button("importAllOrdersBtn")->text(), QStringLiteral("批量导片"));
    QVERIFY(w.button("addNewOrderBtn")->isEnabled());
    // No run took place: the folder name may still be changed.
    QVERIFY(w.find<QLineEdit>("prefieFolderEdit")->isEnabled());
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

void TestImportOrdersPhotoDlg::writeTestKeepsExistingFolders()
{
    ImportWindow w;
    // A folder of the old write-test name, with content, beside and inside the root.
    touch(m_roots.server + "Vantor/keep.txt");
    const QString noSeparator = m_tmp->path() + "/srv";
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
    QCOMPARE(QDir(m_roots.server).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"Vantor"});
    QCOMPARE(QDir(noSeparator).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

    // A root that cannot be written is refused.
    if (QDir(m_roots.server).exists() && QFile::setPermissions(m_roots.server, QFile::ReadOwner | QFile::ExeOwner)) {
        if (!QDir().mkdir(m_roots.server + "probe")) {
            w.button("importAllOrdersBtn")->click();
            QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("您没有服务器写入权限"));
        }
        QFile::setPermissions(m_roots.server, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

void TestImportOrdersPhotoDlg::diskFullStopAndReImport()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    ImportWindow w;
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    ImportOrderModel *b = makeOrder("B2", "1", m_roots);
    w.add({a, b});
    w.setType(0);
    a->setFileListOfType(ImportPhoto, makePhotos("a", 2));
    b->setFileListOfType(ImportPhoto, makePhotos("b", 2));
    Platform::setFreeBytesHook([](const QString &) { return qint64(10); });
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 10000);
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("服务器空间不足，请清理空间后再导入"));
    QVERIFY(!a->isImportedOfType(ImportPhoto) && !b->isImportedOfType(ImportPhoto));
    QVERIFY(filesIn(a->getCurOrderPath() + "照片").isEmpty());
    QVERIFY(b->getCurOrderPath().isEmpty()); // never started
    QVERIFY(w.button("importAllOrdersBtn")->isEnabled());
    QVERIFY(w.button("addNewOrderBtn")->isEnabled());

    // With room again the same orders import.
    Platform::setFreeBytesHook(nullptr);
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
            if (r.form.value("order_photo_id") == QLatin1String("id-B2") && r.form.value("importype") == QLatin1String("1"))
                return true;
        }
        return false;
    }, 5000));
    backend->clearRequests();
    w.clickRow(0);
    QVERIFY(w.button("reImportBtn")->isEnabled());
    const QString folder = a->getCurOrderPath();
    QList<AppMessageBox::Call> asked;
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
    // It says what the reset report does: counts 0, the back end's own folders.
    QCOMPARE(asked.at(0).text, QStringLiteral("订单 A1-1 将重新导片：后台的导入数量归零，后台记录的订单路径保持不变，"
                                              "已选择的照片需要重新选择。\n已经导入的文件仍留在服务器上，不会删除。"
                                              "\n\n确定要重新导片吗？"));
    QCOMPARE(a->getCurOrderPath(), folder);
    QCOMPARE(a->fileListOfType(ImportPhoto).size(), 2);
    QVERIFY(a->isImportedOfType(ImportPhoto));
    QCOMPARE(w.status(0), QStringLiteral("已导入(2)"));
    QVERIFY(w.button("reImportBtn")->isEnabled());
    QVERIFY(TestEnv::requestsSettled(w.dlg));
    QCOMPARE(backend->requests(QStringLiteral("updatepicpath")).size(), 0);

    // "是" resets the clicked order and reports it with empty folders; the
    // photos stay in its folders.
    reply = QMessageBox::Yes;
    w.button("reImportBtn")->click();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(filesIn(folder + "照片").size(), 2);
    QVERIFY(a->getCurOrderPath().isEmpty());
    QVERIFY(a->fileListOfType(ImportPhoto).isEmpty());
    QVERIFY(!a->isImportedOfType(ImportPhoto));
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
void TestImportOrdersPhotoDlg::brokenRoot_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("broken");        // which root lies under a file
    QTest::addColumn<QString>("firstBox");      // a pattern
    QTest::addColumn<QString>("lastBox");
    QTest::addColumn<bool>("secondImported");
    QTest::newRow("backup root of one order") << 0 << "backup" << QStringLiteral("^备份服务器路径错误。$")
                                              << QStringLiteral("1个订单已经全部导完\n以下订单没有导完：\nA1-1") << true;
    QTest::newRow("N8 target of one order") << 5 << "n8" << QStringLiteral("^N8路径无法创建：\n")
                                            << QStringLiteral("1个订单已经全部导完\n以下订单没有导完：\nA1-1") << true;
    QTest::newRow("month folder of every order") << 0 << "month" << QStringLiteral("^客人信息包含特殊字符，请修改后再导片$")
                                                 << QStringLiteral("客人信息包含特殊字符，请修改后再导片") << false;
}

void TestImportOrdersPhotoDlg::brokenRoot()
{
    const ImportTypeEnum type = ImportFixture::fetchType();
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
    const auto kind = type == 5 ? ImportN8Dir : ImportPhoto;
    if (kind == ImportN8Dir) {
        touch(m_source + "/n8a/x.jpg");
        touch(m_source + "/n8b/y.jpg");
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
    AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
        shown << call.text;
        startable << w.button("importAllOrdersBtn")->isEnabled();
        return ::answer(QMessageBox::Yes);
    });
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 10000);
    QVERIFY2(QRegularExpression(firstBox).match(shown.value(0)).hasMatch(), qPrintable(shown.value(0)));
    QCOMPARE(shown.last(), lastBox);
    // Every box, the closing count too, comes while the run still holds its controls.
    QVERIFY(!startable.isEmpty() && !startable.contains(true));
    QVERIFY(!a->isImportedOfType(kind));
    QCOMPARE(b->isImportedOfType(kind), secondImported);
    QVERIFY(w.button("importAllOrdersBtn")->isEnabled());
    QVERIFY(w.button("addNewOrderBtn")->isEnabled());
    if (!secondImported) {
        QVERIFY(TestEnv::requestsSettled(w.dlg));
        QCOMPARE(backend->requests(QStringLiteral("updatepicpath")).size(), 0);
    }
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

void TestImportOrdersPhotoDlg::rootWithoutSeparator()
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
    a->setFileListOfType(ImportPhoto, makePhotos("a", 1));
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 10000);
    QVERIFY(a->isImportedOfType(ImportPhoto));
    QCOMPARE(filesIn(m_roots.server + "2023-05/21/A1-1-李/照片").size(), 1);
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("1个订单已经全部导完"));
    delete a;
}

void TestImportOrdersPhotoDlg::videoImportAndFailedOrder()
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
    a->setFileListOfType(ImportTrialVideo, {m_source + "/v/a.mp4", m_source + "/v/b.mp4"});
    b->setFileListOfType(ImportTrialVideo, {m_source + "/v/c.mp4"});
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 10000);

    QVERIFY(a->isImportedOfType(ImportTrialVideo));
    QVERIFY(!b->isImportedOfType(ImportTrialVideo));
    QCOMPARE(QFile(folderB + "试拍视频/c.mp4").size(), qint64(10));
    QCOMPARE(w.status(0), QStringLiteral("已导入(2)"));
    QCOMPARE(AppMessageBox::lastCall().text,
             QStringLiteral("1个订单已经全部导完\n以下订单没有导完：\nB2-1（1个文件未能导入）"));
    QVERIFY(w.button("importAllOrdersBtn")->isEnabled());

    // Video orders report once, at their end, with their clips.
    QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath")));
    QVERIFY(TestEnv::requestsSettled(w.dlg));
    QCOMPARE(backend->requests(QStringLiteral("updatepicpath")).size(), 1);
    const QString folderA = a->getCurOrderPath();
    QCOMPARE(stamped(backend.lastRequest(QStringLiteral("updatepicpath")).body),
             QStringLiteral("picnumber=2&picbacknumber=0&importype=1&token=%1&order_photo_id=id-A1&orderpicpath=%2"
                            "&orderbakpicpath=%3&superid=S1&eid=E1&shopid=P1&timestamp=T&videopaths=%2试拍视频/a.mp4|"
                            "%2试拍视频/b.mp4&videofiles=a.mp4|b.mp4&typeid=3")
                 .arg(g_token, folderA, a->getCurOrderBakPath()));
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

void TestImportOrdersPhotoDlg::n8ImportWithProgress()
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
    QVERIFY(a->isImportedOfType(ImportN8Dir));
    QCOMPARE(w.progressText(0), QStringLiteral("3/3"));
    QCOMPARE(w.bar(0)->maximum(), 3);
    QCOMPARE(w.bar(0)->value(), 3);
    QCOMPARE(w.status(0), QStringLiteral("已导入"));
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("1个订单已经全部导完"));
    const QString target = a->getN8PathTop();
    QVERIFY(!target.isEmpty());
    QVERIFY(QFile::exists(PathUtil::normalize(target) + "/p/2.jpg"));
    QVERIFY(QFile::exists(PathUtil::normalize(target) + "/p/q/3.xml"));
    QVERIFY(backend.waitForRequests(QStringLiteral("saven8path")));
    QCOMPARE(backend->requests(QStringLiteral("updatepicpath")).size(), 0);
    QCOMPARE(backend.lastRequest(QStringLiteral("saven8path")).body,
             QByteArray("&token=") + ImportReport::n8PathToken.toUtf8() + "&orderphotoid=id-A1&n8path="
                 + QUrl::toPercentEncoding(target) + "&superid=S1&eid=E1&shopid=P1");
    delete a;
}

void TestImportOrdersPhotoDlg::n8EmptyPlanFinishes()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("saven8path"), BackendServer::Reply::json({{"code", "1"}}));
    ImportWindow w;
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    w.add({a});
    w.setType(5);
    const QString picked = m_source + "/empty";
    QDir().mkpath(picked + "/sub");
    a->setN8Str1(picked);
    a->setN8Str2(m_source);
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 10000);
    QVERIFY(a->isImportedOfType(ImportN8Dir));
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("1个订单已经全部导完"));
    QVERIFY(backend.waitForRequests(QStringLiteral("saven8path")));

    // A picked folder that has gone since gives no plan either, but nothing was copied.
    ImportOrderModel *b = makeOrder("B2", "1", m_roots);
    w.add({b});
    b->setN8Str1(m_source + "/gone");
    b->setN8Str2(m_source);
    backend->clearRequests();
    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 10000);
    QVERIFY(!b->isImportedOfType(ImportN8Dir));
    // The box says what happened, not that no order was imported "in full".
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("以下订单没有导完：\nB2-1"));
    QVERIFY(TestEnv::requestsSettled(w.dlg));
    QCOMPARE(backend->requests(QStringLiteral("saven8path")).size(), 0);
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

void TestImportOrdersPhotoDlg::videoListUpdate()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatevideo"), BackendServer::Reply::json({{"code", "1"}, {"message", "更新成功"}}));
    QString reply = QStringLiteral("yes");
    AppMessageBox::setResponder([&](const AppMessageBox::Call &) {
        return ::answer(reply == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No);
    });
    ImportWindow w;
    const QString folder = m_roots.server + "2023-05/21/A1-1/";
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
    QVERIFY(TestEnv::requestsSettled(w.dlg));
    QCOMPARE(backend->requests(QStringLiteral("updatevideo")).size(), 0);

    reply = QStringLiteral("yes");
    update->click();
    QVERIFY(backend.waitForRequests(QStringLiteral("updatevideo")));
    QCOMPARE(stamped(backend.lastRequest(QStringLiteral("updatevideo")).body),
             QStringLiteral("&timestamp=T&videopaths=&videofiles=&shopid=P1&order_photo_id=id-A1&superid=S1"
                            "&eid=E1&token=%1&typeid=3").arg(g_token));
    QTRY_COMPARE(AppMessageBox::lastCall().text, QStringLiteral("更新成功"));

    touch(folder + "试拍视频/a.mp4");
    touch(folder + "试拍视频/notes.txt");
    touch(folder + "试拍视频/.storing-00c0ffee00c0ffee.part");  // a clip being stored
    QDir().mkpath(folder + "试拍视频/sub");
    backend->clearRequests();
    update->click();
    QVERIFY(backend.waitForRequests(QStringLiteral("updatevideo")));
    const QMap<QString, QString> form = backend.lastRequest(QStringLiteral("updatevideo")).form;
    const QStringList files = form.value("videofiles").split('|');
    const QStringList paths = form.value("videopaths").split('|');
    QCOMPARE(QSet<QString>(files.begin(), files.end()), (QSet<QString>{"a.mp4", "notes.txt"}));
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(paths.at(i), QDir(folder + "试拍视频").absolutePath() + "/" + files.at(i));
    QCOMPARE(form.value("typeid"), QStringLiteral("3"));
    qDeleteAll(QList<ImportOrderModel *>{a, b});
}

// The video list question is rich text: the order's folder and the clips'
// names in it show as they are, whatever they hold.
void TestImportOrdersPhotoDlg::videoListShowsNamesAsText()
{
    AppMessageBox::setResponder([](const AppMessageBox::Call &) { return ::answer(QMessageBox::No); });
    ImportWindow w;
    const QString folder = m_roots.server + "2023-05/21/A&<i>1-1/";
    ImportOrderModel *a = makeOrder("A1", "1", m_roots, folder);
    w.add({a});
    w.setType(3);
    w.clickRow(0);
    QVERIFY(QDir().mkpath(folder + "试拍视频"));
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
    QVERIFY(AppMessageBox::lastCall().text.contains("&lt;b&gt;c&amp;d.mp4<br/>"));
    QVERIFY(shown().contains("<b>c&d.mp4"));
    delete a;
}

void TestImportOrdersPhotoDlg::reportBodies()
{
    ImportReport::PicPathOrder order;
    order.orderPhotoId = QStringLiteral("7");
    order.currentFolder = QStringLiteral("X:/new/2023-05/21/A-1/");
    order.picRoot = QStringLiteral("X:/new/");
    order.backendPicRoot = QStringLiteral("X:/new/");
    order.backendOrderPath = QStringLiteral("Y:/old/A-1/");
    order.videos = QStringList{QStringLiteral("C:/v/a.mp4"), QStringLiteral("C:\\v\\b.mp4")};

    // Video orders send nothing at their start, their lists at their end.
    QVERIFY(!ImportReport::updatePicPathBody(session(), shop(), order, ImportTrialVideo, QStringLiteral("0"), 0, 0, 1).has_value());
    const QByteArray end = *ImportReport::updatePicPathBody(session(), shop(), order, ImportTrialVideo, QStringLiteral("1"), -2, 0, 1700000000000);
    QVERIFY(end.startsWith("picnumber=-2&picbacknumber=0&importype=1&"));
    QVERIFY(end.endsWith("&videopaths=X:/new/2023-05/21/A-1/试拍视频/a.mp4|X:/new/2023-05/21/A-1/试拍视频/C:\\v\\b.mp4"
                         "&videofiles=a.mp4|C:\\v\\b.mp4&typeid=3"));
    // A folder outside the root goes out as the back end's own folder.
    order.currentFolder = QStringLiteral("Z:/elsewhere/A-1/");
    QVERIFY(ImportReport::updatePicPathBody(session(), shop(), order, ImportFine, QStringLiteral("1"), 1, 1, 1)
                ->contains("&orderpicpath=Y:/old/A-1/&"));
    QVERIFY(!ImportReport::updatePicPathBody(session(), shop(), order, ImportN8Dir, QStringLiteral("0"), 0, 0, 1)->contains("typeid"));
    // An empty root matches nothing.
    QCOMPARE(ImportReport::backendFolder(QStringLiteral("a/b"), QString(), QStringLiteral("R"), QStringLiteral("F")),
             QStringLiteral("F"));
    // Only the N8 path is fully encoded; "&" in other values cannot split the body.
    QCOMPARE(ImportReport::saveN8PathBody(shop(), QStringLiteral("1&2"), QStringLiteral("N:\\共享\\x")),
             QByteArray("&token=") + ImportReport::n8PathToken.toUtf8()
                 + "&orderphotoid=1%262&n8path=N%3A%5C%E5%85%B1%E4%BA%AB%5Cx&superid=S1&eid=E1&shopid=P1");
}

void TestImportOrdersPhotoDlg::resetReportsBackendFolders()
{
    // The order's current folders moved away from what the back end knows
    // before it reached the window; the reset still reports the back end's own.
    BackendFixture backend;
    const QString known = m_roots.server + "known/A1-1/";
    ImportOrderModel *a = makeOrder("A1", "1", m_roots, known);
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
    w.button("reImportBtn")->click();
    QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath")));
    QCOMPARE(stamped(backend.lastRequest(QStringLiteral("updatepicpath")).body),
             QStringLiteral("picnumber=0&picbacknumber=0&importype=0&token=%1&order_photo_id=id-A1"
                            "&orderpicpath=%2&orderbakpicpath=&superid=S1&eid=E1&shopid=P1&timestamp=T&typeid=0")
                 .arg(g_token, known));
    delete a;
}

namespace {

// Holds every photo of an import before its first byte is written, once
// `passing` photos have gone through, until it is opened. (The free-space
// query is the step right before a photo is written.)
struct PhotoGate
{
    std::atomic<int> passing;
    std::atomic<bool> open{false};
    explicit PhotoGate(int pass) : passing(pass)
    {
        Platform::setFreeBytesHook([this](const QString &) {
            while (passing.fetch_sub(1) <= 0 && !open)
                QThread::msleep(2);
            return qint64(1) << 40;
        });
    }
    ~PhotoGate() { release(); }
    void release()
    {
        open = true;
        Platform::setFreeBytesHook(nullptr);
    }
};

SearchOrderWindow *openSearchWindow(importOrdersPhotoDlg *dlg)
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    const QSet<QWidget *> before(tops.begin(), tops.end());
    dlg->findChild<QPushButton *>(QStringLiteral("addNewOrderBtn"))->click();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!before.contains(top))
            if (auto *search = qobject_cast<SearchOrderWindow *>(top))
                return search;
    }
    return nullptr;
}

// Files whose names start with a dot (the photo store's temporary names)
// anywhere below `root`.
QStringList temporaryFiles(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().startsWith(QLatin1Char('.')))
            found << it.filePath();
    }
    return found;
}

} // namespace

// Closing during a run asks first. Confirmed: the order in work stops after
// the photos in work, the back end gets the finish report with what its
// folders really gained, nothing half written is left, and the window goes
// with its search window.
void TestImportOrdersPhotoDlg::closingDuringRunAsksAndReports()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    auto *w = new importOrdersPhotoDlg(nullptr, shop(), session());
    QPointer<importOrdersPhotoDlg> guard(w);
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    const QList<ImportOrderModel *> orders{a};
    QVERIFY(QMetaObject::invokeMethod(w, "getNewOrderSlot", Q_ARG(QList<ImportOrderModel *>, orders)));
    QTRY_VERIFY(!w->isWaitingOnShare());
    w->findChild<QAbstractButton *>(QStringLiteral("typeRadio0"))->click();
    a->setFileListOfType(ImportPhoto, makePhotos("a", 40, QSize(320, 240)));
    w->show();
    QPointer<SearchOrderWindow> search = openSearchWindow(w);
    QVERIFY(search);

    PhotoGate gate(5);
    w->findChild<QPushButton *>(QStringLiteral("importAllOrdersBtn"))->click();
    QVERIFY(w->isRunning());
    QTRY_COMPARE(w->run()->storedInWork(), 5);
    QList<AppMessageBox::Call> asked;
    AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
        asked << call;
        gate.release();  // the photos held now go on while the run stops
        return ::answer(QMessageBox::Yes);
    });
    w->close();  // deletes itself
    QTRY_VERIFY(guard.isNull());
    QTRY_VERIFY(search.isNull());

    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).title, QStringLiteral("警告"));
    QCOMPARE(asked.at(0).buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.at(0).defaultButton, QMessageBox::No);
    QVERIFY2(asked.at(0).text.contains(QStringLiteral("A1-1")), qPrintable(asked.at(0).text));

    const QString folder = a->getCurOrderPath();
    const int stored = filesIn(folder + "照片").size();
    QVERIFY2(stored >= 5 && stored < 40, qPrintable(QString::number(stored)));
    for (const char *thumbs : {"thumbnail", "thumbnail100", "thumbnail2250"})
        QCOMPARE(filesIn(folder + QString::fromUtf8(thumbs)).size(), stored);
    QCOMPARE(filesIn(a->getCurOrderBakPath() + "照片").size(), stored);
    QCOMPARE(temporaryFiles(m_roots.server) + temporaryFiles(m_roots.backup), QStringList());

    // The start report, then the finish report with the true counts.
    QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath"), 2));
    const QByteArray report = backend.lastRequest(QStringLiteral("updatepicpath")).body;
    QCOMPARE(stamped(report), QStringLiteral("picnumber=%1&picbacknumber=%1&importype=1&token=%2&order_photo_id=id-A1"
                                             "&orderpicpath=%3&orderbakpicpath=%4&superid=S1&eid=E1&shopid=P1"
                                             "&timestamp=T&typeid=0")
                                  .arg(stored)
                                  .arg(g_token, folder, a->getCurOrderBakPath()));
    QVERIFY(TestEnv::requestsSettled());
    QCOMPARE(backend->requests(QStringLiteral("updatepicpath")).size(), 2);
    QCOMPARE(filesIn(folder + "照片").size(), stored);
    QVERIFY(!a->isImportedOfType(ImportPhoto));
    delete a;
}

// "否" (and Escape, which asks the same) leaves the window, its search
// window and its run as they were: the run imports every photo and says so.
void TestImportOrdersPhotoDlg::closingDuringRunDeclined()
{
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    a->setFileListOfType(ImportPhoto, makePhotos("a", 12));
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    ImportWindow w;
    w.setType(0);
    w.add({a});
    w.dlg->show();
    QPointer<SearchOrderWindow> search = openSearchWindow(w.dlg);
    QVERIFY(search);

    PhotoGate gate(3);
    w.button("importAllOrdersBtn")->click();
    QTRY_COMPARE(w.dlg->run()->storedInWork(), 3);
    QStringList asked;
    AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
        asked << call.text;
        return ::answer(QMessageBox::No);
    });
    QVERIFY(!w.dlg->close());
    QTest::keyClick(w.dlg, Qt::Key_Escape);
    QCOMPARE(asked.size(), 2);
    QVERIFY(w.dlg && w.dlg->isVisible());
    QVERIFY(search && search->isVisible());
    QVERIFY(w.dlg->isRunning());

    gate.release();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 30000);
    QVERIFY(a->isImportedOfType(ImportPhoto));
    QCOMPARE(filesIn(a->getCurOrderPath() + "照片").size(), 12);
    QCOMPARE(asked.last(), QStringLiteral("1个订单已经全部导完"));
    QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath"), 2));
    QCOMPARE(field(backend.lastRequest(QStringLiteral("updatepicpath")).body, "picnumber"), QStringLiteral("12"));

    // Once the run is over the window closes without a question.
    asked.clear();
    QPointer<importOrdersPhotoDlg> guard = w.dlg;
    QVERIFY(w.dlg->close());
    QTRY_VERIFY(guard.isNull());
    QTRY_VERIFY(search.isNull());
    QCOMPARE(asked, QStringList());
    delete a;
}

// An idle window whose orders hold files picked and not yet imported asks
// before it closes (the close button and Escape alike), naming the orders;
// "否" keeps the window, its orders and their picks. A window without such
// picks (empty, nothing picked, or everything imported) closes at once.
void TestImportOrdersPhotoDlg::closingWithPicksNotImportedAsks()
{
    QList<AppMessageBox::Call> asked;
    QMessageBox::StandardButton reply = QMessageBox::No;
    AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
        asked << call;
        return ::answer(reply);
    });
    // Nothing to lose: closed without a question.
    for (const bool withOrder : {false, true}) {
        auto *dlg = new importOrdersPhotoDlg(nullptr, shop(), session());
        QPointer<importOrdersPhotoDlg> guard(dlg);
        ImportOrderModel *a = makeOrder("A1", "1", m_roots);
        a->setFileListOfType(ImportFine, makePhotos("a", 1));
        a->setImportedOfType(ImportFine, true);  // imported: nothing waits
        if (withOrder)
            QVERIFY(QMetaObject::invokeMethod(dlg, "getNewOrderSlot",
                                              Q_ARG(QList<ImportOrderModel *>, QList<ImportOrderModel *>{a})));
        QTRY_VERIFY(!dlg->isWaitingOnShare());
        dlg->show();
        QVERIFY(dlg->close());
        QTRY_VERIFY(guard.isNull());
        delete a;
    }
    QCOMPARE(asked.size(), 0);

    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    ImportOrderModel *b = makeOrder("B2", "2", m_roots);
    ImportOrderModel *c = makeOrder("C3", "1", m_roots);
    a->setFileListOfType(ImportPhoto, makePhotos("a", 2));
    c->setN8Str1(m_source);  // another type's pick counts as well
    ImportWindow w;
    w.setType(1);
    w.add({a, b, c});
    w.dlg->show();
    QVERIFY(!w.dlg->close());
    QTest::keyClick(w.dlg, Qt::Key_Escape);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).title, QStringLiteral("警告"));
    QCOMPARE(asked.at(0).buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.at(0).defaultButton, QMessageBox::No);
    QCOMPARE(asked.at(0).text, QStringLiteral("订单 A1-1、C3-1 已选择的文件还没有导入，关闭窗口将丢弃订单列表和这些选择。"
                                              "\n\n确定关闭吗？"));
    QCOMPARE(asked.at(1).text, asked.at(0).text);
    QVERIFY(w.dlg && w.dlg->isVisible());
    QCOMPARE(w.dlg->orders().size(), 3);
    QCOMPARE(a->fileListOfType(ImportPhoto).size(), 2);

    reply = QMessageBox::Yes;
    QPointer<importOrdersPhotoDlg> guard = w.dlg;
    QVERIFY(w.dlg->close());
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(asked.size(), 3);
    qDeleteAll(QList<ImportOrderModel *>{a, b, c});
}

// "添加订单" pressed again brings the open search window forward (also a
// minimized one) instead of opening a second; once the user closed it, the
// button opens a new one. The search window closes with the import window,
// also when that is deleted without being closed.
void TestImportOrdersPhotoDlg::searchWindowsCloseWithImportWindow()
{
    for (const bool closeFirst : {true, false}) {
        auto *dlg = new importOrdersPhotoDlg(nullptr, shop(), session());
        dlg->show();
        QPointer<SearchOrderWindow> first = openSearchWindow(dlg);
        QVERIFY(first && first->isVisible());
        first->showMinimized();
        QVERIFY(!openSearchWindow(dlg));  // no new window
        QVERIFY(first->isVisible());
        QVERIFY(!(first->windowState() & Qt::WindowMinimized));
        int searchWindows = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            searchWindows += qobject_cast<SearchOrderWindow *>(top) ? 1 : 0;
        QCOMPARE(searchWindows, 1);
        first->close();
        QTRY_VERIFY(first.isNull());
        QPointer<SearchOrderWindow> second = openSearchWindow(dlg);
        QVERIFY(second);
        auto *other = new importOrdersPhotoDlg(nullptr, shop(), session());  // another import window's search stays
        QPointer<SearchOrderWindow> others = openSearchWindow(other);
        QVERIFY(others && others != second);
        if (closeFirst)
            QVERIFY(dlg->close());
        else
            delete dlg;
        QTRY_VERIFY(second.isNull());
        QVERIFY(others && others->isVisible());
        delete other;
        QTRY_VERIFY(others.isNull());
    }
}

// On a 1366 x 768 laptop (the window gets the screen less its frame) the
// order list keeps "导片状态" and "导片进度" in view beside the pick button
// once photos are picked; an order with long texts does not widen the window;
// and when the import ends the panel shows the order's folders and photos
// without a click.
void TestImportOrdersPhotoDlg::laptopScreenAndPanelRefresh()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    const QString longName = QStringLiteral("欧阳娜娜娜娜-司马相如相如相如-诸葛孔明孔明孔明");
    ImportOrderModel *a = makeOrder("A1001", "1", m_roots, QString(), longName);
    ImportWindow w;
    w.showOnLaptop();
    w.setType(0);
    w.add({a});
    const QStringList photos = makePhotos("a", 5);
    FileDialogs::setResponder([&](const FileDialogs::Call &) { return photos; });
    w.pickButton(0)->click();
    QCOMPARE(w.pickLabel(0), QStringLiteral("已选(5)"));
    QCOMPARE(w.find<QLabel>("womanNameLbl")->text(), longName);
    QCoreApplication::sendPostedEvents();  // the layout settles
    // The order panel's values have room for four characters each, the
    // squeezed middle column too (a store's name went one character a line).
    for (const char *name : {"photoTypeLbl", "manNameLbl", "bookShopLbl", "makeupLbl", "orderNumberLbl", "bookTimeLbl"}) {
        auto *value = w.find<QLabel>(name);
        QVERIFY2(value->width() >= value->fontMetrics().horizontalAdvance(QStringLiteral("一店东区")), name);
    }

    QCOMPARE(w.dlg->size(), QSize(1346, 718));
    QVERIFY2(w.dlg->minimumSizeHint().width() < 1346, qPrintable(QString::number(w.dlg->minimumSizeHint().width())));
    QTableWidget *table = w.table();
    const int visible = table->viewport()->width();
    for (int column = 0; column < 6; ++column) {
        QVERIFY2(table->columnViewportPosition(column) >= 0
                     && table->columnViewportPosition(column) + table->columnWidth(column) <= visible,
                 qPrintable(QStringLiteral("column %1 outside %2").arg(column).arg(visible)));
    }
    QCOMPARE(table->columnWidth(3), 80);
    QCOMPARE(table->columnWidth(5), 180);
    // The shrunk columns still show their texts whole (up to the table's own
    // widths: this customer's name is longer than 150 pixels).
    QVERIFY(table->columnWidth(0) >= table->fontMetrics().horizontalAdvance(a->getOrderFolderName()));
    QCOMPARE(table->columnWidth(2), 150);
    QVERIFY(table->columnWidth(4) >= table->cellWidget(0, 4)->sizeHint().width());
    // The chosen names' narrow list shows its one column whole.
    auto *chosen = w.find<QTableWidget>("selectImgTableWgt");
    QCOMPARE(chosen->rowCount(), 5);
    QVERIFY2(chosen->columnWidth(0) <= chosen->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(chosen->columnWidth(0)).arg(chosen->viewport()->width())));

    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 20000);
    QCOMPARE(w.status(0), QStringLiteral("已导入(5)"));
    QCOMPARE(w.find<QLabel>("orderPathLbl")->text(), a->getCurOrderPath());
    QCOMPARE(w.find<QLabel>("bakPathLbl")->text(), a->getCurOrderBakPath());
    QVERIFY(w.importedViewLoaded());
    QCOMPARE(w.importedView()->count(), 5);
    QVERIFY(w.button("reImportBtn")->isEnabled());
    QCOMPARE(w.dlg->size(), QSize(1346, 718));
    delete a;
}

// The picked names under "选择的照片" are read whole on a laptop's screen: the
// list takes the width of its widest name (a camera's name, one with the
// customers' names as suffix) beside the imported photos. A name wider than
// half the panel is cut in its middle; on hover it shows whole.
void TestImportOrdersPhotoDlg::chosenNamesReadWhole_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("whole");
    QTest::newRow("camera name") << QString() << true;
    QTest::newRow("with the customers' names") << QStringLiteral("李小宝-王芳") << true;
    QTest::newRow("wider than half the panel") << QStringLiteral("欧阳娜娜娜娜-司马相如相如相如-诸葛孔明孔明孔明-外景") << false;
}

void TestImportOrdersPhotoDlg::chosenNamesReadWhole()
{
    QFETCH(QString, suffix);
    QFETCH(bool, whole);
    ImportOrderModel *a = makeOrder("A1001", "1", m_roots);
    ImportWindow w;
    w.showOnLaptop();
    w.setType(0);
    w.add({a});
    a->setImageSuffixOfType(ImportPhoto, suffix);
    const QStringList photos = makePhotos("a", 3);
    FileDialogs::setResponder([&](const FileDialogs::Call &) { return photos; });
    w.pickButton(0)->click();
    auto *chosen = w.find<QTableWidget>("selectImgTableWgt");
    QCOMPARE(chosen->rowCount(), 3);
    const QString first = suffix.isEmpty() ? QStringLiteral("IMG_0001.jpg") : "IMG_0001-" + suffix + ".jpg";
    QCOMPARE(chosen->item(0, 0)->text(), first);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(chosen->item(row, 0)->toolTip(), chosen->item(row, 0)->text());
    QCOMPARE(chosen->textElideMode(), Qt::ElideMiddle);
    // The layout settles; the names fit, or all three are cut.
    QTRY_VERIFY2(TableCheck::cutCells(chosen->parentWidget()).size() == (whole ? 0 : 3),
                 qPrintable(TableCheck::cutCells(chosen->parentWidget()).join(QLatin1Char('\n'))));
    // The imported photos keep room for their icons, the window its size.
    QVERIFY2(w.importedView()->width() >= 2 * 100, qPrintable(QString::number(w.importedView()->width())));
    QCOMPARE(w.dlg->size(), QSize(1346, 718));
    delete a;
}

// A shoot of hundreds of photos: "已导入(365)" is wider than the state's 80
// pixels; the column takes what it needs, the text columns make room.
void TestImportOrdersPhotoDlg::stateShowsLargeCountsWhole()
{
    const QString folder = m_roots.server + "2023-05/21/A1-1/";
    QDir().mkpath(folder + "thumbnail");
    for (int i = 0; i < 365; ++i)
        touch(folder + QStringLiteral("照片/IMG_%1.jpg").arg(i));
    ImportOrderModel *a = makeOrder("A1", "1", m_roots, folder);
    ImportWindow w;
    w.showOnLaptop();
    w.setType(0);
    w.add({a});
    QCOMPARE(w.status(0), QStringLiteral("已导入(365)"));
    QTableWidget *table = w.table();
    const QAbstractItemView *view = table;
    QVERIFY2(table->columnWidth(3) >= view->sizeHintForColumn(3), qPrintable(QString::number(table->columnWidth(3))));
    QVERIFY(table->columnWidth(3) > 80);
    QCOMPARE(table->columnWidth(5), 180);
    QVERIFY(table->columnViewportPosition(5) + table->columnWidth(5) <= table->viewport()->width());
    delete a;
}

// The run ends while the user is asked whether to close the window: its box
// does not cover the question. Kept open, the window says then how the run
// ended; closed, it says nothing more.
void TestImportOrdersPhotoDlg::runEndingWhileAskedToClose_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("kept open") << false;
    QTest::newRow("closed") << true;
}

void TestImportOrdersPhotoDlg::runEndingWhileAskedToClose()
{
    QFETCH(bool, close);
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    a->setFileListOfType(ImportPhoto, makePhotos("a", 8));
    ImportWindow w;
    w.setType(0);
    w.add({a});
    w.dlg->show();
    auto *gate = new PhotoGate(3);
    w.button("importAllOrdersBtn")->click();
    QTRY_COMPARE(w.dlg->run()->storedInWork(), 3);

    QStringList shownWhileAsked;
    QStringList shown;
    AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
        shown << call.text;
        if (!call.text.endsWith(QStringLiteral("确定关闭吗？")))
            return ::answer(QMessageBox::Ok);
        // The user takes a while to answer; the run ends meanwhile.
        const int before = shown.size();
        gate->release();
        QDeadlineTimer patience(30000);
        while (w.dlg->isRunning() && !patience.hasExpired())
            QTest::qWait(10);
        shownWhileAsked = shown.mid(before);
        return ::answer(close ? QMessageBox::Yes : QMessageBox::No);
    });
    QPointer<importOrdersPhotoDlg> guard = w.dlg;
    QCOMPARE(w.dlg->close(), close);
    QVERIFY(a->isImportedOfType(ImportPhoto));  // the run ended while the question was open
    QCOMPARE(shownWhileAsked, QStringList());
    if (close) {
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(shown.size(), 1);
    } else {
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.last(), QStringLiteral("1个订单已经全部导完"));
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("导入完成"));
    }
    delete gate;
    delete a;
}

QTEST_MAIN(TestImportOrdersPhotoDlg)
#include "tst_importordersphotodlg.moc"
