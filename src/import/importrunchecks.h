#ifndef IMPORTRUNCHECKS_H
#define IMPORTRUNCHECKS_H

#include "importkind.h"
#include "importwriteprobe.h"

#include <QList>
#include <QObject>
#include <QStringList>

class ImportOrder;

// The checks before a batch import run: whether its orders' picks allow a
// run (from the orders' values alone), and whether
// their roots can be written and their known folders have "成品/" (a call on
// the share: for a worker, fed with the plain paths taken beforehand). Each
// check takes its params and returns a StartCheck; none holds state or tells
// anyone. Its own class so that what refuses a run can be read, and tested,
// apart from the run that follows it.
class ImportRunChecks
{
    Q_GADGET
public:
    // Why a run does not start.
    enum class Refusal {
        None,
        NothingToImport,        // no orders, or none with an open import of the type
        NoWriteAccess,          // a server photo root cannot be written
        ProbeNotRemoved,        // the write test's folder stayed in a root (`orders`: its path)
        NoPhotosPicked,
        NoVideosPicked,
        NoN8FolderPicked,
        FinishedFolderMissing   // orders whose known folder lacks "成品/" (see `orders`)
    };
    Q_ENUM(Refusal)
    struct StartCheck
    {
        Refusal refusal = Refusal::None;
        QStringList orders;  // folder names of the orders concerned, or the folder named
    };

    // What the folder check reads of the orders, one entry per order in the
    // run's order: taken on the window's thread, checked on a worker.
    struct Folders
    {
        QStringList roots;         // server photo roots
        QStringList orderFolders;  // known order folders (may be empty)
        QStringList names;         // folder names, for the refusal

        static Folders of(const QList<ImportOrder> &orders);
    };

    // An order whose import of the type is still to do: its files, or only
    // the report the back end did not take.
    static bool isOpen(const ImportOrder &order, ImportKind importType);
    // What refuses a run without a look at the share: the picks.
    static StartCheck picks(const QList<ImportOrder> &orders, ImportKind importType);
    // The server roots can be written (ImportWriteProbe: a test folder is
    // made and removed again in each, and those earlier tests left there
    // over `probeAgeSecs` ago are removed), and the orders' known folders
    // have their "成品/". (Calls on the share: for a worker.)
    static StartCheck folders(const Folders &folders, ImportKind importType,
                              qint64 probeAgeSecs = ImportWriteProbe::leftoverAgeSecs);
};

#endif // IMPORTRUNCHECKS_H
