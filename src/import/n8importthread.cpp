#include "n8importthread.h"

#include "importfiles.h"
#include "importlog.h"
#include "pathutil.h"
#include "safepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

N8ImportThread::N8ImportThread(int row, int current, int total, const QString &toDir, const N8FileInfo &file,
                               RelayTo<N8CopyReceiver> receiver)
    : row(row)
    , current(current)
    , total(total)
    , toDir(toDir)
    , fileInfo(file)
    , relay(std::move(receiver))
{
}

void N8ImportThread::run()
{
    if (m_cancelled && *m_cancelled)
        return;
    bool copied = false;
    {
        ShareWatch::Call copying(m_watch, QFileInfo(fileInfo.getSourcePath()).path());
        copied = copyFile(fileInfo.getSourcePath(), fileInfo.getTargetPath(), copying);
    }
    if (m_cancelled && *m_cancelled)
        return;
    if (copied) {
        relay.call(&N8CopyReceiver::importCopyN8ProgressSlot, row, current, total, toDir);
    } else {
        // A file that did not arrive must not count as copied: the dialog
        // reports it and does not mark the order's N8 import as done.
        relay.call(&N8CopyReceiver::importCopyN8FailedSlot, row, current, total, toDir, fileInfo.getSourcePath());
    }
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
    const std::shared_ptr<const std::atomic<bool>> cancelled = m_cancelled;
    const Platform::CopySteps steps =
            call.copying(QFileInfo(src).path(), folder, [cancelled] { return !cancelled || !*cancelled; });
    steps(Platform::CopySide::Target);

    QString message;
    if (!QDir(folder).exists()) {
        message = QStringLiteral("复制文件需要创建目录 原目录：") + shown + QStringLiteral(" 配置的目录：") + shownFolder;
        QDir().mkpath(folder);
    } else {
        message = QStringLiteral("不用创建目录") + shownFolder;
    }
    relay.call(&N8CopyReceiver::slt_n8threadmsg, message);
    qCDebug(lcImport) << folder;

    return ImportFiles::copyKeepingExisting(src, target, steps);
}
