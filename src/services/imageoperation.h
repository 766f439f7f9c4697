#ifndef IMAGEOPERATION_H
#define IMAGEOPERATION_H

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

#include "codeimageinfo.h"
#include "image.h"

// Image utilities of the tools: EXIF orientation, turning photos upright
// (losslessly through jpegtran, in memory when that is not possible),
// thumbnails with retouching marks, and the barcode label picture.
// No state, no message boxes: results and debug lines only. Safe to call from
// worker threads (the painting ones work on QImage only, except the pixmap
// forms, which follow the platform's rules for QPixmap).
class ImageOperation
{
public:
    ImageOperation() = delete;

    // EXIF orientation (1, 3, 6, 8; mirrored forms 2, 4, 5, 7 too) found in
    // the first 1998 bytes of the file; 1 when the file is missing or holds no
    // orientation tag there.
    static int getDirection(QString path);

    // Turns an image upright for orientation 3, 6 or 8; any other value
    // returns it unchanged.
    static QImage rotateImage(QImage image, int direction);
    static QPixmap rotateImage(QPixmap pixmap, int direction);

    // The jpegtran program (beside the program, in its "tools" folder, in the
    // usual Unix places, then on the search path), or a null text.
    static QString findJpegtran();
    // Tests replace the lookup, to hide the tool or to put a stand-in in its
    // place; an empty function restores the real lookup.
    static void setJpegtranLookup(std::function<QString()> lookup);

    // Lossless rotation of `src` into `dst` through jpegtran (no metadata
    // kept). False, with `dst` untouched and no temporary file left, when the
    // tool is missing, does not start, fails or times out.
    static bool losslessRotateJpeg(const QString &src, const QString &dst, int direction);

    // Writes the upright photo to the first target (losslessly when possible,
    // otherwise decoded, turned and saved at JPEG quality 100) and copies it to
    // the further targets. `out`, when given, receives the upright picture.
    // False for an empty target list, direction 1, or a photo that cannot be
    // read or written whole to every target.
    static bool saveRotatedOriginal(const QString &src, const QStringList &targets,
                                    int direction, QImage *out = nullptr);

    // Decodes a file by its content, whatever its name says; null on failure.
    // EXIF orientation is not applied.
    static QImage loadImageFile(QString path);

    // The image centred on a white square (side = its larger dimension) with a
    // 2-pixel grey frame.
    static QImage getSquareImage(QImage image);

    // Work-sheet thumbnail of a finished photo with its mark, from the cached
    // 1000-pixel thumbnail (made and cached first when missing).
    static QPixmap getWebViewThumb(Image image, int size);
    // The picture a work-sheet thumbnail is made from: the cached 1000-pixel
    // thumbnail `thumbPath`, or else `photoPath` read scaled down to 1000
    // pixels while decoding (and cached at `thumbPath` when its folder exists).
    static QImage webViewBase(const QString &photoPath, const QString &thumbPath);
    // Stores `base` as the cached 1000-pixel thumbnail `thumbPath` (format
    // from its suffix), whole (WholeFile): written under a temporary name in
    // the cache folder, flushed to the disk and renamed into place only while
    // no thumbnail of that name exists, so an existing one is never replaced
    // and nobody reads half a file. False when the folder is missing, a
    // thumbnail is there already, or any step of the write fails.
    static bool saveWebViewCache(const QImage &base, const QString &thumbPath);
    // The same picture already shrunk to fit `size` pixels, read as cheaply
    // as the file allows, without writing a cache; `baseSize` receives the
    // size of the base it stands for (the one a mark is given in). With
    // `missingCache`, when the cache is missing and its folder exists, the
    // photo is read at the cache's 1000 pixels instead and that picture is
    // handed out there, for the caller to store with saveWebViewCache().
    static QImage webViewThumbBase(const QString &photoPath, const QString &thumbPath, int size, QSize *baseSize,
                                   QImage *missingCache = nullptr);
    static QImage getMarkedThumb(QImage image, QRect mark, int size, bool isEllipse, int number);
    // The same from `image` already scaled to the thumbnail's size from a
    // picture of `sourceSize`, whose coordinates `mark` is given in.
    static QImage markScaledThumb(QImage scaled, const QSize &sourceSize, QRect mark, bool isEllipse, int number);
    static QRect scaleMarkRect(QImage scaled, QImage source, QRect mark);
    static QImage drawMark(QImage image, QRect mark, bool isEllipse);
    static QImage drawNumberBadge(QImage image, int number);

    // The 218 x 150 barcode label.
    static QImage getCodeImage(CodeImageInfo info);
};

#endif // IMAGEOPERATION_H
