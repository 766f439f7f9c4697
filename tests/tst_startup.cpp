/*
 * Checks the Chinese Qt texts and the placement of windows on a screen. The translator and the
 * default locale are set once in initTestCase and stay in the application, so the text checks
 * depend on that setup. Placement is tested twice: as plain rectangle arithmetic from a data
 * table, then on real widgets, where the frame margins come from the window itself.
 */
#include "batchdeleteorder.h"
#include "login.h"
#include "startup.h"
#include "testcontext.h"
#include "testenv.h"
#include "windowplacement.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

// QTest hands table values over as meta-types, so the QMargins column needs this declaration.
Q_DECLARE_METATYPE(QMargins)

// What the program sets up before its first window, and where windows open.
class TstStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt needs this explicit call when a resource collection is linked in from a static
        // library; otherwise its files are not found at run time.
        Q_INIT_RESOURCE(login);
        TestEnv::init();
        QVERIFY(Startup::useChineseQtTexts(*qApp));
        QVERIFY(Startup::useChineseQtTexts(*qApp));  // a second call adds no second translator
    }

    // Qt's standard texts speak Chinese; the program's own stay as written.
    void standardTextsAreChinese()
    {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        // Only the start is compared, because a translated button text may end in a mnemonic such
        // as (&Y).
        QVERIFY2(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")),
                 qPrintable(box.button(QMessageBox::Yes)->text()));
        QVERIFY(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));

        QDialogButtonBox buttons(QDialogButtonBox::Open);
        QVERIFY(buttons.button(QDialogButtonBox::Open)->text().startsWith(QStringLiteral("打开")));

        QFileDialog dialog;
        // A native dialog has no Qt child widgets, so the button box could not be found below.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        const QDialogButtonBox *dialogButtons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(dialogButtons);
        QVERIFY(dialogButtons->button(QDialogButtonBox::Open)->text().startsWith(QStringLiteral("打开")));

        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().monthName(3), QStringLiteral("三月"));

        Login login(nullptr);
        QCOMPARE(login.findChild<QPushButton *>("okButton")->text(), QStringLiteral("登录"));
        QCOMPARE(login.findChild<QPushButton *>("cancelButton")->text(), QStringLiteral("退出"));
        // A numeric format must not change with the locale: month 3 and day 9 still give 03 and
        // 09.
        QCOMPARE(QDate(2026, 3, 9).toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("2026-03-09"));
    }

    // Geometries leave out the frame, while the available area has to hold both.
    void fittedGeometry_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<bool>("centre");
        QTest::addColumn<QRect>("expected");
        const QRect laptop(0, 0, 1366, 728);  // 1366 x 768 with a 40-pixel task bar
        const QMargins frame(8, 31, 8, 8);
        // The height is cut to 728 - 31 - 8 = 689, still above the minimum 457. The width stays
        // 775; with its frame it takes 791, so the left edge is (1366 - 791) / 2 = 287, plus 8 for
        // the frame: 295.
        QTest::newRow("batch deletion on a laptop")
            << QRect(0, 0, 775, 755) << QSize(748, 457) << frame << laptop << true << QRect(295, 31, 775, 689);
        QTest::newRow("small window is centred") << QRect(0, 0, 320, 320) << QSize(320, 320) << QMargins() << laptop
                                                 << true << QRect(523, 204, 320, 320);
        // Moved only as far as needed: x = 1366 - 8 - 400 = 958 and y = 728 - 8 - 300 = 420.
        QTest::newRow("placed window moves back onto the screen")
            << QRect(1200, 600, 400, 300) << QSize() << frame << laptop << false << QRect(958, 420, 400, 300);
        QTest::newRow("placed window that fits stays") << QRect(100, 100, 400, 300) << QSize() << frame << laptop
                                                       << false << QRect(100, 100, 400, 300);
        // The minimum wins over the 689 free pixels, so the window runs off the bottom edge; y =
        // 31 leaves just enough room for the top frame.
        QTest::newRow("minimum larger than the screen keeps the title bar on it")
            << QRect(500, 500, 900, 900) << QSize(900, 900) << frame << laptop << false << QRect(458, 31, 900, 900);
        // Same result as the first row, shifted by the screen's own left edge: 1366 + 295 = 1661.
        QTest::newRow("second screen to the right") << QRect(0, 0, 775, 755) << QSize(748, 457) << frame
                                                    << QRect(1366, 0, 1366, 728) << true << QRect(1661, 31, 775, 689);
    }
    // QFETCH looks a column up by variable name and type, so both must match the table above.
    void fittedGeometry()
    {
        QFETCH(QRect, geometry);
        QFETCH(QSize, minimum);
        QFETCH(QMargins, frame);
        QFETCH(QRect, available);
        QFETCH(bool, centre);
        QFETCH(QRect, expected);
        QCOMPARE(WindowPlacement::fittedGeometry(geometry, minimum, frame, available, centre), expected);
    }

    // A real window, frame included, lies on the screen's free area once shown.
    void windowOpensWhole()
    {
        // Allocated on the heap because WA_DeleteOnClose makes close() delete it.
        auto *window = new BatchDeleteOrder(nullptr, TestContext::shop(), TestContext::session());
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(4000, 3000);
        WindowPlacement::fitOnScreen(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect available = window->screen()->availableGeometry();
        // Read after the window is exposed, when the window system has had the chance to add its
        // frame.
        const QMargins frame = WindowPlacement::frameMargins(window);
        QVERIFY2(available.contains(window->geometry().marginsAdded(frame)),
                 qPrintable(QStringLiteral("%1 %2").arg(QVariant(window->geometry()).toString(),
                                                        QVariant(available).toString())));
        window->close();
    }

    // A window meant to be maximized fills the free area, frame included,
    // also where the window system does not maximize it.
    void windowFillsScreen()
    {
        QWidget window;
        window.resize(300, 200);
        WindowPlacement::fillScreen(&window);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // (A window not shown yet stands where its frame's corner will be.)
        QCOMPARE(window.size(), available.size().shrunkBy(WindowPlacement::frameMargins(&window)));
        QCOMPARE(window.pos(), available.topLeft());
    }
};

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
