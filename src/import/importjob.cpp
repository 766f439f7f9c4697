#include "importjob.h"

#include "importlog.h"
#include "importordermodel.h"
#include "pathutil.h"
#include "safepath.h"

#include <QDir>

namespace {

using Refusal = ImportJob::Refusal;

// Why the order's folders from the back end may not be written to.
QString orderFolderRefusal(const QString &server, const QString &backup)
{
    for (const QString &folder : {server, backup}) {
        const QString why = folder.isEmpty() ? QString() : SafePath::rootRefusal(folder);
        if (!why.isEmpty())
            return QStringLiteral("订单路径不可用：%1（%2）").arg(folder, why);
    }
    return QString();
}

// Both roots, then the order's tree unless it has its folders. The order's
// names become folders: an order that cannot have its tree is refused before
// anything is made for it.
Refusal prepareFolders(const ImportOrderModel &order, const ImportJob::Targets &targets, ImportJob *job,
                       ImportJob::Preparation *prep)
{
    OrderFolderTree::Making making;
    making.serverRoot = targets.picRoot.trimmed();
    making.backupRoot = targets.bakPicRoot.trimmed();
    making.serverRootWithParents = true;
    const auto rootRefusal = [&making](OrderFolderTree::Failure failure) {
        if (failure == OrderFolderTree::Failure::ServerRoot)
            qCDebug(lcImport) << "服务器路径错误:" << making.serverRoot;
        return failure == OrderFolderTree::Failure::ServerRoot ? Refusal::ServerRoot : Refusal::BackupRoot;
    };
    const OrderFolderTree::Failure unusable = OrderFolderTree::unusableRoot(making.serverRoot, making.backupRoot);
    if (unusable != OrderFolderTree::Failure::None)
        return rootRefusal(unusable);

    const QString server = order.getCurOrderPath();
    const QString backup = order.getCurOrderBakPath();
    qCDebug(lcImport) << "orderpath" << server << "orderbackpath" << backup;
    const bool hasFolders = !server.isEmpty() || !backup.isEmpty();
    if (hasFolders)
        prep->reason = orderFolderRefusal(server, backup);
    else
        making.relative = OrderFolderTree::relativePath(order.getShotDate(), order.getOrderFolderName(),
                                                        order.folderSuffixOfType(job->type), &prep->reason);
    if (!prep->reason.isEmpty())
        return Refusal::OrderFolders;

    OrderFolderTree::Failure failure = OrderFolderTree::Failure::None;
    const OrderFolderTree made = OrderFolderTree::make(making, &failure);
    if (failure == OrderFolderTree::Failure::NotMade)
        return Refusal::FoldersNotMade;
    if (failure != OrderFolderTree::Failure::None)
        return rootRefusal(failure);
    job->folders = hasFolders ? OrderFolderTree(server, backup) : made;
    prep->foldersMade = !hasFolders;
    return job->folders.serverFolder().isEmpty() ? Refusal::FoldersNotMade : Refusal::None;
}

// The N8 target root is "<store's N8 share>\选版服务器": a usable root in a
// usable root, or a share root itself. It is made with its parents.
Refusal prepareN8Root(const QString &path, QString *reason)
{
    qCDebug(lcImport) << "创建N8目录" << path;
    const QString why = SafePath::subFolderRefusal(path);
    if (!why.isEmpty()) {
        *reason = QStringLiteral("N8路径不可用：%1（%2）").arg(path, why);
        return Refusal::N8Root;
    }
    const QString local = PathUtil::normalize(path);
    if (QDir(local).exists())
        return Refusal::None;
    qCDebug(lcImport) << "创建N8目录1";
    if (QDir().mkpath(local))
        return Refusal::None;
    qCDebug(lcImport) << "创建N8目录2";
    return Refusal::N8Root;
}

} // namespace

ImportJob ImportJob::prepare(const ImportOrderModel &order, ImportTypeEnum type, const Targets &targets,
                             Preparation *outcome)
{
    ImportJob job;
    job.type = type;
    job.targets = targets;
    Preparation prep;
    if (type == ImportN8Dir) {
        job.n8Dir = order.getN8Str1();
        job.n8Parent = order.getN8Str2();
        prep.refusal = prepareN8Root(targets.n8Path, &prep.reason);
    } else {
        job.files = order.fileListOfType(type);
        job.names = order.getImportImgNames(job.files, type);
        prep.refusal = prepareFolders(order, targets, &job, &prep);
    }
    if (prep.refusal != Refusal::None)
        job.folders = OrderFolderTree();
    if (outcome)
        *outcome = prep;
    return job;
}
