#ifndef ORDERFOLDERTHREAD_H
#define ORDERFOLDERTHREAD_H

#include <QString>
#include <QThread>

struct OrderInfo;

// Removes one order's photo folder off the GUI thread (the delete mode of the
// order threads). The sorting windows and the batch deletion start one per
// ticked order at once and never wait for them; each reports a removed folder
// with deleteSucceed(orderId, folder), queued on the receiver's thread, and
// says nothing when the folder is missing or could not be removed.
//
// The batch import's thread derives from it, so the import thread keeps its
// delete mode, while the deletion tools need nothing of the import.
class OrderFolderThread : public QThread
{
    Q_OBJECT
public:
    OrderFolderThread(const QString &orderId, const QString &folder, QObject *parent = nullptr);
    // Only the order's id and folder of the row reach the thread.
    explicit OrderFolderThread(const OrderInfo &order, QObject *parent = nullptr);

    QString runModeName() const { return runMode; }

signals:
    void deleteSucceed(QString mOrderid, QString deleteDir);

protected:
    // For a derived thread with a mode of its own.
    OrderFolderThread(const QString &mode, QObject *parent);

    void run() override;
    bool isDeleteMode() const;
    void startDelete();

    QString deleteDir;
    QString runMode;
    QString orderId;
};

#endif // ORDERFOLDERTHREAD_H
