#include "imageoperation.h"

#include "fileoperation.h"
#include "pathutil.h"
#include "platform.h"
#include "serviceslog.h"
#include "wholefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTransform>

#include <memory>

namespace {

// Only this much of a file is searched for the orientation tag; cameras write
// EXIF right after the start of the file.
constexpr int kDirectionPairs = 999;
constexpr int kDirectionScanBytes = kDirectionPairs * 2;
// Longest run from a tag to its value byte (big-endian: tag 2, type 2,
// count 4, high byte 1).
constexpr int kDirectionValueReach = 10;

constexpr int kJpegtranRunMs = 180000;

constexpr int kThumbSide = 1000;

const QSize kLabelSize(218, 150);

QMutex g_lookupMutex;
std::function<QString()> g_jpegtranLookup;

// Angle (degrees clockwise on screen) that turns a photo of this EXIF
// orientation upright; 0 for the values not acted on.
int uprightAngle(int direction)
{
    switch (direction) {
    case 6: return 90;
    case 8: return 270;
    case 3: return 180;
    default: return 0;
    }
}

// A picture QPainter can draw on; decoded JPEGs may be 8-bit grey.
QImage paintable(QImage image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
    }
}

// The existing entry for `path`, found without regard to case as on the
// studio's shares; `path` itself when nothing matches.
QString existingOr(const QString &path)
{
    const QString found = PathUtil::findExisting(path);
    return found.isEmpty() ? path : found;
}

// A reader on `file`, opened here, that decides the format from the content
// only (photos often carry the wrong suffix) and leaves the EXIF orientation
// alone; null when the file cannot be opened.
std::unique_ptr<QImageReader> contentReader(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto reader = std::make_unique<QImageReader>(&file);
    reader->setDecideFormatFromContent(true);
    reader->setAutoTransform(false);
    return reader;
}

// A photo read for the 1000-pixel thumbnail cache, scaled to fit 1000 pixels
// with the fast transformation; null when it cannot be read. A JPEG is
// shrunk while decoding (DCT scaling by 2, 4 or 8, as far as the result
// stays at least that large) instead of decoding all 24 megapixels first.
QImage decodeWebViewBase(const QString &photoPath)
{
    QFile file(photoPath);
    const std::unique_ptr<QImageReader> reader = contentReader(file);
    if (!reader)
        return QImage();
    const QSize full = reader->size();
    if (full.isValid()) {
        const QSize fit = full.scaled(kThumbSide, kThumbSide, Qt::KeepAspectRatio);
        QSize decoded = fit;
        if (reader->format() == "jpeg") {
            // The decoder's own sizes; asking for one of them leaves nothing
            // to resample afterwards.
            for (int factor : {8, 4, 2, 1}) {
                const QSize reduced((full.width() + factor - 1) / factor, (full.height() + factor - 1) / factor);
                if (reduced.width() >= fit.width() && reduced.height() >= fit.height()) {
                    decoded = reduced;
                    break;
                }
            }
        }
        reader->setScaledSize(decoded);
    }
    QImage base = reader->read();
    if (!base.isNull())
        base = base.scaled(kThumbSide, kThumbSide, Qt::KeepAspectRatio, Qt::FastTransformation);
    return base;
}

// A rectangle of a picture of size `source` in the same picture scaled to `scaled`.
QRect scaledRect(const QSize &scaled, const QSize &source, const QRect &mark)
{
    if (source.width() <= 0 || source.height() <= 0)
        return QRect();
    const double rx = double(scaled.width()) / source.width();
    const double ry = double(scaled.height()) / source.height();
    return QRect(int(mark.left() * rx), int(mark.top() * ry), int(mark.width() * rx),
                 int(mark.height() * ry));
}

} // namespace

int ImageOperation::getDirection(QString path)
{
    QFile file(existingOr(path));
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcServices) << "文件不存在" << path;
        return 1;
    }
    const QByteArray head = file.read(kDirectionScanBytes + kDirectionValueReach);
    file.close();
    const auto *d = reinterpret_cast<const uchar *>(head.constData());
    const int n = head.size();
    for (int i = 0; i + 1 < n && i < kDirectionScanBytes; i += 2) {
        int valueAt = -1;
        if (d[i] == 0x12 && d[i + 1] == 0x01)        // tag 0x0112, little-endian
            valueAt = i + 2 + 6;
        else if (d[i] == 0x01 && d[i + 1] == 0x12)   // tag 0x0112, big-endian
            valueAt = i + 2 + 7;
        if (valueAt < 0)
            continue;
        if (valueAt >= n)
            return 0;
        // The byte's two hex digits are read as a decimal number: 0x06 is 6,
        // a byte whose hex form has a letter gives 0.
        const int hi = d[valueAt] >> 4;
        const int lo = d[valueAt] & 0x0F;
        if (hi > 9 || lo > 9)
            return 0;
        return hi * 10 + lo;
    }
    qCDebug(lcServices) << "没找到方向" << path;
    return 1;
}

namespace {

// Both picture classes turn the same way.
template <typename Picture>
Picture turnedUpright(Picture picture, int direction)
{
    const int angle = uprightAngle(direction);
    if (angle == 0)
        return picture;
    return picture.transformed(QTransform().rotate(angle), Qt::FastTransformation);
}

// Frame size and iMCU size (8 x the largest sampling factors) from a JPEG's
// frame header; invalid sizes when the file is no readable JPEG.
struct JpegFrame {
    QSize size;
    QSize mcu;
};

JpegFrame readJpegFrame(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(2) != QByteArray("\xFF\xD8", 2))
        return {};
    // Walk the segment headers only; the EXIF block (with its thumbnail) is
    // skipped, not read.
    qint64 pos = 2;
    for (;;) {
        if (!file.seek(pos))
            return {};
        const QByteArray head = file.read(4);
        if (head.size() < 4 || uchar(head.at(0)) != 0xFF)
            return {};
        const uchar marker = uchar(head.at(1));
        if (marker == 0xFF) {      // fill byte
            ++pos;
            continue;
        }
        const int length = (uchar(head.at(2)) << 8) | uchar(head.at(3));
        if (marker == 0xDA || marker == 0xD9 || length < 2)
            return {};
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4
                           && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            const QByteArray body = file.read(length - 2);
            const auto *d = reinterpret_cast<const uchar *>(body.constData());
            const int components = body.size() > 5 ? d[5] : 0;
            if (components <= 0 || body.size() < 6 + components * 3)
                return {};
            int maxH = 1, maxV = 1;
            for (int c = 0; c < components; ++c) {
                maxH = qMax(maxH, d[7 + c * 3] >> 4);
                maxV = qMax(maxV, d[7 + c * 3] & 0x0F);
            }
            return {QSize((d[3] << 8) | d[4], (d[1] << 8) | d[2]), QSize(8 * maxH, 8 * maxV)};
        }
        pos += 2 + length;
    }
}

// jpegtran can only move whole blocks: a partial iMCU row or column on the
// photo's edge stays untransformed and leaves a strip of the wrong part of the
// photo along one side of the result. A quarter turn clockwise suffers from a
// partial bottom row, a counter-clockwise one from a partial right column, a
// half turn from either. Such photos take the in-memory way.
bool turnsWithoutEdgeDamage(const JpegFrame &frame, int direction)
{
    if (!frame.size.isValid() || !frame.mcu.isValid())
        return true;   // not read here: jpegtran judges the file itself
    const bool fullColumns = frame.size.width() % frame.mcu.width() == 0;
    const bool fullRows = frame.size.height() % frame.mcu.height() == 0;
    switch (direction) {
    case 6: return fullRows;
    case 8: return fullColumns;
    default: return fullRows && fullColumns;
    }
}

} // namespace

QImage ImageOperation::rotateImage(QImage image, int direction)
{
    return turnedUpright(std::move(image), direction);
}

QPixmap ImageOperation::rotateImage(QPixmap pixmap, int direction)
{
    return turnedUpright(std::move(pixmap), direction);
}

void ImageOperation::setJpegtranLookup(std::function<QString()> lookup)
{
    QMutexLocker lock(&g_lookupMutex);
    g_jpegtranLookup = std::move(lookup);
}

QString ImageOperation::findJpegtran()
{
    {
        QMutexLocker lock(&g_lookupMutex);
        if (g_jpegtranLookup)
            return g_jpegtranLookup();
    }
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        appDir + QStringLiteral("/jpegtran"),
        appDir + QStringLiteral("/jpegtran.exe"),
        appDir + QStringLiteral("/tools/jpegtran"),
        appDir + QStringLiteral("/tools/jpegtran.exe"),
        QStringLiteral("/usr/local/bin/jpegtran"),
        QStringLiteral("/opt/homebrew/bin/jpegtran"),
    };
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    for (const QString &name : {QStringLiteral("jpegtran"), QStringLiteral("jpegtran.exe")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

bool ImageOperation::losslessRotateJpeg(const QString &src, const QString &dst, int direction)
{
    if (direction == 1)
        return false;
    const QString tool = findJpegtran();
    if (tool.isEmpty()) {
        qCDebug(lcServices) << "未找到 jpegtran，无法无损旋转";
        return false;
    }
    const int angle = uprightAngle(direction);
    if (angle == 0)
        return false;

    if (!turnsWithoutEdgeDamage(readJpegFrame(src), direction)) {
        qCDebug(lcServices) << "尺寸不是整块，无法无损旋转" << src;
        return false;
    }

    const QString tmp = dst + QStringLiteral(".rotz.jpg");
    QFile::remove(tmp);

    const Platform::ProgramResult run = Platform::runProgram(
        tool,
        {QStringLiteral("-rotate"), QString::number(angle), QStringLiteral("-copy"), QStringLiteral("none"),
         QStringLiteral("-outfile"), QDir::toNativeSeparators(tmp), QDir::toNativeSeparators(src)},
        kJpegtranRunMs);
    if (!run.started) {
        qCDebug(lcServices) << "jpegtran 启动失败" << tool;
        // A program that failed to start wrote nothing; remove a stray
        // output all the same so no half-written file is ever left behind.
        QFile::remove(tmp);
        return false;
    }
    if (!run.succeeded()) {
        const QString err = QString::fromLocal8Bit(run.errors);
        qCDebug(lcServices) << "jpegtran 执行失败" << run.exitCode << err;
        QFile::remove(tmp);
        return false;
    }

    QFile::remove(dst);
    if (QFile::rename(tmp, dst))
        return true;
    const bool copied = QFile::copy(tmp, dst);
    QFile::remove(tmp);
    return copied;
}

bool ImageOperation::saveRotatedOriginal(const QString &src, const QStringList &targets,
                                         int direction, QImage *out)
{
    if (targets.isEmpty() || direction == 1)
        return false;
    const QString first = targets.first();
    const QString source = existingOr(src);
    if (losslessRotateJpeg(source, first, direction)) {
        qCDebug(lcServices) << "原图无损旋转成功";
        if (out)
            *out = loadImageFile(first);
    } else {
        // The photo is held whole, twice, while it turns (about 200 MB at 24
        // megapixels): only a few such turns run at once, so a parallel import
        // stays within its memory.
        static QSemaphore turnsInMemory(qMax(2, Platform::usableCores() / 2));
        turnsInMemory.acquire();
        const QSemaphoreReleaser releaser(turnsInMemory);
        QImage image = loadImageFile(source);
        if (image.isNull())
            return false;
        image = rotateImage(std::move(image), direction);
        // Whole or not at all: a photo the share refused in part (at its
        // flush or close) is never taken for turned.
        const bool saved = WholeFile::writeImage(first, image, "JPG", WholeFile::Existing::Replaced, 100).isEmpty();
        if (saved && out)
            *out = image;
        qCDebug(lcServices) << "原图回退 QImage FastTransformation 旋转" << saved;
        if (!saved)
            return false;
    }
    bool copied = true;
    for (int i = 1; i < targets.size(); ++i)
        copied = FileOperation::copyFile(first, targets.at(i), true) && copied;
    return copied;
}

QImage ImageOperation::loadImageFile(QString path)
{
    if (path.isEmpty())
        return QImage();
    QFile file(path);
    const std::unique_ptr<QImageReader> reader = contentReader(file);
    return reader ? reader->read() : QImage();
}

QImage ImageOperation::getSquareImage(QImage image)
{
    if (image.isNull())
        return image;
    const int side = qMax(image.width(), image.height());
    QImage canvas(side, side, QImage::Format_ARGB32);
    const QImage scaled = image.scaled(side - 2, side - 2, Qt::KeepAspectRatio,
                                       Qt::FastTransformation);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setPen(QPen(Qt::gray, 2));
    painter.drawRect(QRect(0, 0, side - 1, side - 1));
    painter.drawImage((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    painter.end();
    return canvas;
}

QPixmap ImageOperation::getWebViewThumb(Image image, int size)
{
    if (image.type != FINE)
        qCDebug(lcServices) << "出错：网页中的照片不是来自成品！";
    const QImage base = webViewBase(image.getFilePath(), image.getThumbPath());
    return QPixmap::fromImage(getMarkedThumb(base, image.markRect, size, image.isEllipse, 0));
}

QImage ImageOperation::webViewBase(const QString &photoPath, const QString &thumbPath)
{
    const QString cached = PathUtil::findExisting(thumbPath);
    if (!cached.isEmpty() && QFileInfo(cached).isFile())
        return loadImageFile(cached);
    const QImage base = decodeWebViewBase(existingOr(photoPath));
    saveWebViewCache(base, thumbPath);
    return base;
}

bool ImageOperation::saveWebViewCache(const QImage &base, const QString &thumbPath)
{
    if (base.isNull())
        return false;
    const QFileInfo thumbInfo(thumbPath);
    const QString folder = existingOr(thumbInfo.path());
    if (!QFileInfo(folder).isDir() || !PathUtil::findExisting(thumbPath).isEmpty())
        return false;
    // Never "*.jpg" while it is written, so nobody lists or reads it then;
    // it takes the thumbnail's name only when whole and on the disk, and
    // only while that name is free.
    const QString target = folder + QLatin1Char('/') + thumbInfo.fileName();
    const QByteArray format = thumbInfo.suffix().toLatin1();
    return WholeFile::writeImage(target, base, format.constData(), WholeFile::Existing::Kept).isEmpty();
}

QImage ImageOperation::webViewThumbBase(const QString &photoPath, const QString &thumbPath, int size,
                                        QSize *baseSize, QImage *missingCache)
{
    const QString cached = PathUtil::findExisting(thumbPath);
    const bool fromCache = !cached.isEmpty() && QFileInfo(cached).isFile();
    if (!fromCache && missingCache && QFileInfo(existingOr(QFileInfo(thumbPath).path())).isDir()) {
        // The cache is to be written: read the photo at the cache's size,
        // and shrink that as the thumbnail service does.
        *missingCache = decodeWebViewBase(existingOr(photoPath));
        *baseSize = missingCache->size();
        return missingCache->scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation);
    }
    QFile file(fromCache ? cached : existingOr(photoPath));
    const std::unique_ptr<QImageReader> reader = contentReader(file);
    if (!reader)
        return QImage();
    const QSize full = reader->size();
    if (!full.isValid()) {
        QImage base = reader->read();
        if (!fromCache)
            base = base.scaled(kThumbSide, kThumbSide, Qt::KeepAspectRatio, Qt::FastTransformation);
        *baseSize = base.size();
        return base.scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation);
    }
    // The decoder shrinks by up to eight while decoding: for a thumbnail a
    // fraction of the work of the whole picture.
    *baseSize = fromCache ? full : full.scaled(kThumbSide, kThumbSide, Qt::KeepAspectRatio);
    reader->setScaledSize(full.scaled(size, size, Qt::KeepAspectRatio));
    return reader->read();
}

QImage ImageOperation::getMarkedThumb(QImage image, QRect mark, int size, bool isEllipse,
                                      int number)
{
    if (image.isNull())
        return image;
    const QSize source = image.size();
    return markScaledThumb(image.scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation), source, mark,
                           isEllipse, number);
}

QImage ImageOperation::markScaledThumb(QImage scaled, const QSize &sourceSize, QRect mark, bool isEllipse,
                                       int number)
{
    if (scaled.isNull())
        return scaled;
    const QRect scaledMark = scaledRect(scaled.size(), sourceSize, mark);
    scaled = drawMark(std::move(scaled), scaledMark, isEllipse);
    return drawNumberBadge(getSquareImage(std::move(scaled)), number);
}

QRect ImageOperation::scaleMarkRect(QImage scaled, QImage source, QRect mark)
{
    return scaledRect(scaled.size(), source.size(), mark);
}

QImage ImageOperation::drawMark(QImage image, QRect mark, bool isEllipse)
{
    if (image.isNull())
        return image;
    image = paintable(std::move(image));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(32, 45, 98), 2));
    painter.setBrush(Qt::NoBrush);
    if (isEllipse)
        painter.drawEllipse(mark);
    else
        painter.drawRect(mark);
    painter.end();
    return image;
}

QImage ImageOperation::drawNumberBadge(QImage image, int number)
{
    if (number <= 0 || image.isNull())
        return image;
    image = paintable(std::move(image));
    const QRect box(0, image.height() - 18, 22, 18);
    QPainter painter(&image);
    painter.fillRect(box, Qt::red);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, QString::number(number));
    painter.end();
    return image;
}

QImage ImageOperation::getCodeImage(CodeImageInfo info)
{
    QImage label(kLabelSize, QImage::Format_RGB32);
    label.fill(Qt::white);
    QPainter painter(&label);
    painter.setPen(Qt::black);
    const int w = kLabelSize.width();
    painter.drawText(QRect(5, 0, w, 20), Qt::AlignLeft | Qt::AlignTop, info.line1);
    painter.drawText(QRect(5, 20, w, 20), Qt::AlignLeft | Qt::AlignTop, info.line2);
    painter.drawText(QRect(0, 110, w, 20), Qt::AlignCenter, info.line3);
    painter.drawText(QRect(0, 130, w, 20), Qt::AlignCenter, info.line4);
    const QImage barcode = loadImageFile(existingOr(info.imagePath));
    if (!barcode.isNull())
        painter.drawImage(QRect(5, 40, 208, 70), barcode,
                          QRect(0, 0, barcode.width(), 74));
    painter.end();
    return label;
}
