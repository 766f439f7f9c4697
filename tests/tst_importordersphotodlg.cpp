// The batch import window driven offscreen against the stand-in back end:
// the window as the launcher opens it, its order rows and the kind of
// import, adding and removing orders, choosing files and the question before
// a finished order's picks are overwritten, the name fields and the order
// panel, the imported-photo view, and the chosen names on a laptop's screen.

#include "backendfixture.h"
#include "filedialogs.h"
#include "globals.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importwindowtest.h"
#include "jpegfixture.h"
#include "searchorderwindow.h"
#include "selecttool.h"
#include "tablecheck.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace ImportWindowTesting;

class TestImportOrdersPhotoDlg : public ImportWindowTest
{
    Q_OBJECT

private slots:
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
    void chosenNamesReadWhole_data();
    void chosenNamesReadWhole();
    void stateShowsLargeCountsWhole();
};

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
    QCOMPARE(ImportKinds::typeId(w.dlg->importType()), id);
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
    w.setType(ImportKind::Photos);
    const QStringList photos = makePhotos("a", 5);
    FileDialogs::setResponder([&](const FileDialogs::Call &) { return photos; });
    w.pickButton(0)->click();
    QCOMPARE(w.pickLabel(0), QStringLiteral("已选(5)"));

    w.setType(ImportKind::Design);
    QCOMPARE(w.pickLabel(0), QStringLiteral("未选"));
    QCOMPARE(w.find<QTableWidget>("selectImgTableWgt")->rowCount(), 0);

    w.setType(ImportKind::Photos);
    QCOMPARE(order->fileListOfType(ImportKind::Photos), photos);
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
    QCOMPARE(c->fileListOfType(ImportKind::Photos), photos);
    QVERIFY(a->fileListOfType(ImportKind::Photos).isEmpty());

    // Typing a suffix after the removal reaches no removed order.
    const QString before = a->folderSuffixOfType(ImportKind::Photos);
    w.find<QLineEdit>("prefieFolderEdit")->setText(QStringLiteral("x"));
    QCOMPARE(a->folderSuffixOfType(ImportKind::Photos), before);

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
    QTest::addColumn<ImportKind>("type");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("imageType");
    QTest::newRow("photos") << ImportKind::Photos << "选择照片" << "图片文件(*.jpg *.jpeg *.png)" << true;
    QTest::newRow("design") << ImportKind::Design << "选择照片" << "图片文件(*.jpg *.jpeg *.png)" << true;
    QTest::newRow("trial video") << ImportKind::TrialVideos << "选择视频" << "视频文件(*.mp4 *.avi)" << false;
    QTest::newRow("retouched video") << ImportKind::FineVideos << "选择视频" << "视频文件(*.mp4 *.avi)" << false;
}

void TestImportOrdersPhotoDlg::choosingFiles()
{
    const ImportKind type = ImportFixture::fetchType();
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
    QVERIFY(a->fileListOfType(ImportKind::Photos).isEmpty() && a->fileListOfType(ImportKind::TrialVideos).isEmpty());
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
    QCOMPARE(a->fileListOfType(ImportKind::Finished), pickerOpens ? photos : QStringList());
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
    QCOMPARE(b->fileListOfType(ImportKind::Finished), photosB);
    QCOMPARE(a->fileListOfType(ImportKind::Finished), photosA);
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
    QCOMPARE(b->orderPrefixOfType(ImportKind::Finished), QStringLiteral("K9-3"));

    folderEdit->setText(QStringLiteral("Li/Wang?."));
    QCOMPARE(folderEdit->text(), QStringLiteral("LiWang"));
    QCOMPARE(b->folderSuffixOfType(ImportKind::Photos), QStringLiteral("LiWang"));
    QCOMPARE(b->folderSuffixOfType(ImportKind::Design), QStringLiteral("LiWang"));

    // Typed in the middle of the suffix, keys stay where they are typed, also
    // past a character the cleaning takes out.
    folderEdit->setCursorPosition(2);
    QTest::keyClicks(folderEdit, QStringLiteral("X?Y"));
    QCOMPARE(folderEdit->text(), QStringLiteral("LiXYWang"));
    QCOMPARE(folderEdit->cursorPosition(), 4);
    QCOMPARE(b->folderSuffixOfType(ImportKind::Finished), QStringLiteral("LiXYWang"));

    w.setType(0);
    w.clickRow(1);
    w.find<QLineEdit>("prefieImageEdit")->setText(QStringLiteral("精修*"));
    QCOMPARE(b->imageSuffixOfType(ImportKind::Photos), QStringLiteral("精修"));
    QVERIFY(b->imageSuffixOfType(ImportKind::Finished).isEmpty());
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
    // A photo that is no readable picture shows without an icon.
    touch(folder + "成品/notes.jpg", "not an image");
    touch(folder + "成品缩略图100/notes.jpg", "not an image");
    // A thumbnail without its photo, a folder and a thumbnail the import is
    // writing right now are no imported photos.
    touch(folder + "成品缩略图100/gone.jpg", "no photo");
    QDir().mkpath(folder + "成品缩略图100/sub");
    touch(folder + "成品缩略图100/.storing-00c0ffee00c0ffee.part", "half");
    w.add({a});
    QCOMPARE(w.status(0), QStringLiteral("已导入(3)"));
    w.clickRow(0);
    QListWidget *list = w.importedView();
    QVERIFY(w.importedViewLoaded());
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    names.sort();
    QCOMPARE(names, (QStringList{"a.jpg", "b.jpg", "notes.jpg"}));
    for (int i = 0; i < list->count(); ++i) {
        const QIcon icon = list->item(i)->icon();
        QCOMPARE(icon.isNull(), list->item(i)->text() == QLatin1String("notes.jpg"));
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
    QCOMPARE(w.status(0), QStringLiteral("已导入(2)"));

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
    // counted and shown all the same, one without its thumbnails too.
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
    QCOMPARE(list->count(), 2);
    QVERIFY(!list->item(0)->icon().isNull());
    QVERIFY(!list->item(1)->icon().isNull());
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
    a->setImageSuffixOfType(ImportKind::Photos, suffix);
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
QTEST_MAIN(TestImportOrdersPhotoDlg)
#include "tst_importordersphotodlg.moc"
