#ifndef IMAGETIMEFILE_H
#define IMAGETIMEFILE_H

#include <QList>
#include <QString>

// "ImageTime.txt" in an order folder: which imported photo was shot when, so
// the RAW download can give each RAW file the name of its photo. Records
// follow one another without line breaks, each "<name>><time>|", the name
// being the photo's stored name without its suffix; the text is in the
// system's local 8-bit encoding.
namespace ImageTimeFile {

// One record: a photo's name without suffix and its shooting time.
struct Pair
{
    QString name;
    QString time;
    bool operator==(const Pair &other) const { return name == other.name && time == other.time; }
};

QString fileName();  // "ImageTime.txt"
// The file in an order folder (either separator, with or without a final one).
QString pathIn(const QString &orderFolder);

// The record of one photo: every "."-separated part of `storedName` but the
// last, joined without separator, then ">", the time and "|". Empty when the
// time is empty (no record for a photo whose time was not found).
QString record(const QString &storedName, const QString &time);

// Appends `text` to the file (created when missing), less the records the
// file or the text itself holds already: a photo imported again is recorded
// once. False when it cannot be opened or written, or when the flush to the
// disk or the close fails: the records then do not count as written. The
// file lies on the server: this waits for it, and is called off the
// window's thread.
bool append(const QString &path, const QString &text);
// Removes the file, so that an order imported anew starts its records anew
// (called off the window's thread, as append is). False when it was not
// there or cannot be removed.
bool remove(const QString &path);

// The whole file trimmed at both ends; empty when it is empty or missing.
QString read(const QString &path);

// The records of a text: split at "|", empty parts skipped, each part split
// at ">" and kept only when it gives exactly two fields.
QList<Pair> parse(const QString &text);

} // namespace ImageTimeFile

#endif // IMAGETIMEFILE_H
