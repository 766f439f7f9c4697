#include "importorderinwork.h"

#include "importorderthread.h"
#include "importowedreport.h"
#include "pathutil.h"
#include "safepath.h"
#include "shopcontext.h"

#include <QMutexLocker>

#include <algorithm>

ImportOrderInWork::ImportOrderInWork(const ImportOrder &order, ImportKind importType,
                                     const ShopContext &shop, const QString &userId)
{
    const ImportOrder::Unrecorded earlier = order.unrecordedOfType(importType);
    if (earlier.pending) {
        // The back end has no record of the type's last import either: the
        // finish report counts the files of both.
        m_earlierVideos = earlier.storedVideos;
        m_owedEarlier = earlier.owed;
    }
    if (importType != ImportKind::N8Dir)
        m_owedNow = std::make_shared<OwedReport>(ImportOwedReport::header(order, importType, shop, userId));
    // The order folder is composed as root + month folder, so a root without
    // its trailing separator would put the tree beside the root. Blanks
    // around a root are no part of it, on either root.
    auto root = [](const QString &text) {
        const QString path = text.trimmed();
        return SafePath::isUsableRoot(path) ? PathUtil::withSeparator(path) : QString();
    };
    m_targets.picRoot = root(order.getPicRoot());
    m_targets.bakPicRoot = root(order.getBakPicRoot());
    m_targets.n8Path = order.getN8ServerPath();
    m_targets.yptbcp = shop.yptbcp;
}

void ImportOrderInWork::handOver(const ImportJob &job, ImportOrderThread *thread)
{
    m_files = job.files;
    // Runs on the thread that places the file, with the thread as context:
    // it touches nothing but the shared record.
    QObject::connect(
        thread, &ImportOrderThread::fileStoredSigl, thread,
        [record = m_record](const QString &picPath, const QString &storedName) {
            QMutexLocker lock(&record->mutex);
            record->stored.append({picPath, storedName});
            ++record->count;
        },
        Qt::DirectConnection);
}

int ImportOrderInWork::placed() const
{
    return m_owedNow ? qMax(stored(), m_owedNow->photoCount()) : stored();
}

// Files are placed in the order the workers finish them; the reports list
// them in the order they were picked.
QStringList ImportOrderInWork::storedNamesInPickOrder(Stored which) const
{
    QList<QPair<QString, QString>> stored;
    {
        QMutexLocker lock(&m_record->mutex);
        stored = m_record->stored;
    }
    QStringList names;
    for (const QString &picked : m_files) {
        auto it = std::find_if(stored.begin(), stored.end(),
                               [&picked](const QPair<QString, QString> &s) { return s.first == picked; });
        if (it == stored.end()) {
            if (which == Stored::All)
                return {};
            continue;
        }
        names << it->second;
        stored.erase(it);
    }
    return names;
}

ImportOrder::Unrecorded ImportOrderInWork::basis() const
{
    ImportOrder::Unrecorded basis;
    basis.owed = m_owedEarlier;
    if (m_owedNow)
        basis.owed << m_owedNow;
    return basis;
}

ImportOrder::Unrecorded ImportOrderInWork::finishBasis(ImportKind importType) const
{
    ImportOrder::Unrecorded basis = this->basis();
    if (ImportKinds::isVideo(importType)) {
        QStringList videos = storedNamesInPickOrder(Stored::All);
        if (videos.isEmpty())
            videos = m_files;
        basis.storedVideos = m_earlierVideos + videos;
        basis.storedVideos.removeDuplicates();
    }
    return basis;
}
