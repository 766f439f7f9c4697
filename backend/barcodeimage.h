#ifndef BARCODEIMAGE_H
#define BARCODEIMAGE_H

#include <QImage>
#include <QString>

// Code 39 barcode pictures, as the studio's back end hands them out for an
// order's work sheet. Characters outside the symbol set are drawn as '-'.
namespace BarcodeImage {

// Bars of `text` (framed by the start/stop symbol) with the text below them.
QImage code39(const QString &text, int height = 120);

// The narrow/wide pattern of one character: nine elements, bar first,
// '1' for a wide element; empty for characters outside the set.
QByteArray code39Pattern(QChar c);

} // namespace BarcodeImage

#endif // BARCODEIMAGE_H
