#ifndef N8SELECTIONEXPORT_H
#define N8SELECTIONEXPORT_H

#include "n8missingfiles.h"
#include "orderinfo.h"
#include "stoptoken.h"

#include <QList>
#include <QString>

#include <functional>

class ShareWatch;
struct ShopContext;

// The N8 export window's work: for each ticked order, the selection result
// N8 left on its server ("[已选]<order>\选版结果", finished once a ".ok"
// marker lies in it) is copied into <export folder>/<date>/<order>/. A plain
// call for a piece of the window's run (Job::onPool): its parameters in, a
// result per order out; the window puts the steps and the results in words
// (N8ExportWords).
namespace N8SelectionExport {

// What an export is handed.
struct Request
{
    QString folder;            // the export folder; the dated tree goes below it
    QList<OrderInfo> orders;   // only the ticked ones are exported, in order
    // The shop's N8 settings: "n8isdownloadall" "0" takes the selection's
    // pictures only (no unused selections), "1" N8's design-sync data too;
    // "n8bigimg" "1" the order's finished photo in place of N8's small
    // layout of its name.
    bool picturesOnly = false;
    bool designSync = false;
    bool finishedPhotos = false;

    static Request forShop(const QString &folder, const QList<OrderInfo> &orders, const ShopContext &shop);
};

// Where the export is, for its progress line: an order's checks, the copy of
// its result or of its design-sync data, a file of the copy.
struct Step
{
    enum class Kind { Preparing, Result, DesignSync, File };
    Kind kind = Kind::Preparing;
    QString orderKey;
    QString serviceTimes;
    QString file;   // File: the file's name
};

// What became of one ticked order.
struct OrderExport
{
    // Why nothing of the order was copied.
    enum class Refusal {
        None,
        NoSelection,           // no N8 path
        SelectionRefused,      // a path with "." or ".." levels, or a relative one (`pathRefusal`)
        SelectionNotReached,   // not there (not selected yet, or not on this network)
        SelectionUnfinished,   // no result folder, or no ".ok" marker in it
        NoDatedFolder,         // the export's dated folder could not be made
        NoOrderFolder          // the order's folder could not be made, or its name is no plain one
    };
    // One copied part of the order.
    enum class Part {
        NotAsked,   // the shop does not take it (design sync), or the order was refused
        Copied,     // copied (what is missing of it is in `missing`)
        NoFolder,   // its folder in the export could not be made
        NoSource    // the selection has none (design sync)
    };

    QString orderKey;
    QString serviceTimes;
    bool finishedPhotos = false;   // the order's folder has its finished photos ("成品")
    Refusal refusal = Refusal::None;
    QString pathRefusal;
    Part result = Part::NotAsked;       // "选版结果"
    Part designSync = Part::NotAsked;   // "<order>_待N8设计同步用数据"
    // The files the copies should hold and do not, each with why.
    N8MissingFiles missing;

    // Every part the shop takes is copied, every file of it there.
    bool whole() const;
};

struct Answer
{
    QList<OrderExport> orders;   // the ticked orders done, in order
    bool stopped = false;        // a stop ended it: the order in hand is not among them
};

// Exports the ticked orders of `request`. Every file is written under a
// temporary name beside its target and takes its name only when whole, and
// an existing file is never replaced: one already there with the same bytes
// counts as copied, one with other bytes is missing. A file or folder whose
// name Windows reads as a device is never opened. Each order's checks and
// folders and each file copied are calls of `watch` (none: not watched);
// `stop` is asked before every file and every few megabytes of one. `step`
// hears each step from the export's thread.
Answer run(const Request &request, const StopToken &stop, ShareWatch *watch,
           const std::function<void(const Step &)> &step = {});

} // namespace N8SelectionExport

#endif // N8SELECTIONEXPORT_H
