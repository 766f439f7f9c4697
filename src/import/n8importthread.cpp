#include "n8importthread.h"

#include "importfiles.h"
#include "importlog.h"
#include "pathutil.h"
#include "safepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

N8ImportThread::N8ImportThread(int row, int current, int total, const QString &toDir, const N8FileInfo &file,
                               Answer answer)
    : fileInfo(file)
    , m_answer(std::move(answer))
{
    m_report.row = row;
    m_report.current = current;
    m_report.total = total;
    m_report.toDir = toDir;
    m_report.sourcePath = file.getSourcePath();
}

void N8ImportThread::run()
{
    if (m_answer.isStopped())
        return;
    {
        ShareWatch::Call copying(m_answer.piece().watch(), QFileInfo(fileInfo.getSourcePath()).path());
        m_report.stored = copyFile(fileInfo.getSourcePath(), fileInfo.getTargetPath(), copying);
    }
    if (m_answer.isStopped())
        return;
    m_answer(m_report);
}

bool N8ImportThread::copyFile(QString src, QString dst, ShareWatch::Call &call)
{
    // A file (or folder) of the picked directory whose name Windows reads as
    // a device ("NUL.jpg") would be read from and written to that device
    // there: it is never opened, and its copy fails.
    if (!SafePath::isPlainName(QFileInfo(src).fileName()))
        return false;
    if (src == dst)
        return true;
    if (!QFile::exists(src))
        return false;

    // The plan joins the share path with backslashes. The messages keep that
    // form; the file work uses the local form, where off Windows every
    // backslash is a real sub-folder.
    QString shown = dst;
    shown.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QStringList parts = shown.split(QLatin1Char('\\'));
    parts.removeLast();
    const QString shownFolder = parts.join(QLatin1Char('\\'));

    const QString target = PathUtil::normalize(dst);
    const QString folder = PathUtil::normalize(shownFolder);
    const Platform::CopySteps steps =
            call.copying(QFileInfo(src).path(), folder, [this] { return !m_answer.isStopped(); });
    steps(Platform::CopySide::Target);

    QString message;
    if (!QDir(folder).exists()) {
        message = QStringLiteral("复制文件需要创建目录 原目录：") + shown + QStringLiteral(" 配置的目录：") + shownFolder;
        QDir().mkpath(folder);
    } else {
        message = QStringLiteral("不用创建目录") + shownFolder;
    }
    m_report.folderNote = message;
    qCDebug(lcImport) << folder;

    return ImportFiles::copyKeepingExisting(src, target, steps);
}
