/*
 * Encodes pictures as JPEG and builds the EXIF block by hand, byte by byte. exifSegment() works
 * out the offsets first and then writes the parts in exactly that order; encode() inserts the
 * result into Qt's output, and rawFile() reuses its TIFF part.
 */
#include "samplejpeg.h"

#include <QBuffer>
#include <QImageWriter>

namespace {
// High byte first, to match the "MM" byte order mark.
void put16(QByteArray &out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xff));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, quint16(v >> 16));
    put16(out, quint16(v & 0xffff));
}

// One 12-byte IFD entry whose value lies elsewhere (offset) or inline.
void entry(QByteArray &out, quint16 tag, quint16 type, quint32 count, quint32 valueOrOffset)
{
    put16(out, tag);
    put16(out, type);
    put32(out, count);
    put32(out, valueOrOffset);
}

// TIFF field type codes.
enum : quint16 { Ascii = 2, Short = 3, Long = 4 };
} // namespace

namespace SampleJpeg {

// An orientation outside 1..8 or an invalid time simply leaves out its entries.
QByteArray exifSegment(int orientation, const QDateTime &shotAt)
{
    const bool hasOrientation = orientation >= 1 && orientation <= 8;
    const bool hasTime = shotAt.isValid();
    // "YYYY:MM:DD HH:MM:SS" plus its terminating zero: 20 bytes.
    QByteArray stamp = shotAt.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1();
    stamp.append('\0');

    const quint16 ifd0Count = quint16((hasOrientation ? 1 : 0) + (hasTime ? 2 : 0));
    const quint32 ifd0 = 8;
    // Offsets count from the "MM" mark. With orientation and time there are 3 entries: 8 + 2 + 36
    // + 4 = 50 for the first stamp, 70 for the Exif IFD and 88 for the second stamp.
    const quint32 ifd0End = ifd0 + 2 + 12u * ifd0Count + 4;
    const quint32 dateTimeAt = ifd0End;
    const quint32 exifIfd = dateTimeAt + (hasTime ? 20 : 0);
    const quint32 originalAt = exifIfd + 2 + 12 + 4;

    QByteArray tiff("MM", 2);
    put16(tiff, 42);
    put32(tiff, ifd0);
    put16(tiff, ifd0Count);
    // Entries in ascending tag order, as the format requires.
    if (hasOrientation) {
        put16(tiff, 0x0112);
        put16(tiff, Short);
        put32(tiff, 1);
        // A two-byte value sits in the first half of the four-byte field. Orientation 6 is 00 06
        // 00 00; entry() would write 00 00 00 06.
        put16(tiff, quint16(orientation));
        put16(tiff, 0);
    }
    if (hasTime) {
        entry(tiff, 0x0132, Ascii, 20, dateTimeAt);
        entry(tiff, 0x8769, Long, 1, exifIfd);
    }
    put32(tiff, 0); // no next IFD
    if (hasTime) {
        tiff.append(stamp);
        put16(tiff, 1);
        entry(tiff, 0x9003, Ascii, 20, originalAt);
        put32(tiff, 0);
        tiff.append(stamp);
    }

    // The explicit length keeps the zero bytes, at which a plain C string would end.
    QByteArray payload("Exif\0\0", 6);
    payload.append(tiff);
    QByteArray segment("\xFF\xE1", 2);
    // The length counts its own two bytes but not the marker.
    put16(segment, quint16(payload.size() + 2));
    segment.append(payload);
    return segment;
}

QByteArray rawFile(const QDateTime &shotAt, const QByteArray &body)
{
    // Skip the marker, the length and "Exif\0\0": the TIFF data remains.
    return exifSegment(0, shotAt).mid(10) + body;
}

// The orientation is only tagged; the pixels are not turned. Returns an empty array if the encoder
// fails.
QByteArray encode(const QImage &image, int orientation, const QDateTime &shotAt, int quality)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return QByteArray();
    const bool wantsExif = (orientation >= 1 && orientation <= 8) || shotAt.isValid();
    if (wantsExif && jpeg.startsWith("\xFF\xD8"))
        jpeg.insert(2, exifSegment(orientation, shotAt));
    return jpeg;
}

} // namespace SampleJpeg
