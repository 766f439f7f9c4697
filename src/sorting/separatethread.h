#ifndef SEPARATETHREAD_H
#define SEPARATETHREAD_H

#include "globals.h"

#include <QJsonArray>
#include <QPointer>
#include <QRunnable>
#include <QString>

class QObject;

// One small job of the sorting pipeline, run on the owner's thread pool: test
// that a photo exists, copy one file, or rebuild the process-wide mark list.
// It then reports to its owner by invoking the owner's slot for its task type
// by name, queued, so the slot runs on the owner's (GUI) thread:
//   1 finished photo (+ RAW files)  -> fenjian_finalPhotoSlot_2()
//   2 photo exists                  -> fenjian_photoIsFileSlot_1(int 1/0)
//   3 rejected photo                -> fenjian_delPhotoSlot_3()
//   4 marked-album photo            -> fenjian_markPhoto_3_1()
//   5 product photo                 -> fenjian_productPhotoSlot_4(QString "" or "product:photo")
//   6 picture-info marks            -> fenjian_analysisPhotoInfo()
//   7 design image                  -> fenjian_shejiPhotoSlot_3_2()
// The owner is a QObject that also derives from SeparateOwner; a job whose
// owner's window has closed does nothing and reports nothing.
class SeparateThread : public QRunnable
{
public:
    // Type 2.
    SeparateThread(const QString &src, int type, QObject *owner);
    // Types 1, 3, 4, 7.
    SeparateThread(const QString &src, const QString &dst, bool overwrite, int type, QObject *owner);
    // Type 5: `src` is the photo's name, `productName` the product it belongs to.
    SeparateThread(const QString &src, const QString &dst, int index, bool overwrite, int type, QObject *owner,
                   const QString &productName = QString());
    // Type 6.
    SeparateThread(const QJsonArray &picInfo, int type, QObject *owner);
    ~SeparateThread() override;

    void run() override;

    // The RAW files beside a finished photo that the RAW option copies: for
    // each RAW extension found in the order's "照片/新建文件夹/", the source
    // and the target beside `dst`. Names other than .jpg/.JPG have none.
    static QList<QPair<QString, QString>> rawCopies(const QString &src, const QString &dst);

private:
    bool ownerShown() const;
    void report(const char *slot);
    void finalPhotoCopy();
    void photoisFile();
    void productPhotoCopy();
    void readPicInfo();

    QPointer<QObject> owner;
    int type = 0;
    int index = 0;
    QString src;
    QString dst;
    bool overwrite = false;
    QJsonArray picInfo;
    QString productName;
    // The process-wide values a task reads, taken when the job is made on the
    // GUI thread: the launcher and other sorting windows assign them while
    // jobs run, and a QString must not be read while another thread assigns it.
    QString sjfjxz = g_sjfjxz;
    QString separateDestDir = g_separateDestDir;
    QString fineFolderName = g_fineFolderName;
    QString orderPath = g_orderPath;
};

#endif // SEPARATETHREAD_H
