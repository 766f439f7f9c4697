// Photographs each tool window as a new user first sees it and says which
// column headers it cuts short. Run by scripts/window-shots.sh on a virtual
// screen against the sample studio (STUDIO_BACKEND_HOST); not a test.
//
//   windowshots OUTPUT-FOLDER
//
// Signs in as the sample user, opens every tool window through the launcher,
// fills its tables with a search from the README's "what to try first",
// saves a picture of the whole screen as OUTPUT-FOLDER/NN-<tool>.png and
// checks every column header. Exits with 1 when a header is cut short or a
// window did not open. A new tool is one more entry in shots().

#include "appmessagebox.h"
#include "batchdeleteorder.h"
#include "childwidget.h"
#include "exportn8result.h"
#include "fajiandialog.h"
#include "importphototoserver.h"
#include "importordersphotodlg.h"
#include "login.h"
#include "messageboxdialog.h"
#include "n8syncbaseinfodialog.h"
#include "searchorder.h"
#include "rowmenu.h"
#include "searchorderwindow.h"
#include "selecttool.h"
#include "shangjiandialog.h"
#include "sortingends.h"
#include "sortingrun.h"
#include "splitaftersample.h"
#include "tablecheck.h"
#include "startup.h"
#include "toplevel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <functional>

namespace {

constexpr int kTimeoutMs = 20000;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Waits while events go on until `done` holds; false on time-out.
bool waitFor(const std::function<bool()> &done, int timeoutMs = kTimeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

int rowsIn(QWidget *window)
{
    int rows = 0;
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        // A calendar's days are no result rows.
        if (view->model() && view->objectName() != QLatin1String("qt_calendar_calendarview"))
            rows += view->model()->rowCount();
    }
    return rows;
}

// Types `text` into the line edit `field` (when given) and presses `button`.
void press(QWidget *window, const char *button, const char *field = nullptr, const QString &text = QString())
{
    if (field)
        child<QLineEdit>(window, field)->setText(text);
    child<QPushButton>(window, button)->click();
}

// Searches a sorting window by the search type `type`.
void sortingSearch(QWidget *window, const QString &type, const QString &keyword = QString())
{
    child<QComboBox>(window, "comboBox")->setCurrentText(type);
    press(window, "searchButton", "orderNumber", keyword);
}

struct SignedIn
{
    QPointer<SelectTool> launcher;

    // The launcher's OK with the shop `shop` (the first by default) and the
    // tool `radio`; returns the window of class T that opens.
    template <class T>
    T *openFromLauncher(const char *radio, int shop = 0)
    {
        child<QComboBox>(launcher, "comboBox")->setCurrentIndex(shop);
        child<QRadioButton>(launcher, radio)->setChecked(true);
        child<QPushButton>(launcher, "pushButton")->click();
        T *window = nullptr;
        waitFor([&] { return (window = visibleTopLevel<T>()) != nullptr; });
        return window;
    }
};

struct Shot
{
    QString name;
    // Opens the window and fills it as the README's first steps do.
    std::function<QWidget *(SignedIn &)> open;
};

QList<Shot> shots()
{
    return {
        {"batch-import", [](SignedIn &s) -> QWidget * {
             auto *w = s.openFromLauncher<importOrdersPhotoDlg>("importPicRadio");
             if (!w)
                 return w;
             // "添加订单", today's shoot, A1001 handed over (a double-click);
             // then the search window goes and the order's row is clicked.
             child<QPushButton>(w, "addNewOrderBtn")->click();
             SearchOrderWindow *search = nullptr;
             waitFor([&] { return (search = visibleTopLevel<SearchOrderWindow>()) != nullptr; });
             if (!search)
                 return w;
             sortingSearch(search, QStringLiteral("拍摄日期"));
             auto *found = child<QAbstractItemView>(search, "tableView");
             waitFor([found] { return found->model()->rowCount() > 1; });
             emit found->doubleClicked(found->model()->index(1, 0));
             search->close();
             auto *orders = child<QTableWidget>(w, "ordersTableWgt");
             if (waitFor([orders] { return orders->rowCount() > 0; }))
                 emit orders->cellClicked(0, 0);
             return w;
         }},
        {"order-search", [](SignedIn &s) -> QWidget * {
             // The batch import's search window, through the launcher's tool 0.
             auto *w = s.launcher->openTool(0);
             if (w)
                 sortingSearch(w, QStringLiteral("拍摄日期"));
             return w;
         }},
        {"design-sorting", [](SignedIn &s) -> QWidget * {
             auto *w = s.openFromLauncher<SearchOrder>("radioButton_separatePhotos");
             if (w)
                 sortingSearch(w, QStringLiteral("选片日期"));
             return w;
         }},
        {"design-sorting-three-stores", [](SignedIn &s) -> QWidget * {
             // The second shop has three stores: every chip shows.
             auto *w = s.openFromLauncher<SearchOrder>("radioButton_separatePhotos", 1);
             if (w)
                 sortingSearch(w, QStringLiteral("预约单号"), QStringLiteral("B20"));
             return w;
         }},
        {"after-sample", [](SignedIn &s) -> QWidget * {
             auto *w = s.openFromLauncher<SplitAfterSample>("radioButton_yhfj");
             if (w)
                 sortingSearch(w, QStringLiteral("预约单号"), QStringLiteral("A12"));
             return w;
         }},
        {"n8-export", [](SignedIn &s) -> QWidget * {
             auto *w = s.openFromLauncher<ExportN8Result>("rb_n8fj");
             if (w)
                 sortingSearch(w, QStringLiteral("预约单号"), QStringLiteral("A10"));
             return w;
         }},
        {"batch-deletion", [](SignedIn &s) -> QWidget * {
             auto *w = s.openFromLauncher<BatchDeleteOrder>("rb_plsc");
             if (w)
                 press(w, "searchButton");
             return w;
         }},
        {"put-up", [](SignedIn &s) -> QWidget * {
             auto *w = s.launcher->openTool(2);
             if (w) {
                 press(w, "pushButton", "lineEdit_orderid", QStringLiteral("A1001"));
                 press(w, "pushButton_2", "lineEdit_orderid2", QStringLiteral("A1002"));
             }
             return w;
         }},
        {"send-out", [](SignedIn &s) -> QWidget * {
             auto *w = s.launcher->openTool(3);
             if (w) {
                 press(w, "pushButton", "lineEdit_orderid", QStringLiteral("A1002"));
                 auto *orders = child<QAbstractItemView>(w, "tableView_left");
                 waitFor([orders] { return orders->model() && orders->model()->rowCount() > 0; });
                 QTest::qWait(500);
                 if (orders->model()->rowCount() > 0)
                     QMetaObject::invokeMethod(w, "on_tableView_left_clicked",
                                               Q_ARG(QModelIndex, orders->model()->index(0, 1)));
             }
             return w;
         }},
        {"n8-sync", [](SignedIn &s) -> QWidget * {
             child<QComboBox>(s.launcher, "comboBox")->setCurrentIndex(0);
             child<QPushButton>(s.launcher, "pb_syncton8")->click();
             N8SyncBaseInfoDialog *w = nullptr;
             waitFor([&] { return (w = visibleTopLevel<N8SyncBaseInfoDialog>()) != nullptr; });
             return w;
         }},
        {"single-import", [](SignedIn &s) -> QWidget * {
             // The README's way in: design sorting sorts A1002 (into a folder
             // of its own), then "单个订单导入" from the row's context menu.
             auto *sorting = s.openFromLauncher<SearchOrder>("radioButton_separatePhotos");
             if (!sorting)
                 return nullptr;
             static QTemporaryDir output;
             child<QLineEdit>(sorting, "pathLineEdit")->setText(output.path());
             sortingSearch(sorting, QStringLiteral("预约单号"), QStringLiteral("A1002"));
             auto *table = child<QTableView>(sorting, "tableView");
             if (!waitFor([sorting] { return sorting->orderList().size() == 1; }))
                 return nullptr;
             QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                               table->visualRect(table->model()->index(0, 1)).center());
             SortingEnds ends(sorting->run());
             QSignalSpy finished(&ends, &SortingEnds::finished);
             child<QPushButton>(sorting, "pushButton_separate")->click();
             if (!finished.wait(kTimeoutMs))
                 return nullptr;
             waitFor([] { return visibleTopLevel<MessageBoxDialog>() != nullptr; }, 2000);
             if (auto *report = visibleTopLevel<MessageBoxDialog>())
                 report->close();
             if (!triggerRowAction(table, 0, QStringLiteral("单个订单导入")))
                 return nullptr;
             ImportPhotoToServer *w = nullptr;
             waitFor([&] { return (w = visibleTopLevel<ImportPhotoToServer>()) != nullptr; });
             if (w)
                 QObject::connect(w, &QObject::destroyed, sorting, &QWidget::close);
             return w;
         }},
    };
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Startup::prepare(app);
    // The program's pictures (login window, the store chips' delete marks).
    Q_INIT_RESOURCE(login);
    if (argc < 2) {
        out() << "usage: windowshots OUTPUT-FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    // Boxes are answered with their default button and never wait.
    AppMessageBox::setNonInteractive(true);

    Login login(nullptr);
    login.show();
    SignedIn session;
    child<QLineEdit>(&login, "username")->setText(QStringLiteral("demo"));
    child<QLineEdit>(&login, "password")->setText(QStringLiteral("demo1234"));
    child<QPushButton>(&login, "okButton")->click();
    waitFor([&] { return (session.launcher = visibleTopLevel<SelectTool>()) != nullptr; });
    if (!session.launcher) {
        out() << "no launcher after signing in as demo\n";
        return 1;
    }

    int failures = 0;
    int number = 0;
    for (const Shot &shot : shots()) {
        QPointer<QWidget> window = shot.open(session);
        const QString file = folder.filePath(QStringLiteral("%1-%2.png").arg(++number, 2, 10, QLatin1Char('0')).arg(shot.name));
        if (!window) {
            out() << shot.name << ": the window did not open\n";
            ++failures;
            continue;
        }
        waitFor([&] { return window && rowsIn(window) > 0; }, 5000);
        QTest::qWait(800);
        window->screen()->grabWindow(0).save(file);
        const QStringList cut = TableCheck::cutHeaders(window);
        const int cutCells = TableCheck::cutCells(window).size();
        // The title too: without a window manager the picture has no title bar.
        out() << shot.name << ": \"" << window->windowTitle() << "\", " << window->width() << " x " << window->height() << ", "
              << (cut.isEmpty() ? QStringLiteral("every header readable") : QStringLiteral("headers cut short:"))
              << " (" << file << ")\n";
        for (const QString &line : cut)
            out() << "    " << line << "\n";
        if (cutCells > 0)
            out() << "    note: " << cutCells << " cell texts cut short\n";
        out().flush();
        failures += cut.isEmpty() ? 0 : 1;
        window->close();
        QTest::qWait(300);
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    return failures == 0 ? 0 : 1;
}
