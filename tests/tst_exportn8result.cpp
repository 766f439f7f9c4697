// The N8 export window: its form, the launcher's tool 7, the search with the
// rows' N8 paths, an export through the window with its progress texts and
// report, its refusals, and closing it in the middle of an export.

#include "appmessagebox.h"
#include "childwidget.h"
#include "exportn8result.h"
#include "filefixture.h"
#include "formbody.h"
#include "globals.h"
#include "jobtracker.h"
#include "multiselectcombobox.h"
#include "n8exportwords.h"
#include "n8selectionfixture.h"
#include "sortingexport.h"
#include "selecttool.h"
#include "separateoutputtree.h"
#include "sortingfixture.h"
#include "testcontext.h"
#include "testenv.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace F = N8SelectionFixture;

namespace {

SeparateOutputTree todaysTree(const QString &exportFolder)
{
    return SeparateOutputTree(exportFolder, QDate::currentDate());
}

bool hasBox(const QString &title)
{
    for (const AppMessageBox::Call &c : AppMessageBox::calls()) {
        if (c.title == title)
            return true;
    }
    return false;
}

} // namespace

class TstExportN8Result : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    QString m_bigRelative;

    // The shop of these tests: shop "S1" of super "SU", staff "E5", two
    // stores, N8 pictures only and no large images.
    static ShopContext shop()
    {
        ShopContext s = TestContext::shop(QStringLiteral("S1"), QStringLiteral("SU"), QStringLiteral("E5"));
        s.storeIds = QStringList{"10", "20"};
        s.storeNames = QStringList{"一店", "二店"};
        s.n8IsDownloadAll = QStringLiteral("0");
        s.n8BigImg = QStringLiteral("0");
        return s;
    }

    QString outFolder()
    {
        const QString out = m_dir.filePath(QStringLiteral("out-") + QLatin1String(QTest::currentTestFunction()));
        QDir().mkpath(out);
        return out;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_dir.isValid());
        m_root = m_dir.filePath(QStringLiteral("share"));
        m_bigRelative = QStringLiteral("0600-Big");
        QVERIFY(F::writeLargeSelection(m_root, m_bigRelative));
        QVERIFY(F::writeSelection(m_root, QStringLiteral("0512-Li")));
        QVERIFY(F::writeOrderFolder(m_root, QStringLiteral("A")));
    }

    void init() { AppMessageBox::clearCalls(); }
    void cleanup() { AppMessageBox::setResponder(nullptr); }

    // The form as built: size, names, places, texts, focus and sizes; a
    // fresh window with every store ticked, its idle export and no progress.
    void form()
    {
        ExportN8Result w(nullptr, shop(), TestContext::session());
        QCOMPARE(w.objectName(), QStringLiteral("ExportN8Result"));
        QCOMPARE(w.windowTitle(), QStringLiteral("N8分件"));  // the tool's name, as on the launcher
        QCOMPARE(w.size(), QSize(785, 545));
        QCOMPARE(w.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        auto *grid = w.findChild<QGridLayout *>("gridLayout_3");
        QVERIFY(grid);
        QCOMPARE(grid->itemAtPosition(0, 0)->layout()->objectName(), QStringLiteral("verticalLayout"));
        QCOMPARE(grid->itemAtPosition(0, 1)->layout()->objectName(), QStringLiteral("verticalLayout_2"));
        auto *search = w.findChild<QGridLayout *>("gridLayout");
        const char *column[] = {"cb_shops", "comboBox", "orderNumber", "calendar"};
        for (int row = 0; row < 4; ++row)
            QCOMPARE(search->itemAtPosition(row, 0)->widget()->objectName(), QLatin1String(column[row]));
        QCOMPARE(search->itemAtPosition(4, 0)->layout()->objectName(), QStringLiteral("horizontalLayout_2"));
        for (const char *name : {"pushButton_selectAll", "pushButton_selectOpposite", "selectPathButton", "pathLineEdit",
                                 "pushButton_separate"})
            QCOMPARE(child<QWidget>(&w, name)->focusPolicy(), Qt::NoFocus);
        QCOMPARE(child<QGroupBox>(&w, "groupBox")->maximumHeight(), 70);
        QCOMPARE(child<QTableView>(&w, "tableView")->minimumSize(), QSize(400, 400));
        QCOMPARE(child<QGroupBox>(&w, "groupBox_2")->title(), QStringLiteral("检索方式"));
        const QFont font = child<QLabel>(&w, "label")->font();
        QVERIFY(font.bold() && font.pointSize() == 12);
        QCOMPARE(child<QPushButton>(&w, "pushButton_separate")->text(), QStringLiteral("开始分件"));
        QCOMPARE(child<QPushButton>(&w, "selectPathButton")->text(), QStringLiteral("选择路径"));

        auto *types = child<QComboBox>(&w, "comboBox");
        QCOMPARE(types->currentText(), QStringLiteral("转数码日期"));
        QCOMPARE(types->count(), 10);
        QCOMPARE(child<MultiSelectComboBox>(&w, "cb_shops")->getSelectedIndexes(), QList<int>({0, 1}));
        auto *model = qobject_cast<QStandardItemModel *>(child<QTableView>(&w, "tableView")->model());
        QCOMPARE(model->columnCount(), 15);
        QCOMPARE(model->horizontalHeaderItem(14)->text(), QStringLiteral("订单路径"));
        for (const char *hidden : {"groupBox", "progressBar", "label", "label_finishOrdersNum"})
            QVERIFY2(child<QWidget>(&w, hidden)->isHidden(), hidden);
        QCOMPARE(child<QProgressBar>(&w, "progressBar")->value(), 0);
        // The export belongs to the window's run (a job), idle.
        QVERIFY(w.exportWork());
        QCOMPARE(w.exportWork()->parent(), w.run());
        QCOMPARE(w.run()->piecesInHand(), 0);
        QVERIFY(!w.isSeparating());
    }

    void openedByTheLauncher()
    {
        SelectTool launcher({}, TestContext::session());
        QPointer<QWidget> window = launcher.openTool(7, shop());
        auto *w = qobject_cast<ExportN8Result *>(window.data());
        QVERIFY(w);
        QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(w->isMaximized());
        QCOMPARE(child<QPushButton>(w, "pushButton_separate")->text(), QStringLiteral("开始分件"));
        w->close();
        QTRY_VERIFY(window.isNull());
    }

    // The search asks as the other sorting windows do; each row gets its N8
    // paths, which the table does not show.
    void searchGivesN8Paths()
    {
        BackendFixture backend;
        backend->setReply("order_list", BackendServer::Reply::json(QJsonDocument::fromJson(R"({"code":"1","data":[
            {"order_photo_id":"1","orderpayforkey":"K1","wname":"李","mname":"王","orderpath":"D:\\p\\K1\\",
             "n8path":"D:\\N8\\选版服务器\\0512-Li","picpathnew":{"picpath":"D:\\p\\","n8path":"D:\\N8"}},
            {"order_photo_id":"2","orderpayforkey":"K2","bname":"宝宝","picpathnew":{"n8path":"D:\\N8"}}]})").object()));
        ExportN8Result w(nullptr, shop(), TestContext::session());
        child<QComboBox>(&w, "comboBox")->setCurrentText("预约单号");
        child<QLineEdit>(&w, "orderNumber")->setText("K");
        child<QPushButton>(&w, "searchButton")->click();
        QTRY_COMPARE(w.orderList().size(), 2);
        QCOMPARE(QString::fromUtf8(backend.lastRequest("order_list").body),
                 "token=" + FormBody::escapeValue(g_token) + "&eid=E5&shopid=S1&searchtype=1&superid=SU&keyword=K"
                 "&personid=E5&uid=U9&storesids=10,20");
        const OrderInfo &first = w.orderList().at(0);
        QCOMPARE(first.n8BasePath, QStringLiteral("D:\\N8\\选版服务器\\"));
        QCOMPARE(first.n8RelativePath, QStringLiteral("0512-Li"));
        QCOMPARE(first.n8SelectedPath, QStringLiteral("D:\\N8\\选版服务器\\[已选]0512-Li"));
        const OrderInfo &second = w.orderList().at(1);
        QCOMPARE(second.customerName, QStringLiteral("宝宝-"));
        QCOMPARE(second.n8BasePath, QStringLiteral("D:\\N8\\选版服务器\\"));
        QVERIFY(second.n8SelectedPath.isEmpty() && second.n8RelativePath.isEmpty());
        auto *model = qobject_cast<QStandardItemModel *>(child<QTableView>(&w, "tableView")->model());
        for (int c = 0; c < model->columnCount(); ++c)
            QVERIFY(!model->item(0, c)->text().contains("N8"));
    }

    // The window opens with the search text focused: typing and Return
    // search. After a search started with the mouse the focus is back in the
    // text, so the next Return searches again instead of pressing "取消".
    void searchFromTheKeyboard()
    {
        BackendFixture backend;
        backend->setReply("order_list", BackendServer::Reply::json(QJsonDocument::fromJson(
                                                R"({"code":"1","data":[{"order_photo_id":"1","orderpayforkey":"K1"}]})")
                                                .object()));
        ExportN8Result w(nullptr, shop(), TestContext::session());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *keyword = child<QLineEdit>(&w, "orderNumber");
        QCOMPARE(QApplication::focusWidget(), keyword);
        child<QComboBox>(&w, "comboBox")->setCurrentText("预约单号");
        QTest::keyClicks(keyword, "K1");
        QTest::keyClick(keyword, Qt::Key_Return);
        QVERIFY(backend.waitForRequests("order_list", 1));
        QTRY_COMPARE(w.orderList().size(), 1);

        auto *search = child<QPushButton>(&w, "searchButton");
        QTRY_VERIFY(search->isEnabled());
        QTest::mouseClick(search, Qt::LeftButton);
        QVERIFY(backend.waitForRequests("order_list", 2));
        QCOMPARE(QApplication::focusWidget(), keyword);
        QTRY_VERIFY(search->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(backend.waitForRequests("order_list", 3));
        QVERIFY(w.isVisible());
    }

    // Two ticked rows of three: the progress box shows the start, the
    // export's steps and, while the report box is up, the end of the export;
    // then the window is idle again. A second press while it exports changes
    // nothing.
    void exportThroughTheWindow()
    {
        ExportN8Result w(nullptr, shop(), TestContext::session());
        w.orderList() << F::order(m_root, "A", "0512-Li") << F::order(m_root, "X", "0512-Li")
                      << F::order(m_root, "B", "");
        w.orderList()[1].checked = false;
        w.refreshTableView();
        const QString out = outFolder();
        child<QLineEdit>(&w, "pathLineEdit")->setText(out);
        auto *label = child<QLabel>(&w, "label");
        QString bannerWithReport;
        AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
            if (call.title == QStringLiteral("温馨提示") && !label->isHidden())
                bannerWithReport = label->text();
            return AppMessageBox::Answer{QMessageBox::Yes, -1};
        });
        auto *start = child<QPushButton>(&w, "pushButton_separate");
        start->click();
        QVERIFY(w.isSeparating());
        QCOMPARE(label->text(), QStringLiteral("开始导出N8结果..."));
        QVERIFY(!child<QWidget>(&w, "groupBox")->isHidden() && !label->isHidden());
        QVERIFY(child<QWidget>(&w, "progressBar")->isHidden());
        start->click();
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("通知"));
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("正在分件，请稍后"));
        // Handed to the export once the folder is checked.
        QTRY_COMPARE(w.lastExport().orders.size(), 3);
        QCOMPARE(w.lastExport().folder, out);

        QTRY_VERIFY_WITH_TIMEOUT(hasBox(QStringLiteral("温馨提示")), 30000);
        const AppMessageBox::Call report = AppMessageBox::lastCall();
        QCOMPARE(report.text, QStringLiteral("所选订单N8选版导出结果<br><font color=\"#669900\">A 服务次2</font>  N8导出完成"
                                             "<br><font color=\"#ff0000\">B 服务次2</font> 没有导入成品照片，所以产品文件夹里是N8的小图！"
                                             "<br><font color=\"#ff0000\">B 服务次2</font> 没有N8选版完成路径"));
        QCOMPARE(report.parent.data(), &w);
        // B fell short: a failure's icon.
        QCOMPARE(report.icon, QMessageBox::Warning);
        QVERIFY(!w.isSeparating());
        QVERIFY(child<QWidget>(&w, "groupBox")->isHidden() && label->isHidden());
        QCOMPARE(bannerWithReport, QStringLiteral("N8结果导出结束，请查看导出结果"));
        QVERIFY(QFile::exists(SeparateOutputTree::n8ResultFolder(todaysTree(out).orderFolder("A-服务次2 李-王"))
                              + "版面/003.jpg"));
        QCOMPARE(QDir(todaysTree(out).datedFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"A-服务次2 李-王"});
        // The start button exports: the sorting chain asks the back end nothing.
        QVERIFY(!w.run()->isSeparating());

        // A step told after the export's end changes nothing.
        emit w.exportWork()->progress(QStringLiteral("正在拷贝001.jpg, 请稍后..."));
        QVERIFY(child<QWidget>(&w, "groupBox")->isHidden());
    }

    // Every ticked order exported whole: the report box is a success's.
    void wholeExportIsNoWarning()
    {
        ExportN8Result w(nullptr, shop(), TestContext::session());
        w.orderList() << F::order(m_root, "A", "0512-Li");
        w.refreshTableView();
        child<QLineEdit>(&w, "pathLineEdit")->setText(outFolder());
        child<QPushButton>(&w, "pushButton_separate")->click();
        QTRY_VERIFY_WITH_TIMEOUT(hasBox(QStringLiteral("温馨提示")), 30000);
        QCOMPARE(AppMessageBox::lastCall().icon, QMessageBox::Information);
        QVERIFY(AppMessageBox::lastCall().text.endsWith(QStringLiteral("N8导出完成")));
    }

    // A progress text names the order and the file as they are spelled.
    void progressShowsNamesAsText()
    {
        ExportN8Result w(nullptr, shop(), TestContext::session());
        N8SelectionExport::Step step;
        step.kind = N8SelectionExport::Step::Kind::File;
        step.file = QStringLiteral("<b>版面&amp;</b>.psd");
        emit w.exportWork()->progress(N8ExportWords::step(step));
        auto *label = child<QLabel>(&w, "label");
        QCOMPARE(label->text(), QStringLiteral("正在拷贝<b>版面&amp;</b>.psd, 请稍后..."));
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // A long progress text (a long file name) leaves the window's width as
    // it is.
    void longProgressText()
    {
        ExportN8Result w(nullptr, shop(), TestContext::session());
        w.show();
        child<QWidget>(&w, "groupBox")->show();
        child<QWidget>(&w, "label")->show();
        QCoreApplication::processEvents();
        const int width = w.width();
        const int minimum = w.minimumSizeHint().width();
        const QString progress = "正在拷贝" + QString("很长的版面文件名").repeated(30) + ".psd, 请稍后...";
        emit w.exportWork()->progress(progress);
        QCoreApplication::processEvents();
        QCOMPARE(child<QLabel>(&w, "label")->text(), progress);
        QVERIFY(child<QGroupBox>(&w, "groupBox")->minimumSizeHint().width() < width);
        QCOMPARE(w.minimumSizeHint().width(), minimum);
        QCOMPARE(w.width(), width);
    }

    // Nothing starts without a ticked row or with a folder that is not
    // there; an empty field is refused too, not taken as the working folder.
    void refusals_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("no tick") << false << m_dir.path() << "提示" << "请选择订单";
        QTest::newRow("missing folder") << true << m_dir.filePath("none") << "警告" << "分件路径不存在";
        QTest::newRow("empty folder field") << true << "" << "警告" << "分件路径不存在";
    }
    void refusals()
    {
        QFETCH(bool, ticked);
        QFETCH(QString, folder);
        ExportN8Result w(nullptr, shop(), TestContext::session());
        w.orderList() << F::order(m_root, "A", "0512-Li");
        w.orderList()[0].checked = ticked;
        child<QLineEdit>(&w, "pathLineEdit")->setText(folder);
        child<QPushButton>(&w, "pushButton_separate")->click();
        // The folder is checked off the window's thread.
        QTRY_VERIFY(!AppMessageBox::calls().isEmpty());
        QTEST(AppMessageBox::lastCall().title, "title");
        QTEST(AppMessageBox::lastCall().text, "text");
        QVERIFY(!w.isSeparating());
        QCOMPARE(w.run()->piecesInHand(), 0);
        QVERIFY(child<QWidget>(&w, "groupBox")->isHidden());
    }

    // Closing the window in the middle of a long export ends the export:
    // the window goes, no report box follows, and every file that was
    // copied is whole, with nothing temporary left.
    void closeDuringExport()
    {
        QPointer<ExportN8Result> w = new ExportN8Result(nullptr, shop(), TestContext::session());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->orderList() << F::order(m_root, "A", m_bigRelative);
        const QString out = outFolder();
        child<QLineEdit>(w, "pathLineEdit")->setText(out);
        child<QPushButton>(w, "pushButton_separate")->click();
        auto *label = child<QLabel>(w, "label");
        QTRY_VERIFY_WITH_TIMEOUT(label->text().startsWith(QStringLiteral("正在拷贝")), 30000);
        w->close();
        QTRY_VERIFY(w.isNull());
        // The window goes at once; the export it stopped ends on its own
        // thread a moment later, removing the layout it was copying, and
        // the run ends with it.
        QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 30000);
        QVERIFY(TestEnv::requestsSettled());
        QVERIFY(!hasBox(QStringLiteral("温馨提示")));
        const QString result = SeparateOutputTree::n8ResultFolder(todaysTree(out).orderFolder("A-服务次2 李-王"));
        const QStringList files = FileFixture::tree(result);
        QVERIFY2(files.size() < 100, qPrintable(QString::number(files.size())));
        for (const QString &f : files) {
            QVERIFY2(f.endsWith(".psd") && f.size() == 7, qPrintable(f));
            QCOMPARE(QFileInfo(result + f).size(), F::largeLayoutSize());
        }
    }
};

QTEST_MAIN(TstExportN8Result)
#include "tst_exportn8result.moc"
