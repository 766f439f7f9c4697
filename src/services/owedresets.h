#ifndef OWEDRESETS_H
#define OWEDRESETS_H

#include "importkind.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// An order's kind in a shop: what a count owed is for, and what a reset
// forgets.
struct OwedOrder
{
    QString shopId;
    QString orderId;
    ImportKind kind = ImportKind::Photos;
    bool operator==(const OwedOrder &other) const
    {
        return shopId == other.shopId && orderId == other.orderId && kind == other.kind;
    }
};

// The resets of an order's kind ("重新导片", "重新导入") as every holder of a
// count owed for it reads them, in this program or another on the same
// state folder: a file per order and kind beside the records,
// "<key>.resets", written whole once the back end took a reset. A record
// knows the last reset it has seen (its header's "resets"); before its
// report boards (OwedReport::Flight), the resets after it take from it the
// photos they voided. So a count a reset voided never goes, whoever holds
// it and whenever its report goes.
//
// Two resets: one the back end is not told to count again (the single-order
// import's "重新导入", which makes it forget the order's folder; a clip kind,
// of which it is told nothing) voids every photo owed before it. One that
// sets the back end's count of the kind to 0 while the folders keep their
// photos ("重新导片" of a picture kind) leaves them owed again: the first
// report of the order's kind after it lists the folders (the reset's base)
// and carries what they hold beyond the photos of records begun since, and
// the reset then takes from the earlier records exactly the photos that
// list holds (a photo placed after it stays its record's).
namespace OwedResets {

struct Reset
{
    int seq = 0;
    bool all = false;     // every photo owed before it is void
    bool listed = false;  // the photos the folders held (below) are known
    // The names the listing held, in lower case: those photos went with the
    // base, no earlier record owes them any more.
    QSet<QString> server;
    QSet<QString> backup;
    // The kind's folder the base lists: an earlier record that counts in
    // another folder (the order's photos moved to another share since)
    // owes nothing any more.
    QString folder;
};

// What a reset that left the folders' photos owed still has to list.
struct Base
{
    int seq = 0;
    // The header of the record the base becomes (OwedReport::Header as
    // written): the order, its folders and the kind's folders it counts in.
    QJsonObject header;
    QStringList filters;  // the names the kind counts ("*.jpg")
};

struct Marks
{
    int seq = 0;          // the last reset's; 0: none
    qint64 version = 0;   // changes with every write: a report counted before it counts again
    QList<Reset> resets;  // those an existing record may not have seen yet, oldest first
    std::optional<Base> base;
};

// The file name part of the order's kind: no name from the back end becomes
// part of a path.
QString key(const OwedOrder &order);
// Where its marks lie, and the lock every report and reset of the order's
// kind holds while it is on its way (FileLock).
QString marksFile(const OwedOrder &order);
QString lockFile(const OwedOrder &order);

// The marks of the order's kind (none yet: empty); nullopt when the file
// cannot be read, which leaves every count owed for it waiting.
std::optional<Marks> read(const OwedOrder &order);
// The same for the marks' file `file` (those of an order not known yet).
std::optional<Marks> readFile(const QString &file);
// Writes them whole (a new version): empty when on the disk, else why not.
QString write(const OwedOrder &order, Marks &marks);
// Forgets the resets that no record of an earlier one is left to see
// (`oldestSeen`: the oldest "resets" of the order's records, or none).
void trim(Marks &marks, std::optional<int> oldestSeen);

// The photos of a record (its lines, counted in the kind's folder `folder`)
// that the resets after `seen` leave it owing; `changed` tells whether any
// went.
QList<QStringList> apply(const Marks &marks, int seen, const QString &folder, QList<QStringList> photos,
                         bool *changed);
// Whether `a` and `b` name one folder, as the file servers read names.
bool sameFolder(const QString &a, const QString &b);

} // namespace OwedResets

#endif // OWEDRESETS_H
