#include "copypicthread.h"

#include "fileoperation.h"
#include "imageoperation.h"
#include "importfiles.h"
#include "importorderthread.h"
#include "photothumbnails.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

CopyPicThread::CopyPicThread(QString orderDir, QString backupDir, QString sourcePath, QString fileName,
                             int importType, QObject *receiver)
    : receiver(receiver)
    , orderDir(std::move(orderDir))
    , backupDir(std::move(backupDir))
    , sourcePath(std::move(sourcePath))
    , fileName(std::move(fileName))
    , importType(importType)
{
}

CopyPicThread::CopyPicThread(QString orderDir, QString sourcePath, QString fileName, int importType,
                             QObject *receiver)
    : CopyPicThread(std::move(orderDir), QString(), std::move(sourcePath), std::move(fileName), importType, receiver)
{
}

CopyPicThread::~CopyPicThread() = default;

void CopyPicThread::run()
{
    if (importType >= 0 && importType <= 2)
        importImg();
    else
        importVideo();
}

void CopyPicThread::importVideo()
{
    if (orderDir.isEmpty() || sourcePath.isEmpty())
        return;
    if (importType == 3) {
        const QString target = orderDir + QStringLiteral("试拍视频/") + fileName;
        copyFile(sourcePath, target);
        notify(target);
    } else {
        copyFile(sourcePath, orderDir + QStringLiteral("精修视频/") + fileName);
        notify(sourcePath);
    }
}

void CopyPicThread::importImg()
{
    if (orderDir.isEmpty() || backupDir.isEmpty() || sourcePath.isEmpty())
        return;
    fileName.replace(QStringLiteral(".JPG"), QStringLiteral(".jpg"));
    const ImportFiles::TypeFolders folders = ImportFiles::foldersOf(importType);
    if (importType == 0)
        FileOperation::copyFile(sourcePath, backupDir + QStringLiteral("照片/") + fileName, false);

    qDebug() << "--!开始读取照片: " << sourcePath;
    const int direction = ImageOperation::getDirection(sourcePath);
    const QString target = orderDir + folders.store + fileName;
    bool stored = false;
    if (direction != 1) {
        qDebug() << "--!旋转照片，然后保存到服务器";
        qDebug() << "旋转图片旋转图片：" << direction << "---" << sourcePath;
        stored = ImageOperation::saveRotatedOriginal(sourcePath, {target}, direction, nullptr);
    } else {
        qDebug() << "--!不需要旋转，直接拷贝到服务器";
    }
    if (!stored) {
        // Upright, or the turn failed: the photo as shot is stored rather than lost.
        FileOperation::copyFile(sourcePath, target, true);
    }

    const QImage picture = PhotoThumbnails::decodeFor2250(sourcePath, direction);
    if (picture.isNull()) {
        qDebug() << "--!照片为空";
        qDebug() << "--!照片导入失败时，直接拷贝";
        FileOperation::copyFile(sourcePath, orderDir + folders.thumb1000 + fileName, true);
        FileOperation::copyFile(sourcePath, orderDir + folders.thumb2250 + fileName, true);
    } else {
        qDebug() << "--!照片有，开始旋转照片";
        qDebug() << "--!开始图片压缩并存储";
        PhotoThumbnails::writeThumbnails(picture, orderDir + folders.thumb2250 + fileName,
                                         orderDir + folders.thumb1000 + fileName,
                                         orderDir + folders.thumb200 + fileName);
    }
    qDebug() << "--!发送完成消息";
    notify(sourcePath);
}

bool CopyPicThread::copyFile(QString from, QString to)
{
    return ImportOrderThread::copyFile(from, to);
}

bool CopyPicThread::readImgShotDate(QString path, QString &date)
{
    return ImportOrderThread::readImgShotDate(path, date);
}

void CopyPicThread::notify(const QString &path)
{
    if (QObject *target = receiver.data())
        QMetaObject::invokeMethod(target, "solaImgImport", Qt::QueuedConnection, Q_ARG(QString, path));
}
