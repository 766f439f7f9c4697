#ifndef SEPARATETHREAD_H
#define SEPARATETHREAD_H

#include "image.h"
#include "sortingjobreceiver.h"
#include "windowrelay.h"

#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QRunnable>
#include <QString>

#include <memory>

// One small job of the sorting pipeline, run on the owner's thread pool: test
// that a photo exists, copy one file, or list the order's finished photos with
// their marks.
// It then reports to its owner (a SortingJobReceiver) by calling the owner's
// method for its task type, queued, so it runs on the owner's (GUI) thread:
//   1 finished photo (+ RAW files)  -> fenjian_finalPhotoSlot_2()
//   2 photo exists                  -> fenjian_photoIsFileSlot_1(int 1/0)
//   3 rejected photo                -> fenjian_delPhotoSlot_3()
//   4 marked-album photo            -> fenjian_markPhoto_3_1()
//   5 product photo                 -> fenjian_productPhotoSlot_4(QString "" or "product:photo")
//   6 picture-info marks            -> fenjian_analysisPhotoInfo(QList<Image> finished photos)
//   7 design image                  -> fenjian_shejiPhotoSlot_3_2()
// A copy job whose file cannot be copied first reports it to
// copyFailed(QString source, QString target, QString reason), then answers
// its step as always: no photo is missing from the output unnoticed.
// The job reports through the relay its owner holds (WindowRelay::of, taken
// when the job is made); once that relay is cut, a job does nothing and
// reports nothing. A job writes nothing that another thread reads: what it
// finds travels with its report.
class SeparateThread : public QRunnable
{
public:
    // What a job reads of the order in work, handed over with in(): a
    // sorting run hands every job its own order's values.
    struct Context {
        QString sjfjxz;            // "1": finished photos bring their RAW files (type 1)
        QString separateDestDir;   // the order's sorting destination (type 5)
        QString fineFolderName;    // its finished-photo folder (type 5)
        QString orderPath;         // the order's photo folder (type 6)
        // The files of the order's RAW folder, listed once for the order
        // (type 1); null: each RAW file is looked for on the share.
        std::shared_ptr<const QSet<QString>> rawNames;
        // What the job holds until it is gone: the order folder's claim, so
        // that no other run takes the folder while a copy still writes.
        std::shared_ptr<void> keep;
    };

    // Type 2.
    SeparateThread(const QString &src, int type, RelayTo<SortingJobReceiver> owner);
    // Types 1, 3, 4, 7.
    SeparateThread(const QString &src, const QString &dst, bool overwrite, int type,
                   RelayTo<SortingJobReceiver> owner);
    // Type 5: `src` is the photo's name, `productName` the product it belongs to.
    SeparateThread(const QString &src, const QString &dst, int index, bool overwrite, int type,
                   RelayTo<SortingJobReceiver> owner, const QString &productName = QString());
    // Type 6.
    SeparateThread(const QJsonArray &picInfo, int type, RelayTo<SortingJobReceiver> owner);
    ~SeparateThread() override;

    // The order the job works for; returns the job.
    SeparateThread *in(const Context &context);

    void run() override;

    // The RAW files beside a finished photo that the RAW option copies: for
    // each RAW extension found in the order's "照片/新建文件夹/", the source
    // and the target beside `dst`. Names other than .jpg/.JPG have none.
    // With `listed`, the names of the RAW folder's files, a RAW file is looked
    // up there instead of on the share.
    static QList<QPair<QString, QString>> rawCopies(const QString &src, const QString &dst,
                                                    const QSet<QString> *listed = nullptr);

private:
    bool ownerShown() const;
    // Copies `from` to `to`; a file that cannot be copied is named to the
    // owner (as `name` when given: the photo as its product names it). A
    // folder among the entries listed for copying is no photo and is passed
    // over.
    bool copy(const QString &from, const QString &to, const QString &name = QString());
    void finalPhotoCopy();
    void photoisFile();
    void productPhotoCopy();
    void readPicInfo();

    RelayTo<SortingJobReceiver> relay;  // the owner's
    int type = 0;
    int index = 0;
    QString src;
    QString dst;
    bool overwrite = false;
    QJsonArray picInfo;
    QString productName;
    Context context;
};

#endif // SEPARATETHREAD_H
