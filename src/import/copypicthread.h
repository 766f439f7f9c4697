#ifndef COPYPICTHREAD_H
#define COPYPICTHREAD_H

#include "importkind.h"
#include "photostore.h"
#include "windowrelay.h"

#include <QRunnable>
#include <QString>

// What a photo copy job reports to its receiver, on the receiver's thread:
// the file is done with (the stored trial video, else the picked source).
class PhotoCopyReceiver
{
public:
    virtual ~PhotoCopyReceiver() = default;
    virtual void solaImgImport(QString path) = 0;
};

// Pool job that imports one picked file into an order folder through the
// photo store: a photo, finished photo or design image (turned upright, with
// three thumbnails) or a video (copied). When done it calls the receiver's
// solaImgImport, queued, through the relay the receiver holds
// (WindowRelay::of).
class CopyPicThread : public QRunnable
{
public:
    CopyPicThread(QString orderDir, QString backupDir, QString sourcePath, QString fileName, ImportKind importType,
                  RelayTo<PhotoCopyReceiver> receiver);
    CopyPicThread(QString orderDir, QString sourcePath, QString fileName, ImportKind importType,
                  RelayTo<PhotoCopyReceiver> receiver);
    ~CopyPicThread() override;

    void run() override;

    void importImg();
    void importVideo();
    bool readImgShotDate(QString path, QString &date);

private:
    PhotoStore::Result storeFile();
    void notify(const QString &path);

    RelayTo<PhotoCopyReceiver> relay;  // the receiver's
    QString orderDir;
    QString backupDir;
    QString sourcePath;
    QString fileName;
    ImportKind importType;
};

#endif // COPYPICTHREAD_H
