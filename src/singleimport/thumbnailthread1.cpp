#include "thumbnailthread1.h"

#include "fileoperation.h"
#include "imageoperation.h"
#include "imagetimefile.h"
#include "safepath.h"
#include "shottimescan.h"
#include "singleimportkind.h"
#include "singleimportlog.h"
#include "singleimportoutcomes.h"

#include <QImageReader>
#include <QPixmap>

ThumbnailThread1::ThumbnailThread1(QString srcPath, QString newName, QString orderPath, QString orderBakPath,
                                   RelayTo<SingleImportWorkerReceiver> window, int size)
    : orderPath(std::move(orderPath))
    , orderBakPath(std::move(orderBakPath))
    , newName(std::move(newName))
    , srcPath(std::move(srcPath))
    , window(std::move(window))
    , size(size)
    , mode(Import)
{
    setAutoDelete(true);
}

ThumbnailThread1::ThumbnailThread1(QString iconPath, int index, RelayTo<SingleImportWorkerReceiver> window, int size)
    : iconPath(std::move(iconPath)), index(index), window(std::move(window)), size(size), mode(Icon)
{
    setAutoDelete(true);
}

ThumbnailThread1::ThumbnailThread1(QString checkPath, RelayTo<SingleImportWorkerReceiver> window)
    : window(std::move(window)), mode(Check), checkPath(std::move(checkPath))
{
    setAutoDelete(true);
}

ThumbnailThread1::~ThumbnailThread1() = default;

void ThumbnailThread1::run()
{
    switch (mode) {
    case Import:
        importImage();
        break;
    case Icon:
        loadThumbIcon();
        break;
    case Check:
        checkPathExist();
        break;
    default:
        break;
    }
}

bool ThumbnailThread1::getPicShotTime(QString path, QString &time)
{
    return ShotTimeScan::importScan(path, time);
}

bool ThumbnailThread1::mayReport() const
{
    return window.isOpen();
}

PhotoStore::Options ThumbnailThread1::storeOptions(const QString &orderPath, const QString &orderBakPath, ImportKind kind)
{
    PhotoStore::Options options;
    options.tree = OrderFolderTree(orderPath, orderBakPath);
    options.kind = kind;
    options.freeSpaceRoot = orderPath;
    options.parallelEncodes = false;  // the pool keeps every core busy already
    // A photo the order holds already, picked again or twice, is not stored again.
    options.storedOnce = true;
    // Finished photos and design images keep their picked names and are
    // never numbered: a different file of the name stays unless the user
    // agreed that it goes (the window fills mayReplace).
    options.keepsEarlierFiles = true;
    return options;
}

void ThumbnailThread1::importImage()
{
    if (orderPath.isEmpty() || orderBakPath.isEmpty() || srcPath.isEmpty())
        return;
    if (m_stopped && *m_stopped) {
        // The run was stopped before this photo's turn: it ends unstored,
        // and the run learns so, to come to its end.
        if (mayReport())
            window.call(&SingleImportWorkerReceiver::onImportOutcome, QString(), srcPath, newName,
                        QStringLiteral("未导入：导片已停止"), false);
        return;
    }
    const SingleImportKind kind = SingleImportKind::of(m_kind);
    QString record;
    QString storedName = newName;
    QString failure = QStringLiteral("未能保存");
    bool alreadyThere = false;
    if (kind.isValid()) {
        // Only photos carry a shooting time for the RAW download.
        QString time;
        if (kind.kind == ImportKind::Photos)
            getPicShotTime(srcPath, time);
        std::shared_ptr<PhotoStore> store = m_store;
        if (!store) {
            PhotoStore::Options options = storeOptions(orderPath, orderBakPath, kind.kind);
            options.parallelEncodes = true;  // one photo alone
            store = std::make_shared<PhotoStore>(options);
        }
        // The name is made from the order number the back end gave: one that
        // is not a plain file name is refused, and not recorded either.
        const QString refusal = SafePath::nameRefusal(newName);
        const PhotoStore::Result stored =
            refusal.isEmpty() ? store->store(srcPath, newName) : PhotoStore::Result();
        alreadyThere = stored.status == PhotoStore::Status::AlreadyStored;
        if (stored.stored() || alreadyThere) {
            storedName = stored.name;
            failure.clear();
        } else if (!refusal.isEmpty()) {
            failure = QStringLiteral("照片名不可用：") + refusal;
        } else {
            failure = SingleImportOutcomes::reasonFor(stored, store->options().tree, kind.kind, srcPath);
            qCDebug(lcSingleImport) << "空照片：" << orderPath << srcPath << stored.error << failure;
        }
        // The record names the photo as stored: a different photo under the
        // wanted name keeps it, and this one is numbered; a photo the order
        // holds already is named as it is there. One that could not be stored
        // is recorded under the name it was given.
        if (kind.kind == ImportKind::Photos && refusal.isEmpty())
            record = ImageTimeFile::record(storedName, time);
    }
    // Every photo reports, stored or not, so the window's run comes to its
    // end; a window that takes the outcome learns what became of the photo.
    if (!mayReport())
        return;
    window.call(&SingleImportWorkerReceiver::onImportOutcome, record, srcPath, storedName, failure, alreadyThere);
}

void ThumbnailThread1::loadThumbIcon()
{
    if (!mayReport())
        return;  // nobody waits for this icon any more
    // The small thumbnail of a photo is read first: a fraction of the bytes.
    QImage image;
    for (const QString &path : {m_smallIconPath, iconPath}) {
        if (path.isEmpty())
            continue;
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        const QSize stored = reader.size();
        const QSize fit = stored.scaled(size, size, Qt::KeepAspectRatio);
        if (stored.isValid() && !fit.isEmpty())
            reader.setScaledSize(fit);
        image = reader.read();
        if (!image.isNull())
            break;
    }
    if (!image.isNull() && (image.width() != size && image.height() != size))
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPixmap icon = QPixmap::fromImage(ImageOperation::getSquareImage(image));
    if (mayReport())
        window.call(&SingleImportWorkerReceiver::updateThumbIcon, index, icon);
}

void ThumbnailThread1::checkPathExist()
{
    const bool exists = FileOperation::isDirExist(checkPath);
    if (mayReport())
        window.call(&SingleImportWorkerReceiver::onIsPathExist, exists);
}
