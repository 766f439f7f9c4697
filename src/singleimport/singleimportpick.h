#ifndef SINGLEIMPORTPICK_H
#define SINGLEIMPORTPICK_H

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class SameContentIndex;

// What the photos a user picks in the single-order import are to the order
// before anything is stored.
//
// A photo the order holds already is listed under the name it has there,
// and a photo picked twice under the name of its first pick: only new
// photos take new numbers, so no photo is first shown under a number it will
// never have. The run stores neither again; its end box names them.
//
// Finished photos and design images keep their own names: before their run
// the window learns which of them would take the place of a different photo
// of the order, to ask whether those may go.
namespace SingleImportPick {

struct Photo
{
    QString source;
    QString heldAs;  // the name of the order's file with its bytes; empty when none
    int sameAs = -1;  // the earlier picked file with the same bytes; -1 when none
};

// Reads each picked file against the files of `folders` (where the order
// keeps the photos' bytes: the kind's folder, for photos also the backup
// "照片/") and against the files picked before it. Files are compared by
// size first, and byte for byte only when sizes match.
QList<Photo> read(const QStringList &picked, const QStringList &folders);

// The target names in pick order: a photo held already keeps the name it has
// there, one picked twice takes that of its first pick, and the new photos
// take newName(0), newName(1), ... in turn.
QStringList names(const QList<Photo> &photos, const std::function<QString(int)> &newName);

// The file of `kindFolder` (finished photos or design images) that storing
// `source` under `name` would replace, as it is spelled there: a different
// file of the name. Empty when the name is free, when it holds the same
// picture (also once turned upright, as it is stored), or when the order
// (`order`, the index of the kind's folder) holds the picture under another
// name, as it is then not stored at all.
QString earlierFile(const QString &source, const QString &name, const QString &kindFolder, SameContentIndex &order);

} // namespace SingleImportPick

#endif // SINGLEIMPORTPICK_H
