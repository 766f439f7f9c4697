#ifndef IMPORTORDERRESULT_H
#define IMPORTORDERRESULT_H

#include "importkind.h"
#include "importorder.h"

#include <QMetaType>
#include <QString>

// What became of one order of a batch import run, keyed by the order (its
// folder name, "A1001-1", unique among a window's orders). The run tells it
// as it changes (ImportRun::orderResult: the folders made, the order's end,
// the back end's answer to its report) and lists the last of each order it
// worked on in its result; the window marks its own order and row from it
// (ImportOrderModel::take), wherever the order stands in its list by then.
// Facts only: the window words them.
struct ImportOrderResult
{
    enum class End {
        InWork,         // its files are being stored (its folders may be made)
        Imported,       // every picked file is stored (or every N8 file copied)
        ReportedAgain,  // imported by an earlier run: only its report went again
        NotImported,    // it ended without its import (`why`, or `failedFiles`)
        Stopped         // the run stopped while it was in work
    };
    // What the back end has of the order's import of the type, as the run
    // knows it: as it was at the run's start until a report is answered.
    enum class Record {
        None,        // no import of the type awaits its record
        Recorded,    // the back end took the report
        Unrecorded   // it did not (`unrecorded`: why, and what a report sent again counts from)
    };

    QString order;
    ImportKind type = ImportKind::Finished;
    End end = End::InWork;
    // The order's folders, where the run made them (empty: it made none).
    QString serverFolder;
    QString backupFolder;
    // Imported: the files stored, and the files of the type the server
    // folder holds then (-1: not counted); for an N8 directory, where it went.
    int stored = 0;
    int selected = -1;
    QString n8Folder;
    // NotImported: why it could not start, or else the files not stored.
    QString why;
    int failedFiles = 0;
    Record record = Record::None;
    ImportOrder::Unrecorded unrecorded;

    // Its files are in its folders: the import of the type is done.
    bool imported() const { return end == End::Imported || end == End::ReportedAgain; }
};

// An order a batch import run names at its end, and why: the check's
// reason or the back end's answer as it came (empty: none given), and for
// an order not imported, its files that could not be stored. Facts: the
// window words them (ImportRunWords).
struct ImportOrderNote
{
    QString order;
    QString why;
    int failedFiles = 0;
};

Q_DECLARE_METATYPE(ImportOrderResult)

#endif // IMPORTORDERRESULT_H
