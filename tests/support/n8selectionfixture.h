#ifndef N8SELECTIONFIXTURE_H
#define N8SELECTIONFIXTURE_H

#include "orderinfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// An N8 share below a test folder, as the N8 export finds it: the selection
// server "<root>/N8\选版服务器\" and, per order, the finished selection
// "[已选]<order>\选版结果\" with N8's layouts, a ".ok" marker, a text file,
// files without a picture suffix, sub-folders (among them the ones a shop
// exporting pictures only leaves out) and a hidden file; the order's photo
// folder with finished photos of two of the layouts' names.
namespace N8SelectionFixture {

// What a full export of a selection written here puts below "选版结果".
QStringList allFiles();
// What a shop that exports pictures only puts there.
QStringList pictureFiles();
// The bytes N8 left for a layout, and those of the order's finished photo.
QByteArray n8Bytes(const QString &name);
QByteArray finishedBytes(const QString &name);

// The selection of order folder `relative` (and, with `designSync`, N8's
// design-sync folder beside it); `finished` selection: with its ".ok" marker.
bool writeSelection(const QString &root, const QString &relative, bool finished = true, bool designSync = true);
// A finished selection of a hundred 4 MB layouts "000.psd" ... "099.psd"
// (links to one file, cheap to make), long enough to copy that an export
// can be stopped in its middle.
bool writeLargeSelection(const QString &root, const QString &relative);
qint64 largeLayoutSize();
// An order's photo folder "<root>/orders/<key>/" with finished photos.
bool writeOrderFolder(const QString &root, const QString &key);

// A ticked row as the N8 window's search gives it: service count 2, customer
// "李-王", its photo folder below `root`, its N8 paths with backslashes as
// the back end sends them; an empty `relative` gives an order without N8 path.
OrderInfo order(const QString &root, const QString &key, const QString &relative);

} // namespace N8SelectionFixture

#endif // N8SELECTIONFIXTURE_H
