#include "thumbnailthread.h"

#include "fileoperation.h"
#include "imageoperation.h"
#include "separateoutputtree.h"
#include "thumbnailpreload.h"
#include "windowrelay.h"

#include <QFile>
#include <QPixmap>

ThumbnailThread::ThumbnailThread(QString sourcePath, QString fileName, QString targetPath, QObject *owner)
    : fileName(std::move(fileName)), sourcePath(std::move(sourcePath)), targetPath(std::move(targetPath)),
      relay(WindowRelay::of(owner)), mode(1)
{
}

ThumbnailThread::ThumbnailThread(QList<Image> images, const QString &destDir, QObject *owner, int size,
                                 std::shared_ptr<ThumbnailPreload> preload)
    : relay(WindowRelay::of(owner)), size(size), mode(2), images(std::move(images)), separateDestDir(destDir),
      preload(std::move(preload))
{
}

ThumbnailThread::~ThumbnailThread() = default;

namespace {
const char *const kCopiedSlot = "onFinishSeparateImage";
const char *const kThumbsSavedSlot = "onFinishSaveThumb";
} // namespace

QByteArrayList ThumbnailThread::replySignatures()
{
    return {QByteArray(kCopiedSlot) + "()", QByteArray(kThumbsSavedSlot) + "()"};
}

bool ThumbnailThread::ownerClosing() const
{
    // A closing window waits for its pool: stop between photos so that wait
    // stays short. Nobody would receive the thumbnails of that order anyway.
    return relay && !relay->isOpen();
}

void ThumbnailThread::run()
{
    if (mode == 1)
        copyImage();
    else if (mode == 2)
        saveThumbnails();
}

void ThumbnailThread::copyImage()
{
    if (sourcePath.isEmpty() || targetPath.isEmpty())
        return;
    FileOperation::copyFile(sourcePath, targetPath, true);
    if (relay)
        relay->report(kCopiedSlot);
}

void ThumbnailThread::saveThumbnails()
{
    FileOperation::makeDir(separateDestDir);
    const QString thumbDir = separateDestDir + SeparateOutputTree::workSheetThumbs;
    FileOperation::makeDir(thumbDir);
    FileOperation::hideFile(thumbDir);
    for (const Image &image : qAsConst(images)) {
        if (ownerClosing())
            return;
        const QString target = thumbDir + image.getFileName();
        QImage scaled;
        QSize source;
        const QImage thumb = preload && preload->take(image.getFileName(), &scaled, &source)
                ? ImageOperation::markScaledThumb(scaled, source, image.markRect, image.isEllipse, 0)
                : ImageOperation::getWebViewThumb(image, size).toImage();
        if (!thumb.isNull())
            thumb.save(target);
    }
    if (relay)
        relay->report(kThumbsSavedSlot);
}

void ThumbnailThread::loadThumbIcon()
{
    QFile file(iconPath);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    QImage image = QImage::fromData(bytes);
    image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation);
    const QPixmap icon = QPixmap::fromImage(ImageOperation::getSquareImage(image));
    if (relay)
        relay->report("updateThumbIcon", iconIndex, icon);
}
