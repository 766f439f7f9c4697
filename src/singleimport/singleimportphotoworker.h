#ifndef SINGLEIMPORTPHOTOWORKER_H
#define SINGLEIMPORTPHOTOWORKER_H

#include "jobwork.h"
#include "photostore.h"
#include "sharewatch.h"
#include "singleimportoutcomes.h"

#include <QRunnable>
#include <QString>

#include <functional>
#include <memory>

// Stores one photo of a single-order import run into the order folder, on
// the run's pool, through the run's photo store: upright on the server with
// its three thumbnails, as shot on the backup for photos; never in place of
// a different photo the user did not agree to replace, and not at all when
// the kind's folder holds its bytes already. Its shooting time becomes an
// "ImageTime.txt" record (photos only). What the run owes the back end has
// the photo before it takes its name (the store's Options::claiming).
//
// Every worker answers its run (a piece of the run's work that a stop lets
// finish), stored or not, so that the run learns the photo ended: a worker
// whose turn comes after the run was stopped stores nothing. The store runs
// inside a call of the run's share watch, so a share that stops answering is
// named (a long copy that goes on is not: each piece moves the call on). The
// pool deletes the worker after run().
class SingleImportPhotoWorker : public QRunnable
{
public:
    // What the run learns of its photo, on its thread: it is stored under
    // photo.name (failure None) or why not, or found in the order already
    // (photo.alreadyThere, under photo.name), in which case nothing was
    // stored; `record` is its shooting-time record for "ImageTime.txt" (""
    // for none).
    using Answer = JobAnswer<QString, SingleImportOutcomes::Photo>;

    // `source` stored as `name` by `store`; the outcome goes to `answer`.
    SingleImportPhotoWorker(QString source, QString name, std::shared_ptr<PhotoStore> store, Answer answer);
    ~SingleImportPhotoWorker() override;

    void run() override;

    // How the single-order import stores: each photo once, and no earlier
    // file of a name is replaced but those the user agreed to.
    static PhotoStore::Options storeOptions(const QString &orderPath, const QString &orderBakPath, ImportKind kind);

    // The watch its store is a call of: the run's (the answer's piece's),
    // unless another is set.
    void setWatch(std::shared_ptr<ShareWatch> watch) { m_watch = std::move(watch); }

private:
    // Stores the photo; its record goes to `record`. `steps` are told as the
    // store moves on, with the side it waits on (PhotoStore::stage()).
    SingleImportOutcomes::Photo store(QString *record, const Platform::CopySteps &steps) const;

    const QString m_source;
    const QString m_name;
    const std::shared_ptr<PhotoStore> m_store;
    const Answer m_answer;
    std::shared_ptr<ShareWatch> m_watch;
};

#endif // SINGLEIMPORTPHOTOWORKER_H
