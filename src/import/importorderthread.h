#ifndef IMPORTORDERTHREAD_H
#define IMPORTORDERTHREAD_H

#include "importtype.h"
#include "n8fileinfo.h"
#include "orderinfo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

class ImportOrderModel;

// The file work of one order off the GUI thread.
//  - Import mode: builds the order's folder tree, then stores every picked
//    file of one import type (photos with rotation and thumbnails, videos) or
//    plans the copy of a picked N8 directory.
//  - Delete mode: removes one order's photo folder.
// The process-wide values it reads (roots, the "also copy to 成品" option, the
// N8 root) are copied when the thread is built, so later changes on the GUI
// thread cannot reach a running import.
class ImportOrderThread : public QThread
{
    Q_OBJECT
public:
    ImportOrderThread(ImportOrderModel *model, ImportTypeEnum type, QObject *parent = nullptr);
    ImportOrderThread(OrderInfo order, QObject *parent = nullptr);
    ~ImportOrderThread() override;

    // Makes sure both roots exist and, for an order without folders yet,
    // builds its tree and stores the two order folders in the model.
    void createOrderDir(QString serverRoot, QString backupRoot);
    // Creates the order's N8 target root; emits importDirN8ThreadError() when it cannot.
    void createN8Dir(QString path);

    // True when `size` bytes fit on the volume of `path` (also when the volume
    // cannot be queried).
    bool judgeDiskSize(qint64 size, QString path);
    bool judgeMemorySize(QString picPath);

    // N8 copy plan: walks the picked directory, creates the target folders and
    // emits startImportDirN8ThreadSigl with one entry per file.
    void copyN8DirToSer(QString n8Dir);
    void copyDir(QString fromDir, QString toDir);
    void copyDir2(QString fromDir, QString toDir);

    // The per-file steps of the import loop.
    void importImage(QString orderFolder, QString backupFolder, QString picPath, QString newName);
    void importVideo(QString orderFolder, QString backupFolder, QString picPath, QString newName);

    // Plain copy that never replaces a file.
    static bool copyFile(QString src, QString dst);
    // Finds an EXIF-style date "20yy:mm:dd hh:mm:ss" in the first bytes of a
    // file and stores it without the century. Nothing in the import uses it.
    static bool readImgShotDate(QString path, QString &date);

    QString runModeName() const { return runMode; }

signals:
    void hasImportedImgCount(ushort count, ushort total);
    void hasFinishedImportSigl(ushort count);
    void importImageThreadError(uchar errorCode);
    void checkDiskSizeSigl(QString picPath);
    void checkOrderPicPathSigl();
    void deleteSucceed(QString mOrderid, QString deleteDir);
    void importDirN8ThreadError();
    void importDirN8ThreadSigl(QString picPath);
    void startImportDirN8ThreadSigl(QList<N8FileInfo> list, QString toDir);
    void emit_msg(QString str);
    // A picked file could not be stored in the order folder (copy refused,
    // a different file of that name already there, disk error). The file is
    // not counted, so the order never reports itself finished.
    void importFileFailedSigl(QString picPath);

protected:
    void run() override;

private:
    void importOrdersByType();
    void startDelete();
    void reportStored();
    void reportFailed(const QString &picPath);
    bool storeServerCopies(const QString &picPath, int direction, const QStringList &targets);

    ImportOrderModel *orderModel = nullptr;
    ImportTypeEnum importType = ImportPhoto;
    quint16 fileCount = 0;
    quint16 handledCount = 0;
    quint16 storedCount = 0;
    QList<N8FileInfo> n8FileList;
    QString deleteDir;
    QString runMode;
    QString orderId;

    // Copies of the process-wide values, taken at construction.
    QString m_picPath;
    QString m_bakPicPath;
    QString m_yptbcp;
    QString m_n8Path;
};

#endif // IMPORTORDERTHREAD_H
