// The result tables of the sorting and deletion windows at the size the
// windows open with: every column header and every value shows whole (the
// table scrolls sideways where they do not all fit), and a window wide enough
// for the column-width rule gets the rule's widths.

#include "batchdeleteorder.h"
#include "exportn8result.h"
#include "orderresulttable.h"
#include "searchorder.h"
#include "sortingfixture.h"
#include "splitaftersample.h"
#include "tablecheck.h"
#include "testcontext.h"
#include "testenv.h"

#include <QScrollBar>
#include <QTableView>
#include <QtTest>

namespace {

// A row whose texts are longer than the narrow widths of the rule.
OrderInfo longRow()
{
    OrderInfo o = SortingFixture::order("880002", "A1002", "/照片/2026-12/01/A1002-2-王雪-赵磊-张明-刘丽/",
                                        QStringLiteral("王雪-赵磊"));
    o.storesName = QStringLiteral("一店西区门市");
    o.role1 = QStringLiteral("张明");
    o.role2 = QStringLiteral("刘丽");
    o.tiaoseName = QStringLiteral("陈静");
    o.tiaoxiName = QStringLiteral("周设计");
    o.comboName = QStringLiteral("臻爱婚纱套系");
    o.orderBasePrice = QStringLiteral("6999");
    o.orderPrice = QStringLiteral("7599");
    o.gotoDigitalTime = QStringLiteral("2026-12-11");
    return o;
}

// Each window with its result list and its rule.
struct Window
{
    QWidget *widget;
    QList<OrderInfo> *orders;
    std::function<void()> refresh;
    std::function<QVector<int>(int)> rule;
};

} // namespace

class TstResultTables : public QObject
{
    Q_OBJECT

    static Window make(int kind)
    {
        switch (kind) {
        case 0: {
            auto *w = new SearchOrder(nullptr, TestContext::shop(), TestContext::session());
            return {w, &w->orderList(), [w] { w->refreshTableView(); }, &SearchOrder::columnWidths};
        }
        case 1: {
            auto *w = new SplitAfterSample(nullptr, TestContext::shop(), TestContext::session());
            return {w, &w->orderList(), [w] { w->refreshTableView(); }, &SplitAfterSample::columnWidths};
        }
        case 2: {
            auto *w = new ExportN8Result(nullptr, TestContext::shop(), TestContext::session());
            return {w, &w->orderList(), [w] { w->refreshTableView(); }, &ExportN8Result::columnWidths};
        }
        default: {
            auto *w = new BatchDeleteOrder(nullptr, TestContext::shop(), TestContext::session());
            return {w, &w->orderList(), [w] { w->refreshTableView(); }, &BatchDeleteOrder::columnWidths};
        }
        }
    }

private slots:
    void initTestCase() { TestEnv::init(); }

    void readable_data()
    {
        QTest::addColumn<int>("kind");
        const char *names[] = {"design sorting", "after-sample", "N8 export", "batch deletion"};
        for (int kind = 0; kind < 4; ++kind)
            QTest::newRow(names[kind]) << kind;
    }
    void readable()
    {
        QFETCH(int, kind);
        Window window = make(kind);
        std::unique_ptr<QWidget> owner(window.widget);
        *window.orders << longRow() << longRow();
        window.refresh();
        window.widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.widget));
        auto *table = window.widget->findChild<QTableView *>(QStringLiteral("tableView"));

        // As the window opens: nothing is cut short, and the table scrolls.
        QTRY_COMPARE(TableCheck::cutHeaders(window.widget), QStringList());
        QCOMPARE(TableCheck::cutCells(window.widget), QStringList());
        QVERIFY(table->horizontalScrollBar()->maximum() > 0);

        // Wide enough, every column has the rule's width.
        window.widget->resize(2600, window.widget->height());
        QCoreApplication::sendPostedEvents();  // the layout follows
        window.widget->repaint();
        const QVector<int> rule = window.rule(table->width());
        for (int column = 0; column < rule.size(); ++column)
            QCOMPARE(table->columnWidth(column), rule.at(column));
        QCOMPARE(TableCheck::cutHeaders(window.widget), QStringList());
    }
};

QTEST_MAIN(TstResultTables)
#include "tst_resulttables.moc"
