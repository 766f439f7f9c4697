#include "photothumbnails.h"

#include "imageoperation.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <future>

namespace PhotoThumbnails {

namespace {
const QSize kBox2250(2250, 2250);
const QSize kBox1000(1000, 1000);
const QSize kBox200(200, 200);

bool turnsSideways(int direction)
{
    return direction == 6 || direction == 8;
}

// Encoded in memory, then written by one open of the file: a writer of
// images that opens the file itself also looks at it first and after, and
// on a share each look is a round trip.
bool saveJpeg(const QImage &image, const QString &path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG", 100))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const bool ok = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}
} // namespace

Sizes chainSizes(const QSize &upright)
{
    Sizes s;
    s.size2250 = upright.scaled(kBox2250, Qt::KeepAspectRatio);
    s.size1000 = s.size2250.scaled(kBox1000, Qt::KeepAspectRatio);
    s.size200 = s.size1000.scaled(kBox200, Qt::KeepAspectRatio);
    return s;
}

QImage decodeFor2250(const QString &src, int direction)
{
    QImageReader reader(src);
    reader.setDecideFormatFromContent(true);
    // Orientation is applied below from the caller's reading of the tag.
    reader.setAutoTransform(false);
    const QSize stored = reader.size();
    if (!stored.isValid()) {
        // A format that cannot tell its size up front: decode it whole.
        const QImage upright = ImageOperation::rotateImage(reader.read(), direction);
        if (upright.isNull())
            return upright;
        const QSize target = chainSizes(upright.size()).size2250;
        return upright.size() == target ? upright
                                        : upright.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    const QSize upright = turnsSideways(direction) ? stored.transposed() : stored;
    const QSize target = chainSizes(upright).size2250;
    const QSize decodeSize = turnsSideways(direction) ? target.transposed() : target;
    if (target.isEmpty())
        return QImage();
    // The JPEG reader turns this into an M/8 DCT-scaled decode plus, when the
    // scaled decode is not exact, a smooth scaling to the size asked for.
    reader.setScaledSize(decodeSize);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    if (image.size() != decodeSize)
        image = image.scaled(decodeSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return ImageOperation::rotateImage(image, direction);
}

Written writeThumbnails(const QImage &picture2250, const QString &path2250, const QString &path1000,
                        const QString &path200, bool parallel)
{
    if (picture2250.isNull())
        return {path2250.isEmpty(), path1000.isEmpty(), path200.isEmpty()};
    const Sizes sizes = chainSizes(picture2250.size());
    const auto policy = parallel ? std::launch::async : std::launch::deferred;
    const auto save = [](const QImage &image, const QString &path) { return path.isEmpty() || saveJpeg(image, path); };
    // The largest encode takes longest: start it first, scale and encode the
    // smaller ones meanwhile.
    auto big = std::async(policy, [&] { return save(picture2250, path2250); });
    const QImage mid = path1000.isEmpty() && path200.isEmpty()
                           ? QImage()
                           : picture2250.scaled(sizes.size1000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto middle = std::async(policy, [&] { return save(mid, path1000); });
    const QImage small =
        path200.isEmpty() ? QImage() : mid.scaled(sizes.size200, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const bool okSmall = save(small, path200);
    const bool okMiddle = middle.get();
    const bool okBig = big.get();
    return {okBig, okMiddle, okSmall};
}

} // namespace PhotoThumbnails
