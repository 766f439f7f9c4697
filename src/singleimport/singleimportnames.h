#ifndef SINGLEIMPORTNAMES_H
#define SINGLEIMPORTNAMES_H

#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTime>

#include <optional>

// The names of the single-order import: the order prefix taken from the
// shooting date, the numbered names of new photos, the append names read
// back from an order folder, and the order folder's own name.
namespace SingleImportNames {

// Month without leading zeros, then the day as it is: "2023-05-07" gives
// "507". Empty unless the date has exactly three "-"-separated parts.
QString orderPrefix(const QString &shotDate);
// The order folder below a photo root: "<yyyy-MM>/<dd>/<prefix><order
// number>[-<append name>]-<service count>"; empty, with `refusal` saying
// why, when the shooting date is not a real date or the name cleans to
// nothing (OrderFolderTree::relativePath). The order number must not clean
// to nothing either, even behind a prefix: the folder would not name the
// order, and every such order of a day would share it.
QString orderFolderRelative(const QString &shotDate, const QString &prefix, const QString &orderNumber,
                            const QString &appendName, const QString &serviceTimes, QString *refusal = nullptr);

// The running number of a stored photo: the last three characters of its
// base name (the name up to its first dot; the whole base name when it is
// shorter) read as a number, 0 when they are none. A base name that ends in
// "-" and four or more digits gives all of them, so numbering goes on past
// 999 ("…-1000.jpg" is 1000).
int photoNumber(const QFileInfo &file);
// The folders are listed as the order counts them (hidden files, a store's
// files in the making and the empty file a placement cut short leaves under
// a name are none; OrderFolderTree::countedEntries), so such a name is
// numbered again, and the photo stored under it takes the empty file.
//
// The largest running number among the "*.jpg" files of a folder (any
// letter case); 0 for an empty or missing folder. `count`, when given,
// receives how many there are (the same listing).
int highestNumber(const QString &folder, int *count = nullptr);
// "*.jpg" entries of a folder in any letter case.
int countJpgFiles(const QString &folder);
// The same as a count of the order reads the folder (CountedFolder): none
// where it cannot be read, at its start or partway, or is not there with
// nothing above it inside its root.
std::optional<int> countedJpgFiles(const QString &folder);

// What one listing of a kind folder tells.
struct KindFolderListing
{
    QSet<QString> files;  // the names of its files, in lower case
    int jpgCount = 0;     // its "*.jpg" files, any letter case
    QString firstJpg;     // the first of those in name order, letter case ignored
};
KindFolderListing listKindFolder(const QString &folder);

// "00" + n below 10, "0" + n below 100, n from 100 on.
QString runningNumber(int n);
// "-" + append name + "-", or "-" alone for an empty append name.
QString nameInfix(const QString &appendName);
// prefix + order number + infix + running number + ".jpg".
QString photoName(const QString &prefix, const QString &orderNumber, const QString &infix, int n);

// The folder append name of an existing order folder: the second part of
// the folder's name when "-" splits it into exactly two. False otherwise,
// and when that part is the order's service count: a folder this window
// made without an append name ("507K1023-2") names none.
bool folderAppendName(const QString &orderFolder, const QString &serviceTimes, QString *appendName);
// The photo append name of a stored photo's name: its second part when "-"
// splits it into exactly three ("0507KJ88-外景-001.jpg" gives "外景").
bool photoAppendName(const QString &photoName, QString *appendName);
QString withoutDashes(QString text);

// Hours, minutes, seconds and milliseconds without leading zeros, joined by
// ":" (09:05:07.042 gives "9:5:7:42"), for log lines.
QString timeText(const QTime &time);

} // namespace SingleImportNames

#endif // SINGLEIMPORTNAMES_H
