/*
 * Puts a path check in front of a folder delete, so a refused path never reaches FileOperation.
 */
#include "orderfolderremoval.h"

#include "fileoperation.h"
#include "orderslog.h"
#include "pathutil.h"

bool OrderFolderRemoval::remove(const QString &folder, const std::function<void()> &moved)
{
    qCDebug(lcOrders) << "deleteDir==" << folder;
    if (!PathUtil::isDeletableFolderPath(folder)) {
        qCDebug(lcOrders) << "refusing to delete" << folder;
        return false;
    }
    const QString local = PathUtil::normalize(folder);
    // A missing folder gives the same false as a refusal or failed removal; only the log differs.
    if (!FileOperation::isDirExist(local))
        return false;
    const bool removed = FileOperation::removeDir(local, moved);
    qCDebug(lcOrders) << "isDelete" << removed;
    return removed;
}
