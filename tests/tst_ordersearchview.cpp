// The result table's context menu in every window whose search part is an
// OrderSearchView: it opens at the row it was asked for (with the Menu key
// the mouse pointer may be anywhere, on another screen even), its
// "打开订单目录" opens that row's order folder, and a row without a folder
// offers nothing to open.

#include "backendfixture.h"
#include "batchdeleteorder.h"
#include "exportn8result.h"
#include "platform.h"
#include "searchorder.h"
#include "searchorderwindow.h"
#include "sortingfixture.h"
#include "splitaftersample.h"
#include "testcontext.h"
#include "testenv.h"

#include <QCursor>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString kFolder = QStringLiteral("/srv/photos/2023-05/21/A1001-1/");

// A window showing two orders, A1001 with kFolder and A1002 without a
// folder, at rows `first` and `first + 1` of its table.
struct Shown
{
    std::unique_ptr<QWidget> window;
    int first = 0;
};

template <class Window>
Shown orderListWindow()
{
    auto *w = new Window(nullptr, TestContext::shop(), TestContext::session());
    w->orderList() << SortingFixture::order("P1", "A1001", kFolder) << SortingFixture::order("P2", "A1002", QString());
    w->refreshTableView();
    return {std::unique_ptr<QWidget>(w), 0};
}

// The import's order search lists what the back end finds, under its "全选" row.
Shown importSearch(BackendFixture &backend)
{
    const QJsonArray data{QJsonObject{{"orderpayforkey", "A1001"}, {"orderpath", kFolder}},
                          QJsonObject{{"orderpayforkey", "A1002"}, {"orderpath", ""}}};
    backend->setReply(QStringLiteral("order_list"),
                      BackendServer::Reply::json(QJsonObject{{"code", "1"}, {"data", data}}));
    auto *w = new SearchOrderWindow(nullptr, TestContext::shop(), TestContext::session());
    w->findChild<QLineEdit *>(QStringLiteral("orderNumber"))->setText(QStringLiteral("A10"));
    w->findChild<QPushButton *>(QStringLiteral("searchButton"))->click();
    auto *table = w->findChild<QTableView *>(QStringLiteral("tableView"));
    [&] { QTRY_COMPARE(table->model()->rowCount(), 3); }();
    return {std::unique_ptr<QWidget>(w), 1};
}

// Asks for the menu of `row` as the table does, with the pointer elsewhere.
QMenu *menuOf(QTableView *table, int row)
{
    table->setCurrentIndex(table->model()->index(row, 1));
    QCursor::setPos(table->window()->mapToGlobal(QPoint(5, table->window()->height() - 5)));
    emit table->customContextMenuRequested(table->visualRect(table->currentIndex()).center());
    return table->findChild<QMenu *>();
}

QAction *openFolderAction(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("打开订单目录"))
            return action;
    }
    return nullptr;
}

} // namespace

class TstOrderSearchView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }
    void init() { Platform::clearRecorded(); }

    void contextMenu_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"design sorting", "after-sample", "N8 export", "batch deletion", "import search"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void contextMenu()
    {
        QFETCH(QString, window);
        BackendFixture backend;
        Shown shown = window == "design sorting" ? orderListWindow<SearchOrder>()
                      : window == "after-sample"  ? orderListWindow<SplitAfterSample>()
                      : window == "N8 export"     ? orderListWindow<ExportN8Result>()
                      : window == "batch deletion" ? orderListWindow<BatchDeleteOrder>()
                                                   : importSearch(backend);
        QWidget *w = shown.window.get();
        w->setWindowState(Qt::WindowNoState);
        w->setGeometry(20, 20, 760, 560);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto *table = w->findChild<QTableView *>(QStringLiteral("tableView"));

        // At the row, whatever the pointer does.
        QMenu *menu = menuOf(table, shown.first);
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        const QPoint asked = table->viewport()->mapToGlobal(table->visualRect(table->currentIndex()).center());
        QCOMPARE(menu->pos(), asked);
        QAction *open = openFolderAction(menu);
        QVERIFY(open && open->isEnabled());
        menu->hide();
        open->trigger();
        QCOMPARE(Platform::recorded(), QStringList{QStringLiteral("openFolder ") + kFolder});

        // A row without a folder has nothing to open.
        menu = menuOf(table, shown.first + 1);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!openFolderAction(menu)->isEnabled());
        menu->hide();
    }
};

QTEST_MAIN(TstOrderSearchView)
#include "tst_ordersearchview.moc"
