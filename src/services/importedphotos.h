#ifndef IMPORTEDPHOTOS_H
#define IMPORTEDPHOTOS_H

#include "importkind.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

// The photos an order already has on the server, for the batch import
// window's imported-photo view: the photos of the kind's folder (those the
// order counts), each shown by its 200-pixel thumbnail or, lacking it, by
// the photo itself, and deleted with all their smaller copies.
namespace ImportedPhotos {

// The side of the view's square icons.
constexpr int kIconSize = 100;

// What the view lists of an order: for each photo the file its icon is read
// from (its 200-pixel thumbnail, else the photo) with that file's size and
// modification time, so a listing of files written since differs; and the
// names of the photos shown without their thumbnail. An empty file under a
// name (what a placement cut short leaves) is neither a photo nor a
// thumbnail.
struct Listing
{
    QStringList paths;
    QStringList versions;
    QStringList withoutThumbnail;
    bool operator==(const Listing &other) const { return paths == other.paths && versions == other.versions; }
};

// The photos of the import type (photos for the types without thumbnails)
// in the order folder, by name; none without an order folder, or with one
// that is not a usable root (SafePath).
Listing list(const QString &orderFolder, ImportKind importType);
inline QStringList thumbnails(const QString &orderFolder, ImportKind importType)
{
    return list(orderFolder, importType).paths;
}

// Writes the thumbnails the photos of the import type in the order folder
// lack (PhotoStore::writeMissingThumbnails), one photo after the other;
// `keepGoing` is asked before each. Returns the photos left without them.
QStringList writeMissingThumbnails(const QString &orderFolder, ImportKind importType,
                                   const std::function<bool()> &keepGoing);

// A photo's icon within size x size on a white square, read from its
// thumbnail or from the photo itself (decoded no larger than the icon
// needs, turned upright); null when it cannot be read.
QImage icon(const QString &file, int size = kIconSize);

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
