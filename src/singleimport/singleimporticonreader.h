#ifndef SINGLEIMPORTICONREADER_H
#define SINGLEIMPORTICONREADER_H

#include <QImage>
#include <QString>

// Reads one picture of an order folder as a square icon, off the window's
// thread (the window's own work, see SingleImportOrderPanel::showIcons).
namespace SingleImportIconReader {

// The picture at `path`, `size` pixels square; `smallPath`, a smaller
// picture of the same photo (its thumbnail), is read instead when it can be.
// Null when neither reads as a picture.
QImage read(const QString &path, const QString &smallPath, int size);

} // namespace SingleImportIconReader

#endif // SINGLEIMPORTICONREADER_H
