#ifndef N8WORKERLINK_H
#define N8WORKERLINK_H

#include <QJsonObject>
#include <QObject>

// Stands between one N8 worker and the window that started it: the worker
// calls the link's slot by name (queued), the link passes the message on.
// Dropping a worker disconnects its link, so the messages the worker queued
// before it stopped never reach the window, which may have started another
// worker meanwhile.
class N8WorkerLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void slt_threademit(QJsonObject objc) { emit threadEmit(objc); }
    void slt_exportN8Result(QJsonObject msgObjc) { emit exportN8Result(msgObjc); }

signals:
    void threadEmit(QJsonObject objc);
    void exportN8Result(QJsonObject msgObjc);
};

#endif // N8WORKERLINK_H
