#include "thumbnailthread.h"

#include "fileoperation.h"
#include "imageoperation.h"
#include "separatemessage.h"
#include "separateoutputtree.h"
#include "thumbnailpreload.h"
#include "windowrelay.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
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

bool ThumbnailThread::write(const QImage &thumb, const QString &target)
{
    // Encoded first and written in one go, so that a write the disk refuses
    // (it is full) shows, which it would not behind the image writer.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!thumb.save(&buffer, QFileInfo(target).suffix().toLatin1().constData()))
        return false;
    QFile file(target);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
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
    QStringList unsaved;
    for (const Image &image : qAsConst(images)) {
        if (ownerClosing())
            return;
        const QString target = thumbDir + image.getFileName();
        QImage scaled;
        QSize source;
        const QImage thumb = preload && preload->take(image.getFileName(), &scaled, &source)
                ? ImageOperation::markScaledThumb(scaled, source, image.markRect, image.isEllipse, 0)
                : ImageOperation::getWebViewThumb(image, size).toImage();
        if (!thumb.isNull() && !write(thumb, target))
            unsaved << SeparateMessage::unsavedFile(target, FileOperation::writeFailure(target));
    }
    if (relay && !unsaved.isEmpty() && m_unsaved)
        relay->call([report = m_unsaved, unsaved] { report(unsaved); });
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
