// The thumbnails a stored photo lacks, written after the fact: a commit
// places the photo before its thumbnails, so a run stopped or a share that
// failed between the two leaves a photo the order counts and no view shows.

#include "photostore.h"

#include "emptyleftovers.h"
#include "imageoperation.h"
#include "pathutil.h"
#include "photothumbnails.h"
#include "safepath.h"
#include "serviceslog.h"
#include "storefoldernames.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

// The photos of this process that could not be decoded, as path, size and
// time: one stays without its 200-pixel thumbnail for good, and each batch
// import's end and each showing of its order would read it again for
// nothing. A photo written anew is tried again.
QMutex undecodableMutex;
QSet<QString> &undecodable()
{
    static auto *const photos = new QSet<QString>;
    return *photos;
}

QString versionKey(const QString &photo, qint64 size, const QDateTime &time)
{
    return photo + QLatin1Char('\n') + QString::number(size) + QLatin1Char('\n')
           + QString::number(time.toMSecsSinceEpoch());
}

} // namespace

QStringList PhotoStore::writeMissingThumbnails(const std::function<bool()> &keepGoing)
{
    QStringList failed;
    if (!m_folders.hasThumbnails() || m_options.tree.serverFolder().isEmpty())
        return failed;
    const QString storeFolder = m_options.tree.serverPath(m_folders.store);
    const QStringList thumbs = thumbFolders();
    // A thumbnail folder an older tree lacks (no "thumbnail2250/") is none a
    // photo lacks its thumbnail in: nothing is written there, and a photo
    // with the others is not read for it.
    QList<int> present;
    for (int i = 0; i < thumbs.size(); ++i) {
        if (m_names->isThere(thumbs.at(i)))
            present << i;
    }
    const QStringList filters = OrderFolderTree::photoNameFilters();
    QStringList names = EmptyLeftovers::without(storeFolder, PathUtil::entryNames(storeFolder));
    names.sort(Qt::CaseInsensitive);
    int completed = 0;
    for (const QString &name : qAsConst(names)) {
        // A name of the share's listing becomes a path only as one file of
        // the folder (not a device Windows would read instead).
        if (isTemporaryName(name) || !SafePath::isPlainName(name) || !QDir::match(filters, name))
            continue;
        // One listing per thumbnail folder, the first time it is asked.
        QList<int> lacking;
        for (int i : qAsConst(present)) {
            if (m_names->find(thumbs.at(i), name).isEmpty())
                lacking << i;
        }
        if (lacking.isEmpty())
            continue;
        if (keepGoing && !keepGoing())
            break;
        QStringList temps{QString(), QString(), QString()};
        for (int i : qAsConst(lacking))
            temps[i] = tempIn(thumbs.at(i));
        if (completeThumbnails(name, temps))
            ++completed;
        else
            failed << name;
        for (QString &temp : temps)
            dropTemp(temp);
    }
    if (completed > 0 || !failed.isEmpty())
        qCDebug(lcServices) << "missing thumbnails written for" << completed << "photos in" << storeFolder
                            << "not for" << failed;
    return failed;
}

bool PhotoStore::completeThumbnails(const QString &name, QStringList &temps)
{
    const QString photo = m_options.tree.serverPath(m_folders.store) + name;
    const QFileInfo before(photo);
    if (!before.isFile())
        return false;
    const qint64 size = before.size();
    // An empty file under a photo's name is none (a placement cut short
    // left it): no thumbnails to make, and none lacking.
    if (size == 0)
        return true;
    const QDateTime time = before.lastModified();
    const QString version = versionKey(photo, size, time);
    {
        QMutexLocker lock(&undecodableMutex);
        if (undecodable().contains(version))
            return false;
    }
    // The stored photo is upright unless it could not be turned: then its
    // tag still says how.
    const QImage picture = PhotoThumbnails::decodeFor2250(photo, ImageOperation::getDirection(photo));
    if (picture.isNull()) {
        qCDebug(lcServices) << "no thumbnails from a picture that cannot be decoded:" << photo;
        QMutexLocker lock(&undecodableMutex);
        undecodable().insert(version);
        return false;
    }
    bool ok = true;
    const PhotoThumbnails::Written written =
        PhotoThumbnails::writeThumbnails(picture, temps.at(0), temps.at(1), temps.at(2), m_options.parallelEncodes);
    // Those written are placed all the same (a thumbnail folder an older tree
    // lacks costs only its own thumbnail); one not whole is not placed.
    for (int i = 0; i < 3; ++i) {
        if (!written[i]) {
            ok = false;
            dropTemp(temps[i]);
        }
    }
    // A photo written while it was read (another program saving it) gets its
    // thumbnails from what it is once it is whole.
    const QFileInfo after(photo);
    if (after.size() != size || after.lastModified() != time) {
        qCDebug(lcServices) << "changed while its thumbnails were made, left for later:" << photo;
        return false;
    }
    const QStringList thumbs = thumbFolders();
    for (int i = 0; i < temps.size(); ++i) {
        if (temps.at(i).isEmpty())
            continue;
        QString at;
        PlacedFiles placed;
        // A thumbnail that took the name meanwhile (the photo's own commit,
        // another computer) stays: it is made from this photo too.
        const Placing placing = place(temps[i], thumbs.at(i), name, Compared(), &at, &placed);
        if (placing == Placing::Placed)
            releaseTemp(temps[i]);
        else if (placing == Placing::Failed)
            ok = false;
    }
    return ok;
}
