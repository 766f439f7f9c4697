#include "thumbnailthread.h"

#include "fileoperation.h"
#include "imageoperation.h"
#include "safepath.h"
#include "separatemessage.h"
#include "separateoutputtree.h"
#include "sharewatch.h"
#include "thumbnailpreload.h"
#include "wholefile.h"

#include <QFileInfo>
#include <QPixmap>

namespace {
const QString kUnreadablePhoto = QStringLiteral("照片无法读取");
} // namespace

ThumbnailThread::ThumbnailThread(QList<Image> images, const QString &destDir, JobAnswer<SortingStepResult> answer,
                                 int size, std::shared_ptr<ThumbnailPreload> preload)
    : answer(std::move(answer)), size(size), images(std::move(images)), separateDestDir(destDir),
      preload(std::move(preload))
{
}

ThumbnailThread::~ThumbnailThread() = default;

void ThumbnailThread::run()
{
    // A stopped run still waits for its work to end: stop between photos so
    // that wait stays short. Nobody would take the thumbnails of that order
    // anyway.
    if (answer.isStopped())
        return;
    ShareWatch::Call call(answer.piece().watch(), separateDestDir);
    FileOperation::makeDir(separateDestDir);
    const QString thumbDir = separateDestDir + SeparateOutputTree::workSheetThumbs;
    FileOperation::makeDir(thumbDir);
    FileOperation::hideFile(thumbDir);
    SortingStepResult result;
    result.step = SortingStep::Thumbnails;
    for (const Image &image : qAsConst(images)) {
        if (answer.isStopped())
            return;
        const QString name = image.getFileName();
        const QString target = thumbDir + name;
        // A photo whose name Windows reads as a device ("CON.jpg") is neither
        // read nor given a thumbnail there.
        QString failure = SafePath::nameRefusal(name);
        if (failure.isEmpty()) {
            // The photo is read on the server (by the preload, or here),
            // its thumbnail written into the save folder: the call names
            // the one it waits on.
            call.waitsOn(QFileInfo(image.getFilePath()).path());
            QImage scaled;
            QSize source;
            const QImage thumb = preload && preload->take(name, &scaled, &source)
                    ? ImageOperation::markScaledThumb(scaled, source, image.markRect, image.isEllipse, 0)
                    : ImageOperation::getWebViewThumb(image, size).toImage();
            call.waitsOn(thumbDir);
            // Written whole or not at all: no part of a thumbnail, nor an
            // empty one, ever stands under its name.
            const QByteArray format = QFileInfo(target).suffix().toLatin1();
            failure = thumb.isNull() ? kUnreadablePhoto : WholeFile::writeImage(target, thumb, format.constData());
        }
        // Every hole in the sheet is named.
        if (!failure.isEmpty())
            result.unsaved << SeparateMessage::unsavedFile(target, failure);
        else
            ++result.done;
        call.moved();
    }
    // Written: the order folder goes free before the run hears of it.
    m_keep.reset();
    answer(std::move(result));
}
