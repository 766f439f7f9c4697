#ifndef IMPORTEDPHOTOS_H
#define IMPORTEDPHOTOS_H

#include "importkind.h"

#include <QImage>
#include <QString>
#include <QStringList>

// The photos an order already has on the server, for the batch import
// window's imported-photo view: listed by their 200-pixel thumbnails and
// deleted with all their smaller copies.
namespace ImportedPhotos {

// The side of the view's square icons.
constexpr int kIconSize = 100;

// What the view lists of an order: the thumbnails, and for each its size and
// modification time, so a listing of files written since differs.
struct Listing
{
    QStringList paths;
    QStringList versions;
    bool operator==(const Listing &other) const { return paths == other.paths && versions == other.versions; }
};

// The 200-pixel thumbnail files of the import type (photos for the types
// without thumbnails) in the order folder; none without an order folder, or
// with one that is not a usable root (SafePath).
Listing list(const QString &orderFolder, ImportKind importType);
inline QStringList thumbnails(const QString &orderFolder, ImportKind importType)
{
    return list(orderFolder, importType).paths;
}

// A photo's icon: its thumbnail within size x size on a white square; null
// when it cannot be read.
QImage icon(const QString &thumbnail, int size = kIconSize);

// Removes the named photos of an image type with their three thumbnails.
// Only plain file names below a usable order folder are taken: nothing
// outside the order folder is ever touched, and the video and N8 types have
// no photos to remove. On a share each removal waits for the server.
// The kind comes as a number: the single import names its kinds by it.
void remove(const QString &orderFolder, ImportKind importType, const QStringList &names);

// The kind's own folder (with the photos themselves); empty for the types
// that have none.
QString photoFolder(const QString &orderFolder, ImportKind importType);

} // namespace ImportedPhotos

#endif // IMPORTEDPHOTOS_H
