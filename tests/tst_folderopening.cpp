// Opening a folder from a window: where no file manager opens it, the window
// says which folder could not be opened, in a box of its own, instead of a
// click that does nothing.

#include "appmessagebox.h"
#include "batchdeleteorder.h"
#include "folderopener.h"
#include "importordersphotodlg.h"
#include "platform.h"
#include "rowmenu.h"
#include "testcontext.h"
#include "testenv.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A window with a folder to open, and the way a user opens it.
struct Opening
{
    std::unique_ptr<QWidget> window;
    std::function<void()> open;
};

Opening importPathButton(const char *button, const QString &orderFolder)
{
    auto *dlg = new importOrdersPhotoDlg(nullptr, TestContext::shop(), TestContext::session());
    dlg->findChild<QLabel *>(QStringLiteral("orderPathLbl"))->setText(orderFolder);
    QPushButton *pressed = dlg->findChild<QPushButton *>(QLatin1String(button));
    return {std::unique_ptr<QWidget>(dlg), [pressed] { pressed->click(); }};
}

Opening deletionOrderFolder(const QString &orderFolder)
{
    auto *window = new BatchDeleteOrder(nullptr, TestContext::shop(), TestContext::session());
    OrderInfo order;
    order.orderPhotoId = QStringLiteral("P1");
    order.orderPayForKey = QStringLiteral("A1001");
    order.orderPath = orderFolder;
    window->orderList() = {order};
    window->refreshTableView();
    auto *view = window->findChild<QTableView *>(QStringLiteral("tableView"));
    return {std::unique_ptr<QWidget>(window),
            [view] { QVERIFY(triggerRowAction(view, 0, QStringLiteral("打开订单目录"))); }};
}

} // namespace

class TstFolderOpening : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }
    void init()
    {
        Platform::clearRecorded();
        AppMessageBox::clearCalls();
    }
    void cleanup() { Platform::setRecordedOpenFolderResult(true); }

    void platformSaysWhetherItOpened()
    {
        QVERIFY(Platform::openFolder(QStringLiteral("/srv/A01")));
        Platform::setRecordedOpenFolderResult(false);
        QVERIFY(!Platform::openFolder(QStringLiteral("/srv/A02")));
        QCOMPARE(Platform::recorded(),
                 (QStringList{QStringLiteral("openFolder /srv/A01"), QStringLiteral("openFolder /srv/A02")}));
    }

    void windowNamesTheFolder_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("folder");   // the order folder as the back end gave it
        QTest::addColumn<QString>("opened");   // the folder handed to the file manager
        const QString folder = QStringLiteral("/srv/photos/2023-05/21/A1001-1/");
        for (const bool opens : {false, true}) {
            const char *suffix = opens ? ", opens" : ", no file manager";
            QTest::newRow(qPrintable(QStringLiteral("import: 打开路径") + suffix))
                << "orderPath" << opens << folder << "/srv/photos/2023-05/21/A1001-1/";
            QTest::newRow(qPrintable(QStringLiteral("import: 打开原始档路径") + suffix))
                << "originPath" << opens << folder << "/srv/photos/2023-05/21/A1001-1/照片/新建文件夹";
            QTest::newRow(qPrintable(QStringLiteral("batch deletion: 打开订单目录") + suffix))
                << "deletion" << opens << folder << "/srv/photos/2023-05/21/A1001-1/";
        }
        // A folder the back end gave without its closing separator is still
        // the folder its sub-folders are in.
        QTest::newRow("import: 打开原始档路径, folder without closing separator")
            << "originPath" << true << "/srv/photos/2023-05/21/A1001-1"
            << "/srv/photos/2023-05/21/A1001-1/照片/新建文件夹";
    }
    void windowNamesTheFolder()
    {
        QFETCH(QString, window);
        QFETCH(bool, opens);
        QFETCH(QString, folder);
        QFETCH(QString, opened);
        Opening o = window == QLatin1String("deletion") ? deletionOrderFolder(folder)
                    : importPathButton(window == QLatin1String("orderPath") ? "openOrderPhotoPathBtn"
                                                                             : "openOrderOriginPathBtn",
                                       folder);
        o.window->show();
        Platform::setRecordedOpenFolderResult(opens);
        o.open();
        QCOMPARE(Platform::recorded(), QStringList{QStringLiteral("openFolder ") + opened});
        if (opens) {
            QVERIFY(AppMessageBox::calls().isEmpty());
            return;
        }
        QCOMPARE(AppMessageBox::calls().size(), 1);
        const AppMessageBox::Call box = AppMessageBox::lastCall();
        QCOMPARE(box.text, FolderOpener::failureText(opened));
        QVERIFY2(box.text.contains(opened), qPrintable(box.text));
        QCOMPARE(box.parent ? box.parent->window() : nullptr, o.window.get());
    }

    // The import window's "打开路径" and "打开原始档路径" (Return presses the
    // first) with no order chosen, or with an order that has no folder yet:
    // the window says which, and nothing goes to the file manager.
    void importWithoutAFolderSaysWhy_data()
    {
        QTest::addColumn<QString>("order");   // the order shown; empty: none chosen
        QTest::addColumn<QString>("how");     // the button, or "Return"
        QTest::addColumn<QString>("text");
        const QString none = QStringLiteral("没有选择订单：请先在订单列表中选择订单，再打开它的路径");
        const QString noFolder = QStringLiteral("订单 A1001 还没有订单路径，导片后才能打开");
        QTest::newRow("no order, 打开路径") << "" << "openOrderPhotoPathBtn" << none;
        QTest::newRow("no order, 打开原始档路径") << "" << "openOrderOriginPathBtn" << none;
        QTest::newRow("no order, Return") << "" << "Return" << none;
        QTest::newRow("no folder yet, 打开路径") << "A1001" << "openOrderPhotoPathBtn" << noFolder;
        QTest::newRow("no folder yet, 打开原始档路径") << "A1001" << "openOrderOriginPathBtn" << noFolder;
    }
    void importWithoutAFolderSaysWhy()
    {
        QFETCH(QString, order);
        QFETCH(QString, how);
        QFETCH(QString, text);
        Opening o = importPathButton(how == QLatin1String("Return") ? "openOrderPhotoPathBtn" : how.toLatin1().constData(),
                                     QString());
        o.window->findChild<QLabel *>(QStringLiteral("orderNumberLbl"))->setText(order);
        o.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(o.window.get()));
        if (how == QLatin1String("Return"))
            QTest::keyClick(o.window.get(), Qt::Key_Return);
        else
            o.open();
        QVERIFY(Platform::recorded().isEmpty());
        QCOMPARE(AppMessageBox::calls().size(), 1);
        const AppMessageBox::Call box = AppMessageBox::lastCall();
        QCOMPARE(box.title, QStringLiteral("提示"));
        QCOMPARE(box.text, text);
        QCOMPARE(box.parent ? box.parent->window() : nullptr, o.window.get());
    }
};

QTEST_MAIN(TstFolderOpening)
#include "tst_folderopening.moc"
