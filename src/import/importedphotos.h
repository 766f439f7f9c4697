#ifndef IMPORTEDPHOTOS_H
#define IMPORTEDPHOTOS_H

#include <QImage>
#include <QString>
#include <QStringList>

// The photos an order already has on the server, for the batch import
// window's imported-photo view: listed by their 200-pixel thumbnails and
// deleted with all their smaller copies.
namespace ImportedPhotos {

// The 200-pixel thumbnail files of the import type (photos for the types
// without thumbnails) in the order folder; none without an order folder.
QStringList thumbnails(const QString &orderFolder, int importType);

// A photo's icon: its thumbnail within 100 x 100 on a white square; null
// when it cannot be read.
QImage icon(const QString &thumbnail);

// Removes the named photos of an image type with their three thumbnails.
// Only plain file names are taken: nothing outside the order folder is ever
// touched, and the video and N8 types have no photos to remove.
void remove(const QString &orderFolder, int importType, const QStringList &names);

// The kind's own folder (with the photos themselves); empty for the types
// that have none.
QString photoFolder(const QString &orderFolder, int importType);

} // namespace ImportedPhotos

#endif // IMPORTEDPHOTOS_H
