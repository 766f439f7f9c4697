#include "appmessagebox.h"
#include "backendfixture.h"
#include "batchdeleteorder.h"
#include "globals.h"
#include "selecttool.h"
#include "testenv.h"

#include <QApplication>
#include <QJsonArray>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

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

QJsonObject switchReply(int deletePermission)
{
    return QJsonObject{{"code", "1"},      {"message", "ok"},       {"SUPERID", "3"},  {"EID", "501"},
                       {"SHOPID", "12"},   {"SHOPNAME", "一号店"},  {"picpath", ""},   {"bakpicpath", ""},
                       {"homepicpath", ""}, {"stores", QJsonArray()}, {"is_all_del_photo", deletePermission}};
}

} // namespace

// How the deleting tools are reached: the launcher's tool 5 behind its
// permission.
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
        g_shopId = "before";
        SelectTool tool({ShopInfo{QStringLiteral("一号店"), QStringLiteral("12")}});
        tool.findChild<QRadioButton *>("rb_plsc")->setChecked(true);
        tool.findChild<QPushButton *>("pushButton")->click();
        QVERIFY(backend.waitForRequests("switch_shop"));
        if (permission) {
            QTRY_COMPARE(openWindows<BatchDeleteOrder>().size(), 1);
            BatchDeleteOrder *window = openWindows<BatchDeleteOrder>().first();
            QVERIFY(window->isMaximized());
            QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
            QVERIFY(!window->parent());
            QVERIFY(AppMessageBox::calls().isEmpty());
            window->close();
            QTRY_VERIFY(openWindows<BatchDeleteOrder>().isEmpty());
        } else {
            QTRY_COMPARE(AppMessageBox::calls().size(), 1);
            QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("暂无权限，请联系管理员开通"));
            QVERIFY(openWindows<BatchDeleteOrder>().isEmpty());
            QCOMPARE(g_shopId, QStringLiteral("before"));
        }
    }
};

QTEST_MAIN(TstDeletionTools)
#include "tst_deletiontools.moc"
