// What a batch import run counts and checks: the files of a type in an
// order's folders, and the orders before a run starts (write access to the
// roots, the picks, the finished-photo folders).

#include "importrun.h"

#include "fileoperation.h"
#include "importcounts.h"
#include "importlog.h"
#include "importordermodel.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "safepath.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

// --- Counters (each a call on the share) ------------------------------------------

int ImportRun::countJpgFiles(const QString &dir)
{
    return ImportCounts::jpgFiles(dir);
}

int ImportRun::countVideoFiles(const QString &dir)
{
    return ImportCounts::videoFiles(dir);
}

void ImportRun::countServerFiles(ImportOrderModel *order, ImportTypeEnum importType)
{
    const int count = ImportCounts::selected(order->getCurOrderPath(), importType);
    if (count >= 0)
        order->setSelectedCountOfType(importType, quint16(count));
}

// --- Checks --------------------------------------------------------------------------

// Proves that a folder can be written below the server root. The test folder
// has a name no one else uses, is made as one level and is removed only when
// this test made it, so nothing that was there before is ever touched.
bool ImportRun::writeTestRoot(const QString &root)
{
    const QString path = PathUtil::normalize(PathUtil::withSeparator(root)) + QStringLiteral("Vantor-write-test-")
                         + QUuid::createUuid().toString(QUuid::WithoutBraces);
    qCDebug(lcImport) << "delPath==" << path;
    if (QFileInfo::exists(path))
        return true;  // cannot happen with a fresh id; never touch what exists
    if (!QDir().mkdir(path))
        return false;
    QDir().rmdir(path);
    return true;
}

// What the run can refuse without a look at the share: the picks.
ImportRun::StartCheck ImportRun::checkPicks(const QList<ImportOrderModel *> &orders) const
{
    StartCheck result;
    if (orders.isEmpty()) {
        result.refusal = Refusal::NothingToImport;
        return result;
    }
    int open = 0;
    for (ImportOrderModel *order : orders) {
        if (isVideoImport(m_importType) && order->fileListOfType(m_importType).isEmpty())
            result.refusal = Refusal::NoVideosPicked;
        else if (m_importType == ImportN8Dir && order->getN8Str1().isEmpty())
            result.refusal = Refusal::NoN8FolderPicked;
        else if (m_importType <= ImportDesign && order->fileListOfType(m_importType).isEmpty())
            result.refusal = Refusal::NoPhotosPicked;
        if (result.refusal != Refusal::None)
            return result;
        qCDebug(lcImport) << "orderMdl is:" << order->getOrderFolderName();
        qCDebug(lcImport) << "orderMdl isImported:" << order->isImportedOfType(m_importType);
        if (isOpen(order))
            ++open;
    }
    if (open == 0)
        result.refusal = Refusal::NothingToImport;
    return result;
}

// The server roots can be written, and the orders' known folders have their
// "成品/" (each list has one entry per order, in the run's order).
ImportRun::StartCheck ImportRun::checkFolders(const QStringList &roots, const QStringList &orderFolders,
                                              const QStringList &names, ImportTypeEnum importType)
{
    StartCheck result;
    QStringList tested;
    for (const QString &root : roots) {
        // An unusable root is refused when its order starts; it is not
        // written to. Each root is tested once.
        if (!SafePath::isUsableRoot(root) || tested.contains(root))
            continue;
        tested << root;
        if (QDir(PathUtil::normalize(root)).exists() && !writeTestRoot(root)) {
            result.refusal = Refusal::NoWriteAccess;
            return result;
        }
    }
    if (importType == ImportN8Dir)
        return result;
    for (int i = 0; i < orderFolders.size(); ++i) {
        // A folder that is not usable is refused with its reason when its order starts.
        const QString &path = orderFolders.at(i);
        if (!path.isEmpty() && SafePath::isUsableRoot(path)
            && !FileOperation::isDirExist(PathUtil::withSeparator(path) + OrderFolderTree::finished))
            result.orders << names.at(i);
    }
    if (!result.orders.isEmpty())
        result.refusal = Refusal::FinishedFolderMissing;
    return result;
}
