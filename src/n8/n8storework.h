#ifndef N8STOREWORK_H
#define N8STOREWORK_H

#include "n8datafile.h"
#include "n8share.h"
#include "stoptoken.h"

#include <QJsonArray>
#include <QList>

#include <functional>

class ShareWatch;

// The N8 tool's work on the stores' shares, each a plain call for a job's
// piece of work (Job::onPool): its parameters in, its answer out. Both run
// off the window's thread: a share that does not answer may keep a call for
// tens of seconds. Each store's share is asked or written inside a call of
// `watch` on its path (none: not watched), so a job names a share that does
// not answer; `stop` is asked between two stores.
namespace N8StoreWork {

// Which stores' shares this computer reaches, in the order given.
struct Reach
{
    QJsonArray reachable;        // the store objects, whole
    QList<N8Share> unreachable;  // the others
};

// Asks each of `stores` (objects with "name" and "n8path") whether its share
// is there. A stop asks no further store: the answer holds those asked.
Reach reach(const QJsonArray &stores, const StopToken &stop, ShareWatch *watch);

// One store's turn in the write of a list: its file written, or refused and
// why (N8Share::WriteResult).
struct StoreWrite
{
    N8Share store;
    N8Share::WriteResult result;

    bool written() const { return result.outcome == N8Share::Outcome::Written; }
};

// What a write of the staff or product list is handed.
struct ListWrite
{
    N8DataFile::Kind kind = N8DataFile::Staff;
    QJsonArray list;     // the back end's objects with "id" and "name"
    QJsonArray stores;   // store objects with "name" and "n8path"
};

// What a write tells as it goes, from its own thread: the file's text is
// built; store `index` had its turn.
struct ListWriteSteps
{
    std::function<void()> textBuilt;
    std::function<void(int index)> storeDone;
};

// Builds the list's file text (N8DataFile) and writes it into the "产品"
// folder of each store's share, store after store (N8Share::writeDataFile:
// whole or not at all). A stop ends the write between two stores; the store
// in hand is written to its end. The answer: every store's turn, in store
// order (fewer than the stores when stopped).
QList<StoreWrite> writeList(const ListWrite &request, const StopToken &stop, ShareWatch *watch,
                            const ListWriteSteps &steps = {});

} // namespace N8StoreWork

#endif // N8STOREWORK_H
