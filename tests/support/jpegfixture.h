#ifndef JPEGFIXTURE_H
#define JPEGFIXTURE_H

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// Test photos made in memory: a real baseline JPEG (Qt's encoder) with an
// EXIF APP1 segment holding one orientation tag, in either TIFF byte order.
// No outside tool is needed.
//
// The picture is a known pattern so a test can tell which way up it is:
// the top-left quarter red, the top-right quarter blue, the bottom-left
// quarter green and the bottom-right quarter white (see quarterColour()).
namespace JpegFixture {

enum ByteOrder { LittleEndian, BigEndian };

// Where the orientation tag lies in the file:
// - InScanRange: right after SOI, the tag at an even offset near the start
//   (as cameras write it);
// - PastScanRange: the IFD is pushed back by zero padding so the tag starts
//   beyond the first 2000 bytes of the file;
// - OddOffset: the IFD starts one byte later, so the tag lies at an odd offset.
enum TagPlacement { InScanRange, PastScanRange, OddOffset };

struct Exif {
    int orientation = 1;     // 0 or less: no EXIF segment at all
    ByteOrder order = LittleEndian;
    TagPlacement placement = InScanRange;
};

// The test pattern of the given size.
QImage pattern(const QSize &size);

// JPEG bytes of `image` with the EXIF segment described by `exif`.
QByteArray encode(const QImage &image, const Exif &exif = Exif(), int quality = 90);

// Writes pattern(size) as a JPEG with an orientation tag; false when the file
// cannot be written.
bool write(const QString &path, const QSize &size, int orientation = 1,
           ByteOrder order = LittleEndian, TagPlacement placement = InScanRange,
           int quality = 90);
// Same, without any EXIF segment.
bool writeWithoutExif(const QString &path, const QSize &size, int quality = 90);
// Any image, with an optional EXIF segment.
bool writeImage(const QString &path, const QImage &image, const Exif &exif = Exif(),
                int quality = 90);

// Width and height stored in a JPEG's frame header (as encoded, no EXIF
// transformation applied); an invalid size when the file is no readable JPEG.
QSize jpegSize(const QString &path);
QSize jpegSize(const QByteArray &jpeg);

// Mean colour of the given quarter (0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right) of a decoded image, and the nearest of the pattern's colours
// (red, blue, green, white) to it. Lets a test check that a picture was turned
// the right way despite JPEG noise.
enum Colour { White, Red, Blue, Green };
Colour quarterColour(const QImage &image, int quarter);

} // namespace JpegFixture

#endif // JPEGFIXTURE_H
