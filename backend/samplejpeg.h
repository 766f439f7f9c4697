#ifndef SAMPLEJPEG_H
#define SAMPLEJPEG_H

#include <QByteArray>
#include <QDateTime>
#include <QImage>

// JPEG files as cameras write them: Qt's encoder for the picture, plus an
// EXIF APP1 segment (big-endian TIFF) with the orientation tag and the
// shooting time (DateTime in IFD0, DateTimeOriginal in the Exif IFD).
namespace SampleJpeg {

// JPEG bytes of `image`; with orientation 1..8 and/or a valid shooting time an
// EXIF segment is put right after the start-of-image marker.
QByteArray encode(const QImage &image, int orientation, const QDateTime &shotAt, int quality = 88);

// The APP1 segment alone (marker, length, "Exif\0\0", TIFF data).
QByteArray exifSegment(int orientation, const QDateTime &shotAt);

// A stand-in for a camera's RAW file: TIFF data with the shooting time, as
// such files begin, then `body`. No program can develop it; the tools only
// read its time and copy it.
QByteArray rawFile(const QDateTime &shotAt, const QByteArray &body);

} // namespace SampleJpeg

#endif // SAMPLEJPEG_H
