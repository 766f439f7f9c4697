#ifndef ORDERFOLDERTHREAD_H
#define ORDERFOLDERTHREAD_H

#include <QString>
#include <QThread>

struct OrderInfo;

// Removes one order's photo folder off the GUI thread. The sorting windows
// and the batch deletion start one per ticked order at once and never wait
// for them; each reports a removed folder with deleteSucceed(orderId,
// folder), queued on the receiver's thread, and says nothing when the folder
// is missing or could not be removed.
class OrderFolderThread : public QThread
{
    Q_OBJECT
public:
    OrderFolderThread(const QString &orderId, const QString &folder, QObject *parent = nullptr);
    // Only the order's id and folder of the row reach the thread.
    explicit OrderFolderThread(const OrderInfo &order, QObject *parent = nullptr);

signals:
    void deleteSucceed(QString mOrderid, QString deleteDir);

protected:
    void run() override;

private:
    const QString deleteDir;
    const QString orderId;
};

#endif // ORDERFOLDERTHREAD_H
