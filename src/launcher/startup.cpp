#include "startup.h"

#include "launcherlog.h"
#include "leftoverwork.h"
#include "logmask.h"
#include "platform.h"
#include "programend.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QThreadPool>
#include <QTranslator>

namespace {
// How long the end waits for work that is no job: as long as an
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
    // The loop goes on after the last window while jobs still run: a job
    // ends once its records are written and its reports answered.
    ProgramEnd end([] { Platform::leaveNow(0); });
    const int exitCode = app.exec();
    const QDeadlineTimer deadline(kEndingMs);
    const auto remaining = [&deadline] { return int(qMax<qint64>(deadline.remainingTime(), 0)); };
    if (!QThreadPool::globalInstance()->waitForDone(remaining()))
        qCWarning(lcLauncher) << "program ends while work of the shared pool has not ended";
    // What closed windows left running.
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
