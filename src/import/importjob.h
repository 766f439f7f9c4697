#ifndef IMPORTJOB_H
#define IMPORTJOB_H

#include "importkind.h"
#include "orderfoldertree.h"
#include "owedreport.h"
#include "sharewatch.h"
#include "stoptoken.h"

#include <QString>
#include <QStringList>

#include <memory>

class ImportOrder;

// One order's work for its import thread, as a value: the picked files of
// one import type with the names they are stored under, the order's folders
// (or what to make them from), where the files go, and the stop of the run.
// The run describes it on the GUI thread when the order starts, without a
// look at the share; the thread makes the folders and reads nothing else,
// neither the order model nor a process-wide value, so a pick the window
// changes meanwhile cannot reach an order in work.
struct ImportJob
{
    // Where an order's files go: its server and backup roots (each ending
    // with its separator), its N8 target root, and the shop's "yptbcp" ("1":
    // imported photos are also stored as finished photos).
    struct Targets
    {
        QString picRoot;
        QString bakPicRoot;
        QString n8Path;
        QString yptbcp;
    };

    ImportKind type = ImportKind::Photos;
    // Types 0 to 4: the picked files in pick order, and the name of each.
    QStringList files;
    QStringList names;
    // The order's server and backup folders; empty when they could not be
    // made (the thread then stores nothing).
    OrderFolderTree folders;
    Targets targets;
    // Type 5: the picked N8 directory and the folder that holds it.
    QString n8Dir;
    QString n8Parent;
    // The run's stop (its job's); a job made without one has its own.
    StopToken stop;
    // The watch of the run's calls on the shares (its job's): each piece of
    // the thread's work there is a call of it. None: nothing is watched.
    std::shared_ptr<ShareWatch> watch;
    // What the run will owe the back end for the files placed: the thread
    // gives it the folders it made and each file as it is placed, before it
    // reports the file. None: nothing is kept.
    std::shared_ptr<OwedReport> owed;
    // What describe() leaves to makeFolders(): the roots and the tree to
    // make, and the folders the order has already (from the back end).
    OrderFolderTree::Making making;
    QString knownServer;
    QString knownBackup;
    bool foldersPending = false;
    // The order's work counts the type's files in `folders` once every file
    // is stored (not after a stop), for the order's kept count.
    bool counts = false;

    // Why an order's job could not be made; nothing is written for it then.
    enum class Refusal {
        None,
        ServerRoot,     // the server root cannot be used or made ("服务器路径错误")
        BackupRoot,     // the same for the backup root
        OrderFolders,   // the order's folders cannot be named from what the back end holds (`reason`)
        FoldersNotMade, // the tree was made, yet the server order folder is not there
        N8Root          // the N8 target root cannot be used (`reason`) or made
    };
    struct Preparation
    {
        Refusal refusal = Refusal::None;
        QString reason;
        // The order had no folders and they were made now: the run records
        // them in the order.
        bool foldersMade = false;
    };

    // The job of `order` for an import of `type` into `targets`. Its folders
    // are made here: for types 0 to 4 both roots and, for an order without
    // folders, its tree (OrderFolderTree, named from the order's shooting
    // date, name and folder suffix as they are now); for type 5 the N8
    // target root. An order whose folders from the back end are not usable
    // is refused before anything is made.
    static ImportJob prepare(const ImportOrder &order, ImportKind type, const Targets &targets,
                             Preparation *outcome);
    // prepare() in two halves: describe() reads the order and refuses what
    // its texts rule out, touching no file (for the window's thread);
    // makeFolders() then makes the folders (on the order's thread). A
    // described job that was refused makes nothing.
    static ImportJob describe(const ImportOrder &order, ImportKind type, const Targets &targets,
                              Preparation *outcome);
    void makeFolders(Preparation *outcome);
    // The folder the job works in, for the watch: the order's server folder
    // once it is known, else the root it goes to.
    QString shareFolder() const;
};

#endif // IMPORTJOB_H
