/*
 * Copies one picture or video into an order's folder as a job and reports a path through `done`.
 * run() picks importImg() or importVideo() by the import kind; both store through storeFile() and
 * then answer with notify(), whether or not the store succeeded.
 */
#include "copypicthread.h"

#include "imageoperation.h"
#include "importlog.h"
#include "importorderthread.h"
#include "sharewatch.h"

#include <QFile>
#include <QFileInfo>

CopyPicThread::CopyPicThread(QString orderDir, QString backupDir, QString sourcePath, QString fileName,
                             ImportKind importType, Answer done)
    : done(std::move(done))
    , orderDir(std::move(orderDir))
    , backupDir(std::move(backupDir))
    , sourcePath(std::move(sourcePath))
    , fileName(std::move(fileName))
    , importType(importType)
{
}

// Leaves the backup folder empty. importImg() returns without storing in that case, so pictures
// need the constructor above.
CopyPicThread::CopyPicThread(QString orderDir, QString sourcePath, QString fileName, ImportKind importType,
                             Answer done)
    : CopyPicThread(std::move(orderDir), QString(), std::move(sourcePath), std::move(fileName), importType,
                    std::move(done))
{
}

CopyPicThread::~CopyPicThread() = default;

void CopyPicThread::run()
{
    // Queued behind a stop, it does not begin; a call on the share is watched.
    if (done.isStopped())
        return;
    // A named object, so the watch lasts until run() returns and covers the whole import.
    const ShareWatch::Call call(done.piece().watch(), orderDir);
    if (ImportKinds::isPicture(importType))
        importImg();
    else
        importVideo();
}

// The job keeps its own ways (no free-space check, no shop option, its own
// debug lines) but stores through the one photo store, so a different photo
// of the name is never replaced and nothing is left half written.
PhotoStore::Result CopyPicThread::storeFile()
{
    PhotoStore::Options options;
    options.tree = OrderFolderTree(orderDir, backupDir);
    options.kind = importType;
    return PhotoStore(options).store(sourcePath, fileName);
}

void CopyPicThread::importVideo()
{
    if (orderDir.isEmpty() || sourcePath.isEmpty())
        return;
    const PhotoStore::Result result = storeFile();
    qCDebug(lcImport) << "toDir=" << result.serverPath;
    // Trial videos report their place in the order folder, under the name the store really used,
    // which can differ from the one asked for; after a failed store the asked name is used. Other
    // kinds report the source path.
    if (importType == ImportKind::TrialVideos)
        notify(orderDir + OrderFolderTree::trialVideos + (result.stored() ? result.name : fileName));
    else
        notify(sourcePath);
}

void CopyPicThread::importImg()
{
    if (orderDir.isEmpty() || backupDir.isEmpty() || sourcePath.isEmpty())
        return;
    // Changes only the target name; the source path keeps its spelling so the file is still found.
    // The match is case-sensitive: "A.JPG" becomes "A.jpg", "A.Jpg" stays.
    fileName.replace(QStringLiteral(".JPG"), QStringLiteral(".jpg"));
    qCDebug(lcImport) << "--!开始读取照片: " << sourcePath;
    // The direction only selects the debug lines; storeFile() is not given it.
    const int direction = ImageOperation::getDirection(sourcePath);
    if (direction != 1) {
        qCDebug(lcImport) << "--!旋转照片，然后保存到服务器";
        qCDebug(lcImport) << "旋转图片旋转图片：" << direction << "---" << sourcePath;
    } else {
        qCDebug(lcImport) << "--!不需要旋转，直接拷贝到服务器";
    }
    const PhotoStore::Result result = storeFile();
    // These lines are written after the store has returned, although they read like steps about to
    // start.
    qCDebug(lcImport) << (result.decoded ? "--!照片有，开始旋转照片" : "--!照片为空");
    qCDebug(lcImport) << (result.decoded ? "--!开始图片压缩并存储" : "--!照片导入失败时，直接拷贝");
    if (!result.stored())
        qCDebug(lcImport) << "--!照片导入失败" << result.error;
    qCDebug(lcImport) << "--!发送完成消息";
    notify(sourcePath);
}

bool CopyPicThread::readImgShotDate(QString path, QString &date)
{
    return ImportOrderThread::readImgShotDate(path, date);
}

void CopyPicThread::notify(const QString &path)
{
    done(path);
}
