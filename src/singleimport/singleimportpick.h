#ifndef SINGLEIMPORTPICK_H
#define SINGLEIMPORTPICK_H

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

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
//
// All of it reads files, on a share and many megabytes a photo: the window
// has it done on its pool (see readPick() and replacing()), and every step
// takes a `stopped` that ends it early once its answer is no longer wanted.
namespace SingleImportPick {

// True once the work's answer is no longer wanted; empty: never.
using Stopped = std::function<bool()>;

struct Photo
{
    QString source;
    QString heldAs;  // the name of the order's file with its bytes; empty when none
    int sameAs = -1;  // the earlier picked file with the same bytes; -1 when none
};

// Reads each picked file against the files of `folders` (where the order
// keeps the photos' bytes: the kind's folder, for photos also the backup
// "照片/") and against the files picked before it. Files are compared by
// size first, and byte for byte only when sizes match. Nothing once stopped.
QList<Photo> read(const QStringList &picked, const QStringList &folders, const Stopped &stopped = {});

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

// What the window hands the reading of a pick: the picked files, the folders
// that hold the order's bytes (see read()), and for photos how new ones are
// numbered, on from the highest number of `numberedFolder` (from 1 without
// one): `photoName` gives the name of a number. Without `photoName` the
// picked files keep their own names.
struct PickRequest
{
    QStringList picked;
    QStringList holding;
    QString numberedFolder;
    std::function<QString(int)> photoName;
};

// A pick as read: per picked file its name and the earlier picked file with
// the same bytes (-1 for none).
struct Reading
{
    QStringList names;
    QVector<int> sameAs;
};

// Reads a pick: read(), then the names of names() for photos. Nothing once
// stopped.
Reading readPick(const PickRequest &request, const Stopped &stopped = {});

// What a run of finished photos or design images would replace.
struct Replacing
{
    QSet<int> picks;      // the picks that would take a different photo's place
    QStringList earlier;  // those photos, as spelled in the folder, each once
};

// The picks of a run (`sources` stored under `names`; a pick with an earlier
// pick of its bytes, `sameAs` >= 0, follows that one) that would replace a
// different file of `kindFolder`, by earlierFile(). Nothing once stopped.
Replacing replacing(const QStringList &sources, const QStringList &names, const QVector<int> &sameAs,
                    const QString &kindFolder, const Stopped &stopped = {});

} // namespace SingleImportPick

// The window's own work (WindowWork) hands them to the window's thread.
Q_DECLARE_METATYPE(SingleImportPick::Reading)
Q_DECLARE_METATYPE(SingleImportPick::Replacing)

#endif // SINGLEIMPORTPICK_H
