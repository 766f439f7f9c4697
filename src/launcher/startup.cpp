#include "startup.h"

#include "launcherlog.h"
#include "logmask.h"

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
