// What a batch import run counts and checks: the files of a type in an
// order's folders, and the orders before a run starts (write access to the
// roots, the picks, the finished-photo folders).

#include "importrun.h"

#include "fileoperation.h"
#include "importlog.h"
#include "importordermodel.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "safepath.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {

const QStringList kVideoFilters = {QStringLiteral("*.mp4"), QStringLiteral("*.avi"), QStringLiteral("*.m4v"),
                                   QStringLiteral("*.wmv")};

int countEntries(const QString &dir, const QStringList &filters)
{
    QDir folder(PathUtil::normalize(dir));
    if (!folder.exists())
        return 0;
    return folder.entryList(filters, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted).size();
}

} // namespace

// --- Counters ----------------------------------------------------------------------

int ImportRun::countJpgFiles(const QString &dir)
{
    return countEntries(dir, {QStringLiteral("*.jpg"), QStringLiteral("*.JPG")});
}

int ImportRun::countVideoFiles(const QString &dir)
{
    return countEntries(dir, kVideoFilters);
}

void ImportRun::countServerFiles(ImportOrderModel *order, int importType)
{
    const QString path = PathUtil::withSeparator(order->getCurOrderPath());
    if (path.isEmpty())
        return;
    if (isVideoImport(importType)) {
        const QString folder = path + OrderFolderTree::foldersOf(importType).store;
        if (QDir(PathUtil::normalize(folder)).exists())
            order->setSelectedCountOfType(importType, quint16(countVideoFiles(folder)));
        return;
    }
    // An image type counts its folder once the tree has its thumbnail folder.
    const OrderFolderTree::KindFolders folders =
        OrderFolderTree::foldersOf(importType <= ImportDesign ? importType : ImportPhoto);
    if (!QDir(PathUtil::normalize(path + folders.thumb1000)).exists())
        return;
    const int count = countEntries(path + folders.store,
                                   {QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.jpeg")});
    if (importType <= ImportDesign)
        order->setSelectedCountOfType(importType, quint16(count));
}

int ImportRun::serverCount(ImportOrderModel *order) const
{
    const QString folder = PathUtil::withSeparator(order->getCurOrderPath());
    if (folder.isEmpty() || m_importType > ImportFineVideo)
        return 0;
    const QString store = folder + OrderFolderTree::foldersOf(m_importType).store;
    return isVideoImport(m_importType) ? countVideoFiles(store) : countJpgFiles(store);
}

// Photos have their backup copies in "照片/"; finished photos are counted in
// the backup's "成品/" as the back end expects, though nothing is written there.
int ImportRun::backupCount(ImportOrderModel *order) const
{
    const QString folder = PathUtil::withSeparator(order->getCurOrderBakPath());
    if (folder.isEmpty() || (m_importType != ImportPhoto && m_importType != ImportFine))
        return 0;
    return countJpgFiles(folder + OrderFolderTree::foldersOf(m_importType).store);
}

// --- Checks --------------------------------------------------------------------------

// Proves that a folder can be written below the server root. The test folder
// has a name no one else uses, is made as one level and is removed only when
// this test made it, so nothing that was there before is ever touched.
bool ImportRun::writeTestRoot(const QString &root) const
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

ImportRun::StartCheck ImportRun::check(const QList<ImportOrderModel *> &orders) const
{
    StartCheck result;
    if (orders.isEmpty()) {
        result.refusal = Refusal::NothingToImport;
        return result;
    }
    int open = 0;
    for (ImportOrderModel *order : orders) {
        const QString root = order->getPicRoot();
        // An unusable root is refused when its order starts; it is not written to.
        if (SafePath::isUsableRoot(root) && QDir(PathUtil::normalize(root)).exists() && !writeTestRoot(root)) {
            result.refusal = Refusal::NoWriteAccess;
            return result;
        }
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
    if (open == 0) {
        result.refusal = Refusal::NothingToImport;
        return result;
    }
    if (m_importType != ImportN8Dir) {
        for (ImportOrderModel *order : orders) {
            // A folder that is not usable is refused with its reason when its order starts.
            const QString path = order->getCurOrderPath();
            if (!path.isEmpty() && SafePath::isUsableRoot(path)
                && !FileOperation::isDirExist(PathUtil::withSeparator(path) + OrderFolderTree::finished))
                result.orders << order->getOrderFolderName();
        }
        if (!result.orders.isEmpty())
            result.refusal = Refusal::FinishedFolderMissing;
    }
    return result;
}

