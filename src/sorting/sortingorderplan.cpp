#include "sortingorderplan.h"

#include "fileoperation.h"
#include "imagedata.h"
#include "pathutil.h"
#include "sortingnames.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Visible files and sub-folders sorted by name without regard to case; a
// missing folder gives none. Some tools' lists have always held "." and
// ".." too: they count, but their copies fail (a folder is no file).
QStringList entriesOf(const QString &folder, bool withDots)
{
    if (folder.isEmpty())
        return {};
    QDir::Filters filters = QDir::AllEntries;
    if (!withDots)
        filters |= QDir::NoDotAndDotDot;
    const QString existing = PathUtil::findExisting(folder);
    if (existing.isEmpty())
        return {};
    return QDir(existing).entryList(filters, QDir::Name | QDir::IgnoreCase);
}

// An earlier sort of the order left its sheets or finished-photo copies in
// the order folder (a folder merely made there is none).
bool sortedInto(const SortingOrderPlan::Input &in)
{
    for (const QString &sheet : in.earlierSheets) {
        if (QFileInfo(sheet).isFile())
            return true;
    }
    const QString finished = in.finishedOutput.isEmpty() ? QString() : PathUtil::findExisting(in.finishedOutput);
    return !finished.isEmpty() && !QDir(finished).entryList(QDir::Files).isEmpty();
}

} // namespace

bool SortingOrderPlan::hasFinishedPhoto(const QString &name) const
{
    return SortingNames::isSafePhotoName(name) && m_finishedFiles.contains(name.toCaseFolded());
}

SortingOrderPlan SortingOrderPlan::make(const Input &in)
{
    SortingOrderPlan plan;
    // Moved on to the folder each step touches next (an empty one is none).
    ShareWatch::Call call(in.watch, in.orderFolder);
    const auto at = [&call](const QString &folder) {
        if (!folder.isEmpty())
            call.waitsOn(folder);
    };
    auto claim = std::make_shared<OrderFolderClaim>(OrderFolderClaim::take(in.orderFolder, in.holder));
    if (!claim->isHeld()) {
        plan.heldBy = claim->holder();
        return plan;
    }
    plan.claim = std::make_shared<OrderFolderHold>(std::move(claim), in.holdEnd);

    // One listing of the finished photos serves the copies, the work sheet
    // and every product's check of its photos.
    at(in.finished);
    const QString finished = PathUtil::findExisting(in.finished);
    if (!finished.isEmpty()) {
        const QDir folder(finished);
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
            plan.m_finishedFiles.insert(name.toCaseFolded());
    }
    plan.fineNames = ImageData::fineNamesIn(in.finished);
    if (in.needsFinishedPhotos && plan.fineNames.isEmpty()) {
        plan.noFinishedPhotos = true;
        return plan;
    }
    plan.finishedEntries = entriesOf(in.finished, in.listsDotEntries);

    at(in.orderFolder);
    const bool earlierOutput = FileOperation::isDirExist(in.orderFolder) && sortedInto(in);
    for (const QString &folder : in.outputFolders) {
        if (!FileOperation::makeDir(folder)) {
            plan.unmadeFolder = folder;
            return plan;
        }
    }
    at(in.rejected);
    plan.rejectedEntries = entriesOf(in.rejected, in.listsDotEntries);
    if (!in.design.isEmpty()) {
        at(in.design);
        const QString design = PathUtil::findExisting(in.design);
        if (!design.isEmpty())
            plan.designImages = QDir(design).entryList(
                    {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png")}, QDir::Files,
                    QDir::Name | QDir::IgnoreCase);
    }
    at(in.marks);
    plan.markEntries = entriesOf(in.marks, in.listsDotEntries);
    if (!in.raw.isEmpty()) {
        at(in.raw);
        QSet<QString> raw;
        const QString existing = PathUtil::findExisting(in.raw);
        if (!existing.isEmpty()) {
            for (const QString &name : QDir(existing).entryList(QDir::Files | QDir::Hidden | QDir::System))
                raw.insert(name);
        }
        plan.rawNames = std::make_shared<const QSet<QString>>(std::move(raw));
    }
    if (!in.cachedThumbnails.isEmpty()) {
        at(in.cachedThumbnails);
        plan.cachedThumbnails.listed = true;
        const QString existing = PathUtil::findExisting(in.cachedThumbnails);
        plan.cachedThumbnails.folderExists = !existing.isEmpty();
        if (!existing.isEmpty()) {
            for (const QString &name : QDir(existing).entryList(QDir::Files | QDir::Hidden | QDir::System))
                plan.cachedThumbnails.files.insert(name);
        }
    }
    at(in.orderFolder);
    if (!in.earlierBarcode.isEmpty())
        FileOperation::hideFile(in.earlierBarcode);

    ProductFolders folders(in.orderFolder, in.factoryLevel);
    for (int i = 0; i < in.products.size(); ++i)
        plan.productFolders << folders.make(in.products.at(i), i);
    plan.claim->setMadeFolders(folders.made());
    plan.earlierProductFolders = folders.earlier();
    plan.sortedBefore = earlierOutput || !plan.earlierProductFolders.isEmpty();
    return plan;
}
