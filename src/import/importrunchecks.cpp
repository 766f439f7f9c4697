#include "importrunchecks.h"

#include "fileoperation.h"
#include "importlog.h"
#include "importorder.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "safepath.h"

#include <QDir>

ImportRunChecks::Folders ImportRunChecks::Folders::of(const QList<ImportOrder> &orders)
{
    Folders folders;
    for (const ImportOrder &order : orders) {
        folders.roots << order.getPicRoot();
        folders.orderFolders << order.getCurOrderPath();
        folders.names << order.getOrderFolderName();
    }
    return folders;
}

bool ImportRunChecks::isOpen(const ImportOrder &order, ImportKind importType)
{
    return !order.isImportedOfType(importType) || order.isUnrecordedOfType(importType);
}

ImportRunChecks::StartCheck ImportRunChecks::picks(const QList<ImportOrder> &orders,
                                                   ImportKind importType)
{
    StartCheck result;
    if (orders.isEmpty()) {
        result.refusal = Refusal::NothingToImport;
        return result;
    }
    int open = 0;
    for (const ImportOrder &order : orders) {
        if (ImportKinds::isVideo(importType) && order.fileListOfType(importType).isEmpty())
            result.refusal = Refusal::NoVideosPicked;
        else if (importType == ImportKind::N8Dir && order.getN8Str1().isEmpty())
            result.refusal = Refusal::NoN8FolderPicked;
        else if (ImportKinds::isPicture(importType) && order.fileListOfType(importType).isEmpty())
            result.refusal = Refusal::NoPhotosPicked;
        if (result.refusal != Refusal::None)
            return result;
        qCDebug(lcImport) << "orderMdl is:" << order.getOrderFolderName();
        qCDebug(lcImport) << "orderMdl isImported:" << order.isImportedOfType(importType);
        if (isOpen(order, importType))
            ++open;
    }
    if (open == 0)
        result.refusal = Refusal::NothingToImport;
    return result;
}

ImportRunChecks::StartCheck ImportRunChecks::folders(const Folders &folders, ImportKind importType,
                                                     qint64 probeAgeSecs)
{
    StartCheck result;
    QStringList tested;
    for (const QString &root : folders.roots) {
        // An unusable root is refused when its order starts; it is not
        // written to. Each root is tested once.
        if (!SafePath::isUsableRoot(root) || tested.contains(root))
            continue;
        tested << root;
        if (!QDir(PathUtil::normalize(root)).exists())
            continue;
        const ImportWriteProbe::Outcome probe = ImportWriteProbe::run(root, probeAgeSecs);
        if (!probe.written) {
            result.refusal = Refusal::NoWriteAccess;
            return result;
        }
        // A share that made the folder and then failed to remove it is not
        // answering as it should: no run starts on it, and the folder is named.
        if (!probe.left.isEmpty()) {
            result.refusal = Refusal::ProbeNotRemoved;
            result.orders = QStringList{probe.left};
            return result;
        }
    }
    if (importType == ImportKind::N8Dir)
        return result;
    for (int i = 0; i < folders.orderFolders.size(); ++i) {
        // A folder that is not usable is refused with its reason when its order starts.
        const QString &path = folders.orderFolders.at(i);
        if (!path.isEmpty() && SafePath::isUsableRoot(path)
            && !FileOperation::isDirExist(PathUtil::withSeparator(path) + OrderFolderTree::finished))
            result.orders << folders.names.at(i);
    }
    if (!result.orders.isEmpty())
        result.refusal = Refusal::FinishedFolderMissing;
    return result;
}
