/*
 * Turns one order into a job in two steps. describe() copies the picks and target roots out of the
 * order and checks its paths; makeFolders() later creates what was planned, reading only the job.
 * foldersPending links the two: it is set only when describe() refused nothing, and the first
 * makeFolders() clears it. An N8 job needs just its target root, the other types both roots and
 * the order's folders. A refusal travels out in the Preparation.
 */
#include "importjob.h"

#include "importlog.h"
#include "importorder.h"
#include "pathutil.h"
#include "safepath.h"

#include <QDir>

namespace {

using Refusal = ImportJob::Refusal;

// Why the order's folders from the back end may not be written to.
QString orderFolderRefusal(const QString &server, const QString &backup)
{
    // An empty folder passes, because one known folder is enough to come here and the other may be
    // missing. The first one refused gives the message, server before backup.
    for (const QString &folder : {server, backup}) {
        const QString why = folder.isEmpty() ? QString() : SafePath::rootRefusal(folder);
        if (!why.isEmpty())
            return QStringLiteral("订单路径不可用：%1（%2）").arg(folder, why);
    }
    return QString();
}

// Both roots, then the order's tree unless it has its folders. The order's
// names become folders: an order that cannot have its tree is refused before
// anything is made for it (here, from the texts alone).
Refusal describeFolders(const ImportOrder &order, const ImportJob::Targets &targets, ImportJob *job,
                        ImportJob::Preparation *prep)
{
    OrderFolderTree::Making &making = job->making;
    making.serverRoot = targets.picRoot.trimmed();
    making.backupRoot = targets.bakPicRoot.trimmed();
    making.serverRootWithParents = true;
    const OrderFolderTree::Failure unusable = OrderFolderTree::unusableRoot(making.serverRoot, making.backupRoot);
    if (unusable != OrderFolderTree::Failure::None) {
        if (unusable == OrderFolderTree::Failure::ServerRoot)
            qCDebug(lcImport) << "服务器路径错误:" << making.serverRoot;
        return unusable == OrderFolderTree::Failure::ServerRoot ? Refusal::ServerRoot : Refusal::BackupRoot;
    }
    job->knownServer = order.getCurOrderPath();
    job->knownBackup = order.getCurOrderBakPath();
    qCDebug(lcImport) << "orderpath" << job->knownServer << "orderbackpath" << job->knownBackup;
    // With either folder known the order keeps its own pair, and no relative path is set for a new
    // tree.
    const bool hasFolders = !job->knownServer.isEmpty() || !job->knownBackup.isEmpty();
    if (hasFolders)
        prep->reason = orderFolderRefusal(job->knownServer, job->knownBackup);
    else
        making.relative = OrderFolderTree::relativePath(order.getShotDate(), order.getOrderFolderName(),
                                                        order.folderSuffixOfType(job->type), &prep->reason);
    // Both branches above write their objection into the same reason, so a text there is itself
    // the refusal.
    return prep->reason.isEmpty() ? Refusal::None : Refusal::OrderFolders;
}

// Makes what describeFolders() planned.
Refusal makeOrderFolders(ImportJob *job, ImportJob::Preparation *prep)
{
    const OrderFolderTree::Making &making = job->making;
    OrderFolderTree::Failure failure = OrderFolderTree::Failure::None;
    // This also runs for an order with known folders, since its roots are still needed; the result
    // is then dropped below in favour of the known pair.
    const OrderFolderTree made = OrderFolderTree::make(making, &failure);
    if (failure == OrderFolderTree::Failure::NotMade)
        return Refusal::FoldersNotMade;
    if (failure == OrderFolderTree::Failure::ServerRoot) {
        qCDebug(lcImport) << "服务器路径错误:" << making.serverRoot;
        return Refusal::ServerRoot;
    }
    if (failure != OrderFolderTree::Failure::None)
        return Refusal::BackupRoot;
    // The test must match the one in describeFolders(): it decides whether the tree just made or
    // the known pair becomes the job's folders.
    const bool hasFolders = !job->knownServer.isEmpty() || !job->knownBackup.isEmpty();
    job->folders = hasFolders ? OrderFolderTree(job->knownServer, job->knownBackup) : made;
    prep->foldersMade = !hasFolders;
    return job->folders.serverFolder().isEmpty() ? Refusal::FoldersNotMade : Refusal::None;
}

// The N8 target root is "<store's N8 share>\选版服务器": a usable root in a
// usable root, or a share root itself. It is made with its parents.
Refusal describeN8Root(const QString &path, QString *reason)
{
    const QString why = SafePath::subFolderRefusal(path);
    if (!why.isEmpty()) {
        *reason = QStringLiteral("N8路径不可用：%1（%2）").arg(path, why);
        return Refusal::N8Root;
    }
    return Refusal::None;
}

Refusal makeN8Root(const QString &path)
{
    qCDebug(lcImport) << "创建N8目录" << path;
    // Only the disk access uses the normalized path; the job keeps its target path as it was
    // given.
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

ImportJob ImportJob::prepare(const ImportOrder &order, ImportKind type, const Targets &targets,
                             Preparation *outcome)
{
    Preparation prep;
    ImportJob job = describe(order, type, targets, &prep);
    // After a refusal this returns at once, so prep still holds the refusal and reason from
    // describe().
    job.makeFolders(&prep);
    if (outcome)
        *outcome = prep;
    return job;
}

ImportJob ImportJob::describe(const ImportOrder &order, ImportKind type, const Targets &targets,
                              Preparation *outcome)
{
    ImportJob job;
    job.type = type;
    job.targets = targets;
    Preparation prep;
    // Only the N8 fields are filled here; files, names and the folder plan stay at their defaults.
    if (type == ImportKind::N8Dir) {
        job.n8Dir = order.getN8Str1();
        job.n8Parent = order.getN8Str2();
        prep.refusal = describeN8Root(targets.n8Path, &prep.reason);
    } else {
        job.files = order.fileListOfType(type);
        job.names = order.getImportImgNames(job.files, type);
        prep.refusal = describeFolders(order, targets, &job, &prep);
    }
    job.foldersPending = prep.refusal == Refusal::None;
    if (outcome)
        *outcome = prep;
    return job;
}

void ImportJob::makeFolders(Preparation *outcome)
{
    if (!foldersPending)
        return;
    // Cleared before the work, so a second call makes nothing and leaves its outcome untouched,
    // even when the first one failed.
    foldersPending = false;
    outcome->refusal = type == ImportKind::N8Dir ? makeN8Root(targets.n8Path) : makeOrderFolders(this, outcome);
    // makeOrderFolders() may have set the folders before it refused, so they are emptied here and
    // shareFolder() falls back to the root.
    if (outcome->refusal != Refusal::None)
        folders = OrderFolderTree();
}

QString ImportJob::shareFolder() const
{
    if (type == ImportKind::N8Dir)
        return targets.n8Path;
    // Before makeFolders() has run the folders are empty even for an order with known ones, so the
    // answer is then picRoot, as passed in and untrimmed.
    const QString server = folders.serverFolder();
    return server.isEmpty() ? targets.picRoot : server;
}
