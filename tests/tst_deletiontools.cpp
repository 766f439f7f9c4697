/*
 * Drives the launcher and the sorting window through their own buttons and checks what reaches the
 * back end, the message boxes and the disk. Each test sets up its BackendFixture before the click
 * that sends a request, then looks up the window or dialog that the click opened with openWindows.
 * The record of message boxes is shared between tests, so init empties it before each test and
 * each data row.
 */
#include "appmessagebox.h"
#include "backendfixture.h"
#include "batchdeleteorder.h"
#include "filefixture.h"
#include "messagedialog.h"
#include "searchorder.h"
#include "selecttool.h"
#include "sortingfixture.h"
#include "testcontext.h"
#include "testenv.h"

#include <QApplication>
#include <QJsonArray>
#include <QPushButton>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {

// Takes a snapshot of the top-level widgets, hidden ones included. The pointers are not owned and
// may dangle once the event loop deletes a closed window, so ask again instead of keeping the
// list.
template <class Window>
QList<Window *> openWindows()
{
    QList<Window *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(w))
            windows << window;
    }
    return windows;
}

// The permission goes out as a JSON number in is_all_del_photo, while the codes and ids beside it
// are strings.
QJsonObject switchReply(int deletePermission)
{
    return QJsonObject{{"code", "1"},      {"message", "ok"},       {"SUPERID", "3"},  {"EID", "501"},
                       {"SHOPID", "12"},   {"SHOPNAME", "一号店"},  {"picpath", ""},   {"bakpicpath", ""},
                       {"homepicpath", ""}, {"stores", QJsonArray()}, {"is_all_del_photo", deletePermission}};
}

} // namespace

// How the deleting tools are reached: the launcher's tool 5 behind its
// permission, and the deletion mode of the design-sorting window behind the
// phone verification.
class TstDeletionTools : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }
    void init() { AppMessageBox::clearCalls(); }

    void launcherOpensBatchDeletionOnlyWithPermission_data()
    {
        QTest::addColumn<int>("permission");
        QTest::newRow("allowed") << 1;
        QTest::newRow("refused") << 0;
    }
    void launcherOpensBatchDeletionOnlyWithPermission()
    {
        QFETCH(int, permission);
        BackendFixture backend;
        backend->setReply("switch_shop", BackendServer::Reply::json(switchReply(permission)));
        SelectTool tool({ShopInfo{QStringLiteral("一号店"), QStringLiteral("12")}}, TestContext::session());
        tool.findChild<QRadioButton *>("rb_plsc")->setChecked(true);
        tool.findChild<QPushButton *>("pushButton")->click();
        QVERIFY(backend.waitForRequests("switch_shop"));
        if (permission) {
            // The request's arrival does not mean that the launcher has handled the reply, so the
            // window is polled for.
            QTRY_COMPARE(openWindows<BatchDeleteOrder>().size(), 1);
            BatchDeleteOrder *window = openWindows<BatchDeleteOrder>().first();
            QVERIFY(window->isMaximized());
            // With no parent to delete it, the window has to free itself on closing.
            QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
            QVERIFY(!window->parent());
            QVERIFY(AppMessageBox::calls().isEmpty());
            window->close();
            // Deletion on close is deferred to the event loop, hence the retry.
            QTRY_VERIFY(openWindows<BatchDeleteOrder>().isEmpty());
        } else {
            QTRY_COMPARE(AppMessageBox::calls().size(), 1);
            QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("暂无权限，请联系管理员开通"));
            QVERIFY(openWindows<BatchDeleteOrder>().isEmpty());
            QVERIFY(tool.shop().shopId.isEmpty());  // the refused shop is not kept
        }
    }

    void sortingWindowDeletesOnlyAfterTheCodeIsAccepted()
    {
        BackendFixture backend;
        QTemporaryDir dir;
        ShopContext shop = TestContext::shop();
        Session session = TestContext::session();
        // Receives shop and session by address, so it runs before the window is given them.
        const QString folder =
            SortingFixture::deletableFolder(backend.server(), dir.filePath("photos"), &shop, &session);
        QVERIFY(!folder.isEmpty());

        SearchOrder window(nullptr, shop, session);
        window.setMode(QStringLiteral("批量删除"));
        OrderInfo order;
        order.checked = true;
        order.orderPhotoId = "1";
        // The same path is expected later in the request's "path" field and in the report text.
        order.orderPath = folder;
        window.orderList() = {order};
        window.findChild<QPushButton *>("pushButton_separate")->click();
        // Nothing is removed before the code is accepted.
        QList<MessageDialog *> verification = openWindows<MessageDialog>();
        // This is reached only because the click returns with the dialog still open.
        QCOMPARE(verification.size(), 1);
        QVERIFY(!window.deleter());
        QVERIFY(QFileInfo::exists(folder));

        QVERIFY(SortingFixture::confirmByPhone());
        QVERIFY(backend.waitForRequests("send_code_post"));
        // The whole run may end between two looks, so only its outcome is awaited.
        QVERIFY(backend.waitForRequests("order_photo_del"));
        QTRY_COMPARE(window.findChild<QLabel *>("label")->text(), QStringLiteral("删除成功"));
        QCOMPARE(backend.lastRequest("order_photo_del").form.value("path"), folder);
        // Means something only because the folder was seen to exist before the code was confirmed.
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(AppMessageBox::lastCall().text,
                 QStringLiteral("订单照片删除成功\n\n已删除的照片文件夹（后台已记录）：\n1（%1）\n\n"
                                "备份路径下的订单照片保留，没有删除。")
                         .arg(folder));
        QTRY_VERIFY(!window.deleter());  // every log answered before the stand-in goes
    }
};

QTEST_MAIN(TstDeletionTools)
#include "tst_deletiontools.moc"
