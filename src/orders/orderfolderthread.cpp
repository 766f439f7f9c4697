#include "orderfolderthread.h"

#include "fileoperation.h"
#include "orderinfo.h"
#include "orderslog.h"
#include "pathutil.h"


OrderFolderThread::OrderFolderThread(const QString &orderId, const QString &folder, QObject *parent)
    : QThread(parent)
    , deleteDir(folder)
    , orderId(orderId)
{
}

OrderFolderThread::OrderFolderThread(const OrderInfo &order, QObject *parent)
    : OrderFolderThread(order.orderPhotoId, order.orderPath, parent)
{
}

void OrderFolderThread::run()
{
    qCDebug(lcOrders) << "deleteDir==" << deleteDir;
    // Only a real order folder is ever removed: an empty, relative or root
    // path (a row without a folder, a malformed reply) deletes nothing.
    if (!PathUtil::isDeletableFolderPath(deleteDir)) {
        qCDebug(lcOrders) << "refusing to delete" << deleteDir;
        return;
    }
    const QString local = PathUtil::normalize(deleteDir);
    if (!FileOperation::isDirExist(local))
        return;
    const bool removed = FileOperation::removeDir(local);
    qCDebug(lcOrders) << "isDelete" << removed;
    if (removed)
        emit deleteSucceed(orderId, deleteDir);
}
