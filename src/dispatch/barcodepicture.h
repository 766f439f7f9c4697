#ifndef BARCODEPICTURE_H
#define BARCODEPICTURE_H

#include <QImage>
#include <QString>

// The barcode picture a product label shows: Code 128 (libzint), black bars
// on white, every bar a whole number of pixels wide with a quiet zone of at
// least ten modules on each side, so the printed label scans. The label draws
// the picture's top 74 rows at its full width into a 208-pixel-wide band; a
// picture of that width is drawn one to one.
namespace BarcodePicture {

constexpr int Width = 208;
constexpr int Height = 74;

// Null when the text cannot be written in Code 128 (empty, or characters
// outside Latin-1).
QImage code128(const QString &text);

// Writes code128(text) as a PNG file, replacing what is there (WholeFile: on
// a worker). False, with nothing written, when the text cannot be encoded or
// the file not written.
bool write(const QString &text, const QString &path);

} // namespace BarcodePicture

#endif // BARCODEPICTURE_H
