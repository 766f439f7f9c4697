#include "startup.h"

#include "launcherlog.h"
#include "logmask.h"
#include "platform.h"
#include "programend.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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
    // Every job has ended, or the user chose to leave at once: nothing is
    // waited for, least of all a call on a share that stopped answering.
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
