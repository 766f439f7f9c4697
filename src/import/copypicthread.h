#ifndef COPYPICTHREAD_H
#define COPYPICTHREAD_H

#include "importkind.h"
#include "jobwork.h"
#include "photostore.h"

#include <QRunnable>
#include <QString>

// Nothing in the program starts it: the batch import stores its photos
// through its order's run (ImportOrderThread).
//
// Pool job that imports one picked file into an order folder through the
// photo store: a photo, finished photo or design image (turned upright, with
// three thumbnails) or a video (copied), as a piece of the job that starts
// it. When done it answers with the file done with (the stored trial video,
// else the picked source), as every piece answers (JobAnswer).
class CopyPicThread : public QRunnable
{
public:
    // The file done with.
    using Answer = JobAnswer<QString>;

    CopyPicThread(QString orderDir, QString backupDir, QString sourcePath, QString fileName, ImportKind importType,
                  Answer done);
    CopyPicThread(QString orderDir, QString sourcePath, QString fileName, ImportKind importType, Answer done);
    ~CopyPicThread() override;

    void run() override;

    void importImg();
    void importVideo();
    // ImportOrderThread::readImgShotDate; nothing in the program calls it.
    bool readImgShotDate(QString path, QString &date);

private:
    PhotoStore::Result storeFile();
    void notify(const QString &path);

    Answer done;
    QString orderDir;
    QString backupDir;
    QString sourcePath;
    QString fileName;
    ImportKind importType;
};

#endif // COPYPICTHREAD_H
