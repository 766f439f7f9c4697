// How OwedReport objects hold their records: in the process and between
// programs.

#include "owedreportholding.h"

#include "filelock.h"
#include "owedreport.h"
#include "serviceslog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>

namespace {

const QString kClaimSuffix = QStringLiteral(".lock");

QMutex heldMutex;
QSet<QString> &heldFiles()
{
    static QSet<QString> files;
    return files;
}

// The objects alive. A report holds it while it reads them, so an object
// that goes meanwhile waits in its destructor, whole until then.
QMutex aliveMutex;
QSet<OwedReport *> &aliveRecords()
{
    static QSet<OwedReport *> records;
    return records;
}

} // namespace

namespace OwedReportHolding {

bool hold(const QString &file)
{
    QMutexLocker lock(&heldMutex);
    if (heldFiles().contains(file))
        return false;
    heldFiles().insert(file);
    return true;
}

void letGo(const QString &file)
{
    QMutexLocker lock(&heldMutex);
    heldFiles().remove(file);
}

void enter(OwedReport *record)
{
    QMutexLocker lock(&aliveMutex);
    aliveRecords().insert(record);
}

void leave(OwedReport *record)
{
    QMutexLocker lock(&aliveMutex);
    aliveRecords().remove(record);
}

void forEachAlive(const std::function<void(OwedReport *record)> &call)
{
    QMutexLocker lock(&aliveMutex);
    for (OwedReport *record : qAsConst(aliveRecords()))
        call(record);
}

bool isHeld(const QString &file)
{
    QMutexLocker lock(&heldMutex);
    return heldFiles().contains(file);
}

std::unique_ptr<FileLock> claim(const QString &file)
{
    // Held for as long as its holder lives: a program waits on a hung share
    // for as long as it hangs, holding its record.
    return FileLock::tryLock(file + kClaimSuffix);
}

std::unique_ptr<FileLock> take(const QString &file)
{
    if (!hold(file))
        return nullptr;
    std::unique_ptr<FileLock> claimed = claim(file);
    // Its holder may have removed it before letting go of it.
    if (claimed && !QFileInfo::exists(file))
        claimed.reset();
    if (!claimed)
        letGo(file);
    return claimed;
}

void sweepClaims(const QDir &folder, const QString &suffix)
{
    for (const QString &mark : {kClaimSuffix, QStringLiteral(".named")}) {
        for (const QString &name : folder.entryList({QStringLiteral("*") + suffix + mark}, QDir::Files)) {
            const QString record = folder.filePath(name.left(name.size() - mark.size()));
            if (QFileInfo::exists(record) || !hold(record))
                continue;
            if (mark == kClaimSuffix) {
                // Taken only once its holder has let go.
                if (const std::unique_ptr<FileLock> left = claim(record))
                    left->remove();
            } else if (!QFile::remove(folder.filePath(name))) {
                // Left, it only keeps the next sign-in quiet about a record
                // that is gone; the next sweep tries again.
                qCWarning(lcServices) << "could not remove the mark of a record that is gone:" << folder.filePath(name);
            }
            letGo(record);
        }
    }
}

} // namespace OwedReportHolding

// --- The claim of a new record ------------------------------------------------------

void OwedReport::claim()
{
    m_claim = OwedReportHolding::claim(m_file);
    if (!m_claim)
        qCWarning(lcServices) << "the record of a count owed cannot be claimed for this program:" << m_file;
}

int OwedReport::photoCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_placed.size();
}

int OwedReport::photoCount(const QList<std::shared_ptr<OwedReport>> &records)
{
    int photos = 0;
    for (const std::shared_ptr<OwedReport> &record : records)
        photos += record->photoCount();
    return photos;
}

