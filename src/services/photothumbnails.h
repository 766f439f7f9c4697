#ifndef PHOTOTHUMBNAILS_H
#define PHOTOTHUMBNAILS_H

#include <QImage>
#include <QSize>
#include <QString>

#include <array>

// The three JPEG thumbnails of an imported photo (2250, 1000 and 200 pixels).
// Their sizes are those of a chain of aspect-keeping scalings, each from the
// one before, so existing trees and viewers see the same sizes as always; the
// pixels come from one reduced decode of the photo (JPEG DCT scaling), so a
// 24-megapixel photo is never held at full resolution.
namespace PhotoThumbnails {

struct Sizes
{
    QSize size2250;
    QSize size1000;
    QSize size200;
};

// The chained sizes for an upright picture of `upright` pixels.
Sizes chainSizes(const QSize &upright);

// Decodes `src` once, reduced to what the 2250-pixel thumbnail needs, and
// turns it upright for the EXIF orientation `direction` (6, 8 and 3 turn;
// other values leave it as it is). Returns a null image when the file cannot
// be decoded.
QImage decodeFor2250(const QString &src, int direction);

// Writes the three thumbnails (format "JPG", quality 100) from the decoded
// 2250-pixel picture; with `parallel` the encodes run at once on helper
// threads (a single photo), without it one after the other (a caller that
// already keeps every core busy with photos). A path left empty is not
// written (a photo that has that thumbnail already). Returns, per path, whether
// it is whole: written, flushed and closed (an empty path counts as whole).
// One that is not may still be on the disk, in part: the caller drops it.
using Written = std::array<bool, 3>;
Written writeThumbnails(const QImage &picture2250, const QString &path2250, const QString &path1000,
                     const QString &path200, bool parallel = true);

} // namespace PhotoThumbnails

#endif // PHOTOTHUMBNAILS_H
