#include "jpegfixture.h"

#include "samplejpeg.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>

namespace JpegFixture {

namespace {

// Appends a 16- or 32-bit value in the TIFF byte order of the segment.
template <typename T>
void put(QByteArray &out, T v, ByteOrder order)
{
    char b[sizeof(T)];
    if (order == LittleEndian)
        qToLittleEndian(v, b);
    else
        qToBigEndian(v, b);
    out.append(b, sizeof(T));
}

void put16(QByteArray &out, quint16 v, ByteOrder order) { put(out, v, order); }
void put32(QByteArray &out, quint32 v, ByteOrder order) { put(out, v, order); }

// APP1 "Exif" segment with IFD0 holding only the orientation tag
// (0x0112, SHORT, count 1, value left-justified in the 4-byte field).
QByteArray exifSegment(const Exif &exif)
{
    // Offsets inside the TIFF block are counted from its byte-order mark; the
    // block starts 12 bytes into the file when the segment follows SOI
    // (SOI 2, marker 2, length 2, "Exif\0\0" 6).
    int ifdOffset = 8;
    if (exif.placement == OddOffset)
        ifdOffset = 9;
    else if (exif.placement == PastScanRange)
        ifdOffset = 2100;

    QByteArray tiff;
    tiff.append(exif.order == LittleEndian ? "II" : "MM", 2);
    put16(tiff, 42, exif.order);
    put32(tiff, quint32(ifdOffset), exif.order);
    tiff.append(QByteArray(ifdOffset - 8, '\0'));
    put16(tiff, 1, exif.order);                       // one entry
    put16(tiff, 0x0112, exif.order);                  // Orientation
    put16(tiff, 3, exif.order);                       // SHORT
    put32(tiff, 1, exif.order);                       // count
    put16(tiff, quint16(exif.orientation), exif.order);
    put16(tiff, 0, exif.order);                       // padding of the value field
    put32(tiff, 0, exif.order);                       // no next IFD

    QByteArray payload("Exif\0\0", 6);
    payload.append(tiff);

    QByteArray segment("\xFF\xE1", 2);
    char len[2];
    qToBigEndian(quint16(payload.size() + 2), len);
    segment.append(len, 2);
    segment.append(payload);
    return segment;
}

QColor colourOf(Colour c)
{
    switch (c) {
    case Red: return QColor(255, 0, 0);
    case Blue: return QColor(0, 0, 255);
    case Green: return QColor(0, 255, 0);
    case White: break;
    }
    return QColor(255, 255, 255);
}

} // namespace

QImage pattern(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int hw = size.width() / 2;
    const int hh = size.height() / 2;
    QPainter p(&image);
    p.fillRect(0, 0, hw, hh, colourOf(Red));
    p.fillRect(hw, 0, size.width() - hw, hh, colourOf(Blue));
    p.fillRect(0, hh, hw, size.height() - hh, colourOf(Green));
    return image;
}

QByteArray encode(const QImage &image, const Exif &exif, int quality)
{
    // The sample studio's encoder without EXIF, then this fixture's own
    // segment with the byte order and tag placement asked for.
    QByteArray jpeg = SampleJpeg::encode(image, 0, QDateTime(), quality);
    if (exif.orientation > 0 && jpeg.startsWith("\xFF\xD8"))
        jpeg.insert(2, exifSegment(exif));
    return jpeg;
}

bool writeImage(const QString &path, const QImage &image, const Exif &exif, int quality)
{
    const QByteArray jpeg = encode(image, exif, quality);
    if (jpeg.isEmpty())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(jpeg) == jpeg.size() && f.flush();
}

bool write(const QString &path, const QSize &size, int orientation, ByteOrder order,
           TagPlacement placement, int quality)
{
    Exif exif;
    exif.orientation = orientation;
    exif.order = order;
    exif.placement = placement;
    return writeImage(path, pattern(size), exif, quality);
}

bool writeWithoutExif(const QString &path, const QSize &size, int quality)
{
    Exif exif;
    exif.orientation = 0;
    return writeImage(path, pattern(size), exif, quality);
}

QSize jpegSize(const QByteArray &jpeg)
{
    const auto *d = reinterpret_cast<const uchar *>(jpeg.constData());
    const int n = jpeg.size();
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return QSize();
    int i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF)
            return QSize();
        const uchar marker = d[i + 1];
        if (marker == 0xFF) {           // fill byte
            ++i;
            continue;
        }
        const int len = (d[i + 2] << 8) | d[i + 3];
        // Start-of-frame markers C0..CF, except DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
            && marker != 0xCC) {
            if (i + 9 > n)
                return QSize();
            const int h = (d[i + 5] << 8) | d[i + 6];
            const int w = (d[i + 7] << 8) | d[i + 8];
            return QSize(w, h);
        }
        if (marker == 0xDA || marker == 0xD9)
            return QSize();
        i += 2 + len;
    }
    return QSize();
}

QSize jpegSize(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QSize();
    // Frame headers come before the scan data; 64 KiB covers any sane header.
    return jpegSize(f.read(64 * 1024 + 4096));
}

Colour quarterColour(const QImage &image, int quarter)
{
    const int hw = image.width() / 2;
    const int hh = image.height() / 2;
    const int x0 = (quarter % 2) ? hw : 0;
    const int y0 = (quarter / 2) ? hh : 0;
    // The inner half of the quarter, away from block edges and JPEG ringing.
    const int x1 = x0 + hw / 4, x2 = x0 + hw * 3 / 4;
    const int y1 = y0 + hh / 4, y2 = y0 + hh * 3 / 4;
    qint64 r = 0, g = 0, b = 0, count = 0;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            const QRgb px = image.pixel(x, y);
            r += qRed(px);
            g += qGreen(px);
            b += qBlue(px);
            ++count;
        }
    }
    if (count == 0)
        return White;
    const QColor mean(int(r / count), int(g / count), int(b / count));
    Colour best = White;
    int bestDist = INT_MAX;
    for (Colour c : {White, Red, Blue, Green}) {
        const QColor k = colourOf(c);
        const int dr = k.red() - mean.red(), dg = k.green() - mean.green(),
                  db = k.blue() - mean.blue();
        const int dist = dr * dr + dg * dg + db * db;
        if (dist < bestDist) {
            bestDist = dist;
            best = c;
        }
    }
    return best;
}

} // namespace JpegFixture
