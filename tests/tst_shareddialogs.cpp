/*
 * Drives the shared dialogs and widgets through their child widgets, slots and synthetic events,
 * then compares what comes out: signals, texts, visibility and saved files. Message boxes and file
 * choosers are answered by responders set on AppMessageBox and FileDialogs, which also record the
 * calls for later checks. Those responders, the records, the WholeFile watcher and the JobTracker
 * are shared by the whole process, so tests clear the records before acting and take a responder
 * away before checking results. Slots ending in _data supply the rows for the test of the same
 * name, and initTestCase runs before the tests.
 */
#include "alertcontroldialog.h"
#include "appmessagebox.h"
#include "calendarpicker.h"
#include "filedialogs.h"
#include "job.h"
#include "jobtracker.h"
#include "messageboxdialog.h"
#include "multiselectcombobox.h"
#include "photoquestions.h"
#include "simulatedshare.h"
#include "testenv.h"
#include "wholefile.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextEdit>
#include <QtTest>

// The small dialogs and widgets that several tools share, driven by object name.
class TstSharedDialogs : public QObject
{
    Q_OBJECT
private:
    // The search covers the whole subtree and gives null for an unknown name. Callers use the
    // result unchecked, so the name must match the object name set in the dialog.
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QLatin1String(name)); }

    // The caller gets two objects with different lifetimes: the picker deletes itself once closed,
    // so callers that outlive it hold it in a QPointer, while the spy has no owner and must be
    // deleted by the test.
    static CalendarPicker *openCalendar(QSignalSpy **spy)
    {
        auto *picker = new CalendarPicker(nullptr);
        picker->setAttribute(Qt::WA_DeleteOnClose);
        *spy = new QSignalSpy(picker, &CalendarPicker::urgentDate);
        // The spy is connected before the window appears, so an emission during showing would be
        // counted too.
        picker->show();
        return picker;
    }

private slots:
    void initTestCase()
    {
        // Registers the resource file by hand. When resources are linked in from a static library,
        // the linker may drop them unless something refers to them.
        Q_INIT_RESOURCE(login);
        TestEnv::init();
    }

    void resourcesArePresent()
    {
        // An image that is absent or cannot be decoded has size 0 x 0, so comparing sizes checks
        // presence and format together.
        QCOMPARE(QImage(QStringLiteral("://del.png")).size(), QSize(12, 12));
        QCOMPARE(QImage(QStringLiteral(":/login/Image/Login/login_bg.png")).size(), QSize(320, 136));
        for (const char *name : {"user_icon.png", "pass_icon.png", "close_btn_a.png", "webclose.png"})
            QVERIFY2(QFile::exists(QStringLiteral(":/login/Image/Login/") + QLatin1String(name)), name);
    }

    // --- calendar popup ---------------------------------------------------

    void calendarConfirmSendsSelectedDate()
    {
        QSignalSpy *spy;
        QPointer<CalendarPicker> picker = openCalendar(&spy);
        QCOMPARE(picker->windowTitle(), QStringLiteral("日历"));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(picker->minimumSize(), QSize(375, 243));
        QCOMPARE(picker->maximumSize(), QSize(375, 243));
        QVERIFY(!button(picker, "pushButton")->text().isEmpty());

        button(picker, "pushButton")->click();
        QCOMPARE(spy->count(), 1);
        // No day was picked, so the calendar's initial selection, today, is what gets sent, as
        // text with year, month and day.
        QCOMPARE(spy->at(0).at(0).toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // Deletion on close is deferred to the event loop, so the pointer becomes null only after
        // events have been processed; a plain check here would come too early.
        QTRY_VERIFY(picker.isNull());  // closed and deleted
        delete spy;
    }

    void calendarReturnKeyConfirmsKeypadEnterDoesNot()
    {
        QSignalSpy *spy;
        QPointer<CalendarPicker> picker = openCalendar(&spy);
        picker->findChild<QCalendarWidget *>(QStringLiteral("calendarWidget"))->setSelectedDate(QDate(2024, 3, 5));
        // Shortcuts with window context fire only in the active window, so the keys are sent once
        // activation is confirmed.
        QApplication::setActiveWindow(picker);
        QVERIFY(QTest::qWaitForWindowActive(picker));

        // Qt has separate codes for the two keys: Key_Enter is the one on the keypad, Key_Return
        // the main one. The zero count is checked before Return is pressed, so the single signal
        // afterwards can be credited to Return.
        QTest::keyClick(picker, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(spy->count(), 0);
        QTest::keyClick(picker, Qt::Key_Return);
        QCOMPARE(spy->count(), 1);
        QCOMPARE(spy->at(0).at(0).toString(), QStringLiteral("2024-03-05"));
        QTRY_VERIFY(picker.isNull());
        delete spy;
    }

    void calendarClearSendsEmptyAndTitleCloseSendsNothing()
    {
        QSignalSpy *spy;
        QPointer<CalendarPicker> picker = openCalendar(&spy);
        button(picker, "pushButton_2")->click();
        QCOMPARE(spy->count(), 1);
        // Clearing is still one emission, with an empty string as the date. That lets a receiver
        // tell "no date" from a window that was merely closed, which emits nothing.
        QVERIFY(spy->at(0).at(0).toString().isEmpty());
        // Must come before the next openCalendar call, which overwrites the pointer with a new
        // spy.
        delete spy;

        picker = openCalendar(&spy);
        picker->close();
        QCOMPARE(spy->count(), 0);
        delete spy;
    }

    // --- store multi-select box -------------------------------------------

    void multiSelectTicksAndChips()
    {
        MultiSelectComboBox box;
        box.addItems({QStringLiteral("一店"), QStringLiteral("二店"), QStringLiteral("三店")});
        box.setHintText(QStringLiteral("点击选择店铺"));
        // Searched by type alone, so this relies on the hint being the first push button found
        // inside the box.
        auto *hint = box.findChild<QPushButton *>();
        QVERIFY(hint);
        QCOMPARE(hint->text(), QStringLiteral("点击选择店铺"));
        QVERIFY(box.getSelectedIndexes().isEmpty());
        // A child of a hidden parent reports itself as not visible, so the visibility checks below
        // mean something only once the box is shown.
        box.show();
        QVERIFY(hint->isVisible());

        // With nothing ticked this ticks the three entries; the later call, with the three ticked
        // again, unticks them.
        box.toggleAllItems();
        QCOMPARE(box.getSelectedIndexes(), (QList<int>{0, 1, 2}));
        QVERIFY(!hint->isVisible());

        // Activating a ticked entry unticks it; ticking again puts its chip last.
        emit box.activated(1);
        // Emitting the signal by hand stands in for a choice from the list, index 1 being the
        // second entry. The slot is then called directly for the opposite change.
        QCOMPARE(box.getSelectedIndexes(), (QList<int>{0, 2}));
        box.slt_activited(1);
        // The selected texts keep the order of the items, whatever the order of ticking; the chips
        // checked below keep the order of ticking, so the two lists differ here.
        QCOMPARE(box.getSelectedTexts(), (QStringList{QStringLiteral("一店"), QStringLiteral("二店"), QStringLiteral("三店")}));
        QListView *chips = chipView(&box);
        QStringList chipTexts;
        for (int row = 0; row < chips->model()->rowCount(); ++row)
            chipTexts << chips->model()->index(row, 0).data().toString();
        QCOMPARE(chipTexts, (QStringList{QStringLiteral("一店"), QStringLiteral("三店"), QStringLiteral("二店")}));

        // Unticking the last one brings the hint back.
        box.toggleAllItems();
        QVERIFY(box.getSelectedIndexes().isEmpty());
        QVERIFY(hint->isVisible());
        QVERIFY(!chips->isVisible());
    }

    void multiSelectChipDeleteMark()
    {
        MultiSelectComboBox box;
        box.addItems({QStringLiteral("A"), QStringLiteral("B")});
        box.toggleAllItems();
        box.resize(300, 40);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QListView *chips = chipView(&box);
        // A view lays out its rows late, and the rectangle of a row is invalid until then. The
        // press positions below are computed from it.
        QTRY_VERIFY(chips->visualRect(chips->model()->index(1, 0)).isValid());

        // A press on the chip but outside its 12 x 12 mark only opens the list.
        const QRect chipB = chips->visualRect(chips->model()->index(1, 0));
        // The rectangle is in viewport coordinates, so the press goes to the viewport and not to
        // the view. An x offset of 20 lies past the 12 pixel mark, while the later offset of 3, 3
        // lies within it.
        QTest::mousePress(chips->viewport(), Qt::LeftButton, {}, chipB.topLeft() + QPoint(20, 4));
        QCOMPARE(box.getSelectedIndexes(), (QList<int>{0, 1}));
        QTRY_VERIFY(box.view()->isVisible());

        // A press on the mark unticks the entry and removes the chip.
        box.hidePopup();
        QVERIFY(box.view()->isVisible());  // hiding refused until a press outside
        // The rectangle taken earlier still fits, because no entry has been ticked or unticked
        // since.
        QTest::mousePress(chips->viewport(), Qt::LeftButton, {}, chipB.topLeft() + QPoint(3, 3));
        QCOMPARE(box.getSelectedIndexes(), (QList<int>{0}));
        QCOMPARE(chips->model()->rowCount(), 1);

        // A press outside both the list and the chips lets the list close.
        QWidget *container = box.view()->parentWidget();
        // The event needs the same point twice, in the container's own coordinates and on the
        // screen; 500 pixels up and left of the container's corner is clear of the list.
        const QPoint far = container->mapToGlobal(QPoint(-500, -500));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(-500, -500), QPointF(far), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // Delivery is synchronous and leaves ownership with the caller, so an event on the stack
        // is fine.
        QApplication::sendEvent(container, &press);
        QTRY_VERIFY(!box.view()->isVisible());
    }

    void multiSelectSwallowsWheel()
    {
        MultiSelectComboBox box;
        box.addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        box.show();
        const int before = box.currentIndex();
        // An angle of -120 is one notch down, which would normally move a combo box to its next
        // entry.
        QWheelEvent wheel(QPointF(5, 5), box.mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // The return value shows that the box took the event, and the unchanged index that the
        // selection did not move.
        QVERIFY(QApplication::sendEvent(&box, &wheel));
        QCOMPARE(box.currentIndex(), before);
    }

    // --- questions about stored photos ------------------------------------

    // Both questions name the photos, ten at most and then how many there
    // are, over the window that asks, with "否" as the default; only "是"
    // agrees.
    void photoQuestions_data()
    {
        QTest::addColumn<bool>("deletion");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QString>("names");
        // The longest list of names without a count line: ten photos give exactly this, while
        // eleven add a line after it.
        const QString ten = "p1.jpg\np2.jpg\np3.jpg\np4.jpg\np5.jpg\np6.jpg\np7.jpg\np8.jpg\np9.jpg\np10.jpg";
        QTest::newRow("deletion of one, 是") << true << 1 << true << "p1.jpg";
        QTest::newRow("deletion of ten, 否") << true << 10 << false << ten;
        // The count in the last line is the total, 12, not the two names left out.
        QTest::newRow("deletion of twelve, 是") << true << 12 << true << ten + "\n等12张";
        QTest::newRow("replacing one, 否") << false << 1 << false << "p1.jpg";
        QTest::newRow("replacing eleven, 是") << false << 11 << true << ten + "\n等11张";
    }
    void photoQuestions()
    {
        QFETCH(bool, deletion);
        QFETCH(int, count);
        QFETCH(bool, agree);
        QFETCH(QString, names);
        QStringList photos;
        for (int i = 1; i <= count; ++i)
            photos << QStringLiteral("p%1.jpg").arg(i);
        QWidget window;
        // Drops calls recorded by earlier tests, so the last call read below comes from this
        // question.
        AppMessageBox::clearCalls();
        AppMessageBox::setResponder([agree](const AppMessageBox::Call &) {
            AppMessageBox::Answer answer;
            answer.button = agree ? QMessageBox::Yes : QMessageBox::No;
            return answer;
        });
        const bool agreed = deletion ? PhotoQuestions::confirmDeletion(&window, photos)
                                     : PhotoQuestions::confirmReplacing(&window, photos);
        // Taken away before the comparisons, since a failed one returns from the function at once
        // and would leave this responder answering for later tests.
        AppMessageBox::setResponder(nullptr);
        QCOMPARE(agreed, agree);
        QCOMPARE(PhotoQuestions::nameList(photos), names);
        const AppMessageBox::Call call = AppMessageBox::lastCall();
        QCOMPARE(call.title, deletion ? QStringLiteral("删除照片") : QStringLiteral("替换照片"));
        const QString opening = deletion ? QStringLiteral("确定要删除选中的%1张照片吗？").arg(count)
                                         : QStringLiteral("订单中已有%1张同名的不同照片：").arg(count);
        // The expected layout is the opening with the count, an empty line, the names, an empty
        // line and then further text, which is left unchecked here.
        QVERIFY2(call.text.startsWith(opening + "\n\n" + names + "\n\n"), qPrintable(call.text));
        QCOMPARE(call.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(call.defaultButton, QMessageBox::No);
        QCOMPARE(call.parent.data(), &window);
    }

    // --- report window -----------------------------------------------------

    void reportWithoutTextIsSuccessNote()
    {
        MessageBoxDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("提示:   分件成功!"));
        // An empty report selects the success note, and the proposed file name then plays no part.
        dialog.setMessage(QString(), QStringLiteral("ignored.txt"));
        dialog.show();
        auto *text = dialog.findChild<QTextEdit *>(QStringLiteral("textEdit"));
        QCOMPARE(text->toPlainText(), QStringLiteral("分件成功!"));
        QCOMPARE(text->height(), 120);
        QCOMPARE(button(&dialog, "pushButton_close")->text(), QStringLiteral("确认"));
        // With nothing to save the save button is hidden. The dialog is already shown, so this is
        // the button's own state and not that of its parent.
        QVERIFY(!button(&dialog, "pushButton_save")->isVisible());
        button(&dialog, "pushButton_close")->click();
        QVERIFY(!dialog.isVisible());
    }

    // The report names orders, products and photos as the back end spells
    // them: shown and saved as they are, lines and markup-like text alike.
    void reportShowsNamesAsText()
    {
        // Mixes tags, an entity and a bare ampersand. Read as rich text, the tags would vanish and
        // the entity would turn into a single "&", so the comparison with the original would fail.
        const QString report = QStringLiteral("订单<b>K1</b>&amp;:\n不存在的照片:相册<i>:a&b.jpg\n\n");
        MessageBoxDialog dialog;
        dialog.setMessage(report, QStringLiteral("r.txt"));
        auto *text = dialog.findChild<QTextEdit *>(QStringLiteral("textEdit"));
        QCOMPARE(text->toPlainText(), report);
    }

    // The title never says success when an order failed.
    void reportTitle_data()
    {
        QTest::addColumn<int>("sorted");
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("title");
        QTest::newRow("all sorted") << 2 << 0 << "提示:   分件成功!";
        QTest::newRow("some failed") << 1 << 1 << "提示:   部分订单分件失败";
        QTest::newRow("all failed") << 0 << 1 << "提示:   分件失败";
    }
    void reportTitle()
    {
        QFETCH(int, sorted);
        QFETCH(int, failed);
        MessageBoxDialog dialog;
        dialog.setMessage(failed ? QStringLiteral("订单K1:\n分件失败:x\n\n") : QString(), QStringLiteral("r.txt"));
        // Called after setMessage, so the title checked is the one that stands once both have run.
        // One sorted and one failed give the partial title; none sorted and one failed give the
        // plain failure.
        dialog.setOrderCounts(sorted, failed);
        QTEST(dialog.windowTitle(), "title");
    }

    void reportSave_data()
    {
        QTest::addColumn<QString>("chosen");  // relative to a temporary folder; "" = cancelled
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("closes");
        QTest::newRow("replaces an existing file") << QStringLiteral("exists.txt") << true << true;
        QTest::newRow("cancelled: the report stays") << QString() << false << false;
        QTest::newRow("cannot be written") << QStringLiteral("no-such-folder/r.txt") << false << false;
    }
    void reportSave()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, written);
        QFETCH(bool, closes);
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("exists.txt"));
        {
            // The old content is 44 bytes, against 42 for the report in UTF-8, so a write that did
            // not truncate would leave a tail. The enclosing block closes the file before the
            // dialog gets to it.
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old content that is longer than the report\r\n");
        }
        const QString proposed = dir.filePath(QStringLiteral("分件结果.txt"));
        // A cancelled choice must stay an empty path; joined with the folder it would name the
        // folder itself.
        const QString path = chosen.isEmpty() ? QString() : dir.filePath(chosen);
        FileDialogs::setResponder([path](const FileDialogs::Call &) { return path.isEmpty() ? QStringList() : QStringList{path}; });
        FileDialogs::clearCalls();
        AppMessageBox::clearCalls();

        // The file is written off the window's thread.
        QStringList onWindowThread;
        // The list is appended to only on the window's thread, so worker threads do not touch it.
        // The lambda holds it by reference, hence the watcher is removed before the list goes out
        // of scope.
        WholeFile::setWatcher([&onWindowThread](const QString &file) {
            if (QThread::currentThread() == qApp->thread())
                onWindowThread << file;
        });
        const QString report = QStringLiteral("订单 A-1 缺少照片\nB-2 empty product\n");
        MessageBoxDialog dialog;
        dialog.setMessage(report, proposed);
        dialog.show();
        QCOMPARE(dialog.findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText(), report);
        button(&dialog, "pushButton_save")->click();
        FileDialogs::setResponder(nullptr);
        // The answer of the write: the window closes, or a box says why not.
        const bool failed = !closes && !chosen.isEmpty();
        // Polls while running the event loop, which lets the outcome of the write reach the
        // dialog. The cancelled row satisfies it at once; the written row waits for the window to
        // close, the failed one for its message box.
        QTRY_VERIFY(dialog.isVisible() != closes && AppMessageBox::calls().size() == (failed ? 1 : 0));
        WholeFile::setWatcher({});
        QVERIFY2(onWindowThread.isEmpty(), qPrintable(onWindowThread.join('\n')));

        QCOMPARE(FileDialogs::calls().size(), 1);
        const FileDialogs::Call call = FileDialogs::calls().first();
        QCOMPARE(call.kind, FileDialogs::SaveFile);
        QCOMPARE(call.caption, QStringLiteral("另存为"));
        QCOMPARE(call.dir, proposed);
        QCOMPARE(call.filter, QStringLiteral("文本 (*.txt)"));

        QCOMPARE(dialog.isVisible(), !closes);
        if (written) {
            QFile f(path);
            // Opened without text mode, so the bytes are compared as they lie on disk.
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The locale's code page, no byte-order mark, line ends untouched.
            QCOMPARE(f.readAll(), QTextCodec::codecForLocale()->fromUnicode(report));
        } else {
            // In the cancelled and the unwritable row, the file that was there before must be
            // untouched.
            QFile f(existing);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().startsWith("old content"));
        }
        // A file that cannot be written is reported instead of pretending it
        // was saved; a cancelled save says nothing.
        QCOMPARE(AppMessageBox::calls().size(), failed ? 1 : 0);
        if (failed) {
            QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
            QVERIFY(AppMessageBox::lastCall().text.contains(path));
            // The reason in the user's words, not the system's English.
            QVERIFY2(AppMessageBox::lastCall().text.endsWith(QStringLiteral("所在文件夹不存在")),
                     qPrintable(AppMessageBox::lastCall().text));
        }
    }

    // A save under way when the window goes is written all the same: the
    // program's work until then (the ending window names it), and nothing
    // is said to the window that has gone.
    void reportSaveOutlivesItsWindow()
    {
        // Holding back file operations depends on the simulated share, so without it the test is
        // skipped and does not fail.
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.txt"));
        FileDialogs::setResponder([path](const FileDialogs::Call &) { return QStringList{path}; });
        AppMessageBox::clearCalls();
        // On the heap, so that it can be destroyed in the middle of its save.
        auto *dialog = new MessageBoxDialog;
        dialog->setMessage(QStringLiteral("订单 A-1 缺少照片\n"), dir.filePath(QStringLiteral("分件结果.txt")));
        dialog->show();
        // Declared after the temporary folder and therefore ended before that folder is removed.
        SimulatedShare::Scope scope{dir.path()};
        SimulatedShare::hold();
        button(dialog, "pushButton_save")->click();
        FileDialogs::setResponder(nullptr);
        // Waits until an operation is held. Deleting the dialog sooner could happen before the
        // write had begun, and the test would then prove nothing.
        QTRY_VERIFY(SimulatedShare::heldCalls() > 0);
        delete dialog;

        QStringList doing;
        for (const Job *job : JobTracker::instance().active())
            doing << job->doing();
        // Comparing the whole list shows that the save is the one active job and that it still
        // names its file, with native separators, after the dialog is gone.
        QCOMPARE(doing, QStringList{QStringLiteral("保存分件结果 ") + QDir::toNativeSeparators(path)});
        SimulatedShare::release();
        // The file is read only when the tracker has no work left, so its content is complete by
        // then.
        QTRY_VERIFY(JobTracker::instance().isIdle());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QTextCodec::codecForLocale()->fromUnicode(QStringLiteral("订单 A-1 缺少照片\n")));
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    // "保存" proposes the report's file in the run's dated folder. When that
    // folder does not exist (the run could not make it), the dialog would
    // open in the folder some dialog showed last and the report would land
    // there: the nearest folder above it that exists is proposed instead.
    void reportProposedInAFolderThatExists_data()
    {
        QTest::addColumn<QString>("proposed");  // relative to a temporary folder
        QTest::addColumn<QString>("asked");
        QTest::newRow("dated folder there") << "save/2024-01-02/A1分件结果.txt" << "save/2024-01-02/A1分件结果.txt";
        // Only save/2024-01-02 is created, so the walk up from save/2024-01-03 stops at save. In
        // the next row "gone" is missing as well, and the temporary folder itself is reached. The
        // file name is kept in both cases.
        QTest::newRow("dated folder missing") << "save/2024-01-03/A1分件结果.txt" << "save/A1分件结果.txt";
        QTest::newRow("two levels missing") << "gone/2024-01-03/A1分件结果.txt" << "A1分件结果.txt";
    }
    void reportProposedInAFolderThatExists()
    {
        QFETCH(QString, proposed);
        QFETCH(QString, asked);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("save/2024-01-02")));
        // An empty answer counts as cancelling: the proposed path is still recorded for the check,
        // nothing is written and the window stays open.
        FileDialogs::setResponder([](const FileDialogs::Call &) { return QStringList(); });
        FileDialogs::clearCalls();
        MessageBoxDialog dialog;
        dialog.setMessage(QStringLiteral("订单A1:\n分件失败:无法创建文件夹\n"), dir.filePath(proposed));
        dialog.show();
        button(&dialog, "pushButton_save")->click();
        FileDialogs::setResponder(nullptr);
        QCOMPARE(FileDialogs::calls().size(), 1);
        QCOMPARE(FileDialogs::calls().first().dir, dir.filePath(asked));
        QVERIFY(dialog.isVisible());
    }

    // --- alert log ---------------------------------------------------------

    void alertLogAppendsBelowEmptyLines()
    {
        AlertControlDialog dialog;
        auto *text = dialog.findChild<QTextEdit *>(QStringLiteral("textEdit"));
        // Whatever text the dialog starts with is kept aside, so the comparison covers just what
        // the two slots add.
        const QString before = text->toPlainText();
        dialog.slt_apptxt(QStringLiteral("first"));
        dialog.slt_apptxt2(QStringLiteral("second"));
        const QString logged = text->toPlainText();
        QVERIFY(logged.startsWith(before));
        // The first slot puts two line ends before its text, the second three.
        QCOMPARE(logged.mid(before.size()), QStringLiteral("\n\nfirst\n\n\nsecond"));

        button(&dialog, "pushButton")->click();
        QVERIFY(text->toPlainText().isEmpty());
        // After the button has emptied the log, an empty message still adds the two line ends that
        // came before "first".
        dialog.slt_apptxt(QString());
        QCOMPARE(text->toPlainText(), QStringLiteral("\n\n"));  // the empty line still comes
    }

private:
    static QListView *chipView(MultiSelectComboBox *box)
    {
        // The box holds two list views, the drop-down list and the chips. The drop-down is known
        // through view(), so the first other one found is taken for the chips; null means there is
        // none.
        for (QListView *view : box->findChildren<QListView *>()) {
            if (view != box->view())
                return view;
        }
        return nullptr;
    }
};

// Generates a main function that creates the application object and runs the private slots. The
// include after it is needed because a Q_OBJECT class defined in a source file has its generated
// code compiled in here.
QTEST_MAIN(TstSharedDialogs)
#include "tst_shareddialogs.moc"
