#ifndef N8THREAD_H
#define N8THREAD_H

#include "n8missingfiles.h"
#include "orderinfo.h"
#include "sharewatch.h"
#include "stoptoken.h"
#include "windowrelay.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QThread>

#include <memory>

class SeparateOutputTree;

// What the N8 worker reports to its owner, on the owner's thread: each task
// its own kind of report. An owner takes those of the tasks it starts (the
// launcher its store check, the sync dialog its data files, the export window
// its export); the others it never gets and need not take.
class N8WorkerReceiver
{
public:
    virtual ~N8WorkerReceiver() = default;
    // Task "stores": the reachable store objects, and the names of the others.
    virtual void slt_n8stores(QJsonArray /*storeables*/, QString /*msg*/) {}
    // Tasks "xml" and "write": the text built, and a message per store.
    virtual void slt_threademit(QJsonObject /*objc*/) {}
    // Task "exportN8result": progress texts, then the report.
    virtual void slt_exportN8Result(QJsonObject /*msgObjc*/) {}
};

// The one background worker for the exchange with the N8 layout-selection
// system, which is reached only through each store's shared folder. Each
// start runs one task, chosen by `taskType`:
//   "stores"          which stores' shares this computer reaches  -> owner's slt_n8stores
//   "xml"             staff (xmlKind 0) or product (1) list as XML, then the write
//                                                                 -> owner's slt_threademit
//   "write"           the XML text already held, into every store -> slt_threademit
//   "exportN8result"  the selection results of the ticked orders  -> slt_exportN8Result
// The owner sets the public members of its task before start() and leaves
// them alone while the task runs. The worker reports only by queued calls of
// the owner's N8WorkerReceiver methods, through the relay the owner held when
// the worker was made (WindowRelay::of), so they run on the owner's thread in
// the order sent and stop when the owner cuts that relay. To drop a worker: stop(),
// quit(), wait() — it must not be destroyed while its task runs.
class N8thread : public QThread
{
    Q_OBJECT
public:
    N8thread(RelayTo<N8WorkerReceiver> owner, QObject *parent);
    ~N8thread() override;

    // Starts the task set in the members below. Hides QThread::start, so
    // that the stop flag is cleared here, on the owner's thread: cleared in
    // run(), it would undo a stop asked before the new thread got going.
    void start(Priority priority = InheritPriority);
    // Asks the running task to end at its next check, also one started and
    // not yet under way. Called on the owner's thread; a stop before start()
    // has no effect, as start() clears it.
    void stop();

    QString taskType;
    int xmlKind = 0;          // 0 staff, 1 products
    QJsonArray dataArray;     // the staff or product list: objects with "id" and "name"
    QJsonArray stores;        // store objects with "name" and "n8path"
    QString exportDir;        // root folder of the export tree
    // The export's shop settings, set with the orders: "1" also takes N8's
    // design-sync data, "0" only pictures; "1" the big images.
    QString n8IsDownloadAll;
    QString n8BigImg;
    QList<OrderInfo> orders;  // the export window's rows; only ticked ones are exported
    // The watch of the owner's calls on the shares: each store's share is
    // asked, and written, inside a call of it, and each exported order and
    // file inside one (none: not watched).
    std::shared_ptr<ShareWatch> watch;

    // The stop request of the task; start() gives each task a fresh one. A
    // job that starts the worker itself hands it its own stop token.
    StopToken stopFlag;

    // The XML text built last; a "write" run writes it again.
    QString xmlText;

    // Copies the content of `source` into `target` (made with its parents)
    // for the export: sub-folders alike, files under a temporary name until
    // whole, never over an existing file. What a shop leaves out and where
    // it takes the finished photo instead follow its N8 settings. A file
    // already there with the same bytes counts as copied; one that cannot be
    // read or copied, or that an earlier export left with other bytes, goes
    // into `missingFiles` and clears `copyOk`, and so does a file or folder
    // whose name Windows reads as a device, which is never opened. Ends
    // early on stop().
    void copyDirectory(const QString &source, const QString &target);

protected:
    void run() override;

private:
    // Task "stores": the reachable store objects in the reply's order, and
    // the names of the others joined by ",".
    void checkStores();
    // Task "xml": the list as the data file's text, then the write.
    void buildStaffXml();
    void buildProductXml();
    void buildXml(int kind);
    // The write: `xmlText` into the "产品" folder of every store's share, one
    // message per store. A failed store's message and the last one carry the
    // error lines of every store not written so far.
    void writeToFile();
    // Task "exportN8result": every ticked order, then the report.
    void exportSelectedOrders();
    void exportOrder(const OrderInfo &order, const SeparateOutputTree &tree, QString &report);
    // `relative`: the folder's path below the copied one, ending in "/"
    // (empty for that one itself), to name what goes missing.
    void copyFolder(const QString &source, const QString &target, const QString &relative, QSet<QString> &visited);
    // One file of the copy, `name` below the copied folder: copied, or kept
    // when already there with the same bytes, or noted as missing. False
    // only when a stop request ended it.
    bool exportFile(const QString &source, const QString &target, const QString &name);
    void missFile(N8MissingFiles::Reason why, const QString &name);
    // True when the copy's entry `name` is no name Windows can open (a
    // device name): it is then missing from the export as `shown`.
    bool refusedName(const QString &name, const QString &shown);
    // The order's finished photo of that name (any letter case), or "".
    QString finishedPhotoNamed(const QString &name);

    void sendThreadEmit(const QJsonObject &message);
    void sendExportResult(const QJsonObject &message);
    void sendUpdateMsg(const QString &msg);


    // State of the order being exported.
    bool hasFinishedPhotos = false;
    QString orderPath;
    QString orderKey;
    QString serviceTimes;
    bool copyOk = true;                        // every file of the order's copies is there
    N8MissingFiles missingFiles;               // and, where not, which and why
    QHash<QString, QString> finishedPhotos;   // lower-case name -> path, of the order being exported
    bool finishedPhotosRead = false;

    RelayTo<N8WorkerReceiver> relay;  // the owner's
};

#endif // N8THREAD_H
