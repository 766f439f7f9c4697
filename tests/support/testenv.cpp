#include "testenv.h"

#include "appmessagebox.h"
#include "filedialogs.h"
#include "httprequest.h"
#include "owedreport.h"
#include "platform.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QWidget>
#include <QtTest>

#include <algorithm>

namespace TestEnv {

namespace {

// The sign-in windows: a box shown before the launcher exists needs no window.
bool isSignIn(const QWidget *w)
{
    return w->inherits("Login") || w->inherits("WebLogin");
}

// Windows that are not windows to work in: menus, tool tips and the like.
bool isWindowToWorkIn(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// The program's own classes; Qt's stray helper windows (a label never shown,
// a list's popup) do not make a window open.
bool isProgramClass(const QWidget *w)
{
    return !QByteArray(w->metaObject()->className()).startsWith('Q');
}

// Fails the running test function; from another thread, once control is back
// on the GUI thread.
void fail(const QString &message)
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [message] { QTest::qFail(qPrintable(message + QStringLiteral(" (from a worker thread)")), __FILE__, __LINE__); },
        Qt::QueuedConnection);
}

// Checks each real dialog as it is shown.
class DialogWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && isBoxOrDialog(w)) {
                const QString fault = parentFault(w->parentWidget(), w);
                if (!fault.isEmpty())
                    fail(QStringLiteral("%1 \"%2\" shown: %3").arg(QString::fromLatin1(w->metaObject()->className()),
                                                                 w->windowTitle(), fault));
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool isBoxOrDialog(const QWidget *w)
{
    static const char *const dialogClasses[] = {"QMessageBox",      "QFileDialog",   "QInputDialog",
                                                 "QProgressDialog",  "QColorDialog",  "QFontDialog",
                                                 "QPrintDialog",     "MessageBoxDialog", "MessageDialog",
                                                 "CalendarPicker",   "CR2DownLoadWindow", "AlertControlDialog"};
    if (w->windowModality() != Qt::NonModal || w->windowType() == Qt::Popup)
        return true;
    for (const char *name : dialogClasses) {
        if (w->inherits(name))
            return true;
    }
    return false;
}

QWidget *openToolWindow(const QWidget *except)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == except || !isWindowToWorkIn(w) || isSignIn(w) || isBoxOrDialog(w))
            continue;
        // Shown, or made and not shown yet (tests drive many windows unshown);
        // a window hidden or closed is not open.
        const bool notShownYet = isProgramClass(w) && !w->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (w->isVisible() || notShownYet)
            return w;
    }
    return nullptr;
}

QString parentFault(const QWidget *parent, const QWidget *shown)
{
    if (parent)
        return QString();
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return QStringLiteral("shown off the GUI thread and without a parent");
    const QWidget *open = openToolWindow(shown);
    if (!open)
        return QString();
    return QStringLiteral("no parent while the window %1 \"%2\" is open: a click on that window puts the box "
                          "behind it, out of reach")
        .arg(QString::fromLatin1(open->metaObject()->className()), open->windowTitle());
}

void forgetOwed()
{
    QDir(OwedReport::folder()).removeRecursively();
}

void init()
{
    AppMessageBox::setNonInteractive(true);
    Platform::setRecording(true);
    forgetOwed();

    // Every box and dialog of the program has its window as parent once any
    // window other than the sign-in is there; a test that shows one without
    // fails.
    AppMessageBox::setWatcher([](const AppMessageBox::Call &call) {
        // The parent pointer may be cleared across threads; hasParent tells.
        const QString fault = call.hasParent ? QString() : parentFault(nullptr);
        if (!fault.isEmpty())
            fail(QStringLiteral("message box \"%1\" / \"%2\": %3").arg(call.title, call.text, fault));
    });
    FileDialogs::setWatcher([](const FileDialogs::Call &call) {
        const QString fault = parentFault(call.parent);
        if (!fault.isEmpty())
            fail(QStringLiteral("file dialog \"%1\": %2").arg(call.caption, fault));
    });
    // Only a GUI application shows dialogs; the test programs without one
    // run a plain QCoreApplication.
    static QPointer<DialogWatch> watch;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!watch && app) {
        watch = new DialogWatch(app);
        app->installEventFilter(watch);
    }
}

QString sourceDir()
{
    return qEnvironmentVariable("STUDIO_TEST_SOURCE_DIR", QDir::currentPath());
}

void expectOneBoxOrNone(const QString &title, const QString &text, const QWidget *window)
{
    if (text.isNull()) {
        QVERIFY(requestsSettled(window));
        QVERIFY(AppMessageBox::calls().isEmpty());
        return;
    }
    QTRY_COMPARE(AppMessageBox::calls().size(), 1);
    QCOMPARE(AppMessageBox::lastCall().title, title);
    QCOMPARE(AppMessageBox::lastCall().text, text);
    QVERIFY(AppMessageBox::lastCall().parent);
    QCOMPARE(AppMessageBox::lastCall().parent->window(), window);
}

bool requestsSettled(const QObject *owner, int timeoutMs)
{
    const QPointer<const QObject> watched(owner);
    const auto settled = [watched] {
        if (HttpRequest::inFlight() > 0)
            return false;
        if (!watched)
            return true;
        // A reply finishes and its handlers run in one go on this thread.
        const QList<QNetworkReply *> replies = watched->findChildren<QNetworkReply *>();
        return std::all_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *r) { return r->isFinished(); });
    };
    // What the handlers posted may send again: settled only when delivering
    // it starts nothing new.
    const QDeadlineTimer deadline(timeoutMs);
    do {
        if (!QTest::qWaitFor(settled, int(deadline.remainingTime())))
            return false;
        QCoreApplication::sendPostedEvents();
    } while (!settled());
    return true;
}

bool workersDone(QThreadPool *pool, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        if (!pool->waitForDone(int(deadline.remainingTime())))
            return false;
        QCoreApplication::sendPostedEvents();  // may hand the pool more work
    } while (pool->activeThreadCount() > 0);
    return true;
}

} // namespace TestEnv
