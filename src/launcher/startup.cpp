#include "startup.h"

#include "launcherlog.h"
#include "leftoverwork.h"
#include "logmask.h"
#include "orderphotodeleter.h"
#include "platform.h"
#include "programend.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>

namespace {
// How long the end waits for work that does not move on: as long as an
// application object that goes waits for what closed windows left.
constexpr int kEndingMs = LeftoverWork::kEndWaitMs;
} // namespace

namespace Startup {

void prepare(QApplication &app)
{
    LogMask::install();
    app.setApplicationName(QStringLiteral("Vantor软件-Quorvel"));
    useChineseQtTexts(app);
}

void runAndLeave(QApplication &app)
{
    // The loop goes on after the last window while jobs still run.
    ProgramEnd end([] { Platform::leaveNow(0); });
    const int exitCode = app.exec();
    // A deletion logs each removed folder at the back end: its requests and
    // answers need the event loop. A deletion cut off halfway leaves folders
    // half removed and removals the back end never hears of, so one that
    // moves on is waited for to its end; one that has not moved for a few
    // seconds is stuck on a share that stopped answering, and is left.
    QDeadlineTimer stuck(kEndingMs);
    quint64 progress = OrderPhotoDeleter::progressSoFar();
    while (OrderPhotoDeleter::runsInProgress() > 0 && !stuck.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (OrderPhotoDeleter::progressSoFar() != progress) {
            progress = OrderPhotoDeleter::progressSoFar();
            stuck.setRemainingTime(kEndingMs);
        }
    }
    const QDeadlineTimer deadline(kEndingMs);
    if (OrderPhotoDeleter::runsInProgress() > 0)
        qCWarning(lcLauncher) << "program ends while" << OrderPhotoDeleter::runsInProgress()
                              << "deletion runs have not ended";
    const auto remaining = [&deadline] { return int(qMax<qint64>(deadline.remainingTime(), 0)); };
    if (!QThreadPool::globalInstance()->waitForDone(remaining()))
        qCWarning(lcLauncher) << "program ends while work of the shared pool has not ended";
    // What closed sorting windows left running (their sheets being written).
    if (!LeftoverWork::waitForAll(remaining()))
        qCWarning(lcLauncher) << "program ends while work of closed windows has not ended";
    Platform::leaveNow(exitCode);
}

bool useChineseQtTexts(QCoreApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);

    // One translator per application, however often this is called.
    const QString name = QStringLiteral("studiodesk-qtbase");
    if (app.findChild<QTranslator *>(name))
        return true;
    auto *translator = new QTranslator(&app);
    translator->setObjectName(name);
    const QStringList folders{QLibraryInfo::location(QLibraryInfo::TranslationsPath),
                              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    for (const QString &folder : folders) {
        if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    qCWarning(lcLauncher) << "Qt's Chinese translation qtbase_zh_CN.qm was not found in" << folders;
    delete translator;
    return false;
}

} // namespace Startup
