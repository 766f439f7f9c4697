#ifndef IMPORTORDERTHREAD_H
#define IMPORTORDERTHREAD_H

#include "importstop.h"
#include "importtype.h"
#include "n8fileinfo.h"
#include "orderfoldertree.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QThread>

class ImportOrderModel;
class PhotoStore;

// The file work of one order off the GUI thread: builds the order's folder
// tree, then stores every picked file of one import type through one
// PhotoStore, on a bounded pool of workers (one per core; a worker waiting
// for its jpegtran process counts as the core that process uses), or plans
// the copy of a picked N8 directory.
//
// Everything the import needs of the order and of its run is copied when the
// thread is built, on the GUI thread; the thread never writes the order model
// (folders it builds reach the model queued, on the model's own thread).
//
// Progress keeps its order-wide contract: hasImportedImgCount(n, total)
// counts up by one per stored file, hasFinishedImportSigl once when all are
// stored. A stop is obeyed within one file per worker: a file that is not yet
// in place when the stop comes is dropped, never left half written.
class ImportOrderThread : public QThread
{
    Q_OBJECT
public:
    // Where an import stores the order's files: the order's server and backup
    // roots, its N8 target root, and the shop's "yptbcp" ("1": imported
    // photos are also stored as finished photos). The run hands each order's
    // thread its own.
    struct Targets
    {
        QString picRoot;
        QString bakPicRoot;
        QString n8Path;
        QString yptbcp;
    };

    ImportOrderThread(ImportOrderModel *model, ImportTypeEnum type, const Targets &targets,
                      QObject *parent = nullptr);
    ~ImportOrderThread() override;

    // The run's stop request; without one the thread has its own, which also
    // obeys a stop of the process-wide import flag made after the thread was
    // built.
    void setStop(QSharedPointer<ImportStop> stop) { m_stop = std::move(stop); }
    QSharedPointer<ImportStop> stop() const { return m_stop; }
    // Workers storing files at once; one per usable core unless set.
    void setWorkerCount(int count) { m_workerCount = qMax(1, count); }

    // Makes sure both roots exist and, for an order without folders yet,
    // builds its tree and records the two order folders. An order whose
    // shooting date or name cannot make a tree, or whose folders from the
    // back end are not usable, is refused with orderRefusedSigl before
    // anything is made.
    void createOrderDir(QString serverRoot, QString backupRoot);
    // Creates the order's N8 target root; emits importDirN8ThreadError() when
    // it cannot, after orderRefusedSigl when the path is not a usable root.
    void createN8Dir(QString path);

    // N8 copy plan: walks the picked directory, creates the target folders and
    // emits startImportDirN8ThreadSigl with one entry per file.
    void copyN8DirToSer(QString n8Dir);
    void copyDir(QString fromDir, QString toDir);
    void copyDir2(QString fromDir, QString toDir);

    // Plain copy that never replaces a file.
    static bool copyFile(QString src, QString dst);
    // Finds an EXIF-style date "20yy:mm:dd hh:mm:ss" in the first bytes of a
    // file and stores it without the century. Nothing in the import uses it.
    static bool readImgShotDate(QString path, QString &date);

signals:
    void hasImportedImgCount(ushort count, ushort total);
    void hasFinishedImportSigl(ushort count);
    void importImageThreadError(uchar errorCode);
    void checkDiskSizeSigl(QString picPath);
    void checkOrderPicPathSigl();
    // The order cannot be imported: its folders cannot be named from what
    // the back end holds (`reason` says why). Nothing was written for it.
    void orderRefusedSigl(QString reason);
    void importDirN8ThreadError();
    void importDirN8ThreadSigl(QString picPath);
    void startImportDirN8ThreadSigl(QList<N8FileInfo> list, QString toDir);
    void emit_msg(QString str);
    // A picked file could not be stored in the order folder (copy refused,
    // a different file of that name already there, disk error). The file is
    // not counted, so the order never reports itself finished.
    void importFileFailedSigl(QString picPath);
    // A picked file is stored, under `storedName` (numbered when its own name
    // was taken). Emitted right before its hasImportedImgCount.
    void fileStoredSigl(QString picPath, QString storedName);
    // The order folders this thread built (the order had none).
    void orderFoldersMadeSigl(QString serverFolder, QString backupFolder);

protected:
    void run() override;

private:
    void importOrdersByType();
    void takeFolderValues(const ImportOrderModel *model);
    // The walk of copyDir (the picked folder) and copyDir2 (a sub-folder).
    void walkN8Dir(const QString &fromDir, const QString &toDir, bool subFolder);
    bool stopped() const;
    OrderFolderTree tree() const;
    // Why the order's folders from the back end may not be written to.
    QString orderFolderRefusal() const;
    PhotoStore *newStore(const OrderFolderTree &tree, bool pooled) const;
    void storeOne(PhotoStore &store, const QString &picPath, const QString &newName);
    void recordFolders(const OrderFolderTree &tree);

    QPointer<ImportOrderModel> orderModel;
    ImportTypeEnum importType = ImportPhoto;
    quint16 fileCount = 0;
    quint16 handledCount = 0;
    quint16 storedCount = 0;
    QList<N8FileInfo> n8FileList;

    // The order as it was when the thread was built.
    bool m_hasOrder = false;
    QStringList m_files;
    QStringList m_names;
    QString m_shotDate;
    QString m_orderFolderName;
    QString m_folderSuffix;
    QString m_serverFolder;
    QString m_backupFolder;
    QString m_n8Str1;
    QString m_n8Str2;
    // The run's targets.
    QString m_picPath;
    QString m_bakPicPath;
    QString m_yptbcp;
    QString m_n8Path;

    QSharedPointer<ImportStop> m_stop;
    int m_workerCount;
    // Serialises placing files and reporting them, so counts and the stop
    // are exact under parallel workers.
    QMutex m_reportMutex;
};

#endif // IMPORTORDERTHREAD_H
