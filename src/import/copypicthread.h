#ifndef COPYPICTHREAD_H
#define COPYPICTHREAD_H

#include "photostore.h"

#include <QObject>
#include <QRunnable>
#include <QString>

#include <memory>

class WindowRelay;

// Pool job that imports one picked file into an order folder through the
// photo store: a photo, finished photo or design image (turned upright, with
// three thumbnails) or a video (copied). When done it calls the receiver's
// "solaImgImport"(QString) by name, queued, through the relay the receiver
// holds (WindowRelay::of).
class CopyPicThread : public QRunnable
{
public:
    CopyPicThread(QString orderDir, QString backupDir, QString sourcePath, QString fileName, int importType,
                  QObject *receiver);
    CopyPicThread(QString orderDir, QString sourcePath, QString fileName, int importType, QObject *receiver);
    ~CopyPicThread() override;

    void run() override;

    void importImg();
    void importVideo();
    bool copyFile(QString from, QString to);
    bool readImgShotDate(QString path, QString &date);

private:
    PhotoStore::Result storeFile();
    void notify(const QString &path);

    std::shared_ptr<WindowRelay> relay;  // the receiver's
    QString orderDir;
    QString backupDir;
    QString sourcePath;
    QString fileName;
    int importType;
};

#endif // COPYPICTHREAD_H
