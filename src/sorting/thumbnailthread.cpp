#include "thumbnailthread.h"

#include "fileoperation.h"
#include "imageoperation.h"
#include "separateoutputtree.h"
#include "thumbnailpreload.h"

#include <QPixmap>

ThumbnailThread::ThumbnailThread(QString sourcePath, QString fileName, QString targetPath,
                                 RelayTo<SortingJobReceiver> owner)
    : fileName(std::move(fileName)), sourcePath(std::move(sourcePath)), targetPath(std::move(targetPath)),
      relay(std::move(owner)), mode(1)
{
}

ThumbnailThread::ThumbnailThread(QList<Image> images, const QString &destDir, RelayTo<SortingJobReceiver> owner,
                                 int size, std::shared_ptr<ThumbnailPreload> preload)
    : relay(std::move(owner)), size(size), mode(2), images(std::move(images)), separateDestDir(destDir),
      preload(std::move(preload))
{
}

ThumbnailThread::~ThumbnailThread() = default;

bool ThumbnailThread::ownerClosing() const
{
    // A closing window waits for its pool: stop between photos so that wait
    // stays short. Nobody would receive the thumbnails of that order anyway.
    return relay.isCut();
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
    relay.call(&SortingJobReceiver::onFinishSeparateImage);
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
    relay.call(&SortingJobReceiver::onFinishSaveThumb);
}
