#include "singleimportphotoworker.h"

#include "imagetimefile.h"
#include "safepath.h"
#include "shottimescan.h"
#include "singleimportkind.h"
#include "singleimportlog.h"

#include <QFileInfo>

SingleImportPhotoWorker::SingleImportPhotoWorker(QString source, QString name, std::shared_ptr<PhotoStore> store,
                                                 Answer answer)
    : m_source(std::move(source)), m_name(std::move(name)), m_store(std::move(store)), m_answer(std::move(answer)),
      m_watch(m_answer.piece().watch())
{
    setAutoDelete(true);
}

SingleImportPhotoWorker::~SingleImportPhotoWorker() = default;

PhotoStore::Options SingleImportPhotoWorker::storeOptions(const QString &orderPath, const QString &orderBakPath,
                                                          ImportKind kind)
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

void SingleImportPhotoWorker::run()
{
    QString record;
    SingleImportOutcomes::Photo photo;
    if (m_answer.piece().stopToken().isStopped()) {
        // The run was stopped before this photo's turn: it ends unstored,
        // and the run learns so, to come to its end.
        photo = {m_source, m_name, SingleImportOutcomes::Failure::Stopped};
    } else {
        const QString server = m_store->options().tree.serverFolder();
        ShareWatch::Call call(m_watch, server);
        photo = store(&record, call.copying(QFileInfo(m_source).path(), server));
    }
    m_answer(record, photo);
}

SingleImportOutcomes::Photo SingleImportPhotoWorker::store(QString *record, const Platform::CopySteps &steps) const
{
    const ImportKind kind = m_store->options().kind;
    SingleImportOutcomes::Photo photo{m_source, m_name, SingleImportOutcomes::Failure::NotSaved};
    if (!SingleImportKind::of(kind).isValid())
        return photo;
    // Only photos carry a shooting time for the RAW download.
    QString time;
    if (kind == ImportKind::Photos) {
        steps(Platform::CopySide::Source);
        ShotTimeScan::importScan(m_source, time);
    }
    // The name is made from the order number the back end gave: one that is
    // not a plain file name is refused, and not recorded either.
    const QString refusal = SafePath::nameRefusal(m_name);
    const PhotoStore::Result stored = refusal.isEmpty() ? m_store->store(m_source, m_name, steps) : PhotoStore::Result();
    photo.alreadyThere = stored.status == PhotoStore::Status::AlreadyStored;
    if (stored.stored() || photo.alreadyThere) {
        photo.name = stored.name;
        photo.failure = SingleImportOutcomes::Failure::None;
    } else if (!refusal.isEmpty()) {
        photo.failure = SingleImportOutcomes::Failure::NameRefused;
        photo.detail = refusal;
    } else {
        photo = SingleImportOutcomes::reasonFor(photo, stored, m_store->options().tree, kind);
        qCDebug(lcSingleImport) << "空照片：" << m_store->options().tree.serverFolder() << m_source << stored.error
                                << SingleImportOutcomes::failureText(photo);
    }
    // The record names the photo as stored: a different photo under the
    // wanted name keeps it, and this one is numbered; a photo the order holds
    // already is named as it is there. One that could not be stored is
    // recorded under the name it was given.
    if (kind == ImportKind::Photos && refusal.isEmpty())
        *record = ImageTimeFile::record(photo.name, time);
    return photo;
}
