// How OwedReport objects hold their records: in the process, between
// programs, and against a reset of their order (voidOrder, Flight).

#include "owedreportholding.h"

#include "owedreport.h"
#include "serviceslog.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutexLocker>
#include <QSet>

#include <atomic>

namespace {

const QString kClaimSuffix = QStringLiteral(".lock");

QMutex heldMutex;
QSet<QString> &heldFiles()
{
    static QSet<QString> files;
    return files;
}

// The objects alive. A reset holds it while it voids them, so an object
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

std::unique_ptr<QLockFile> claim(const QString &file)
{
    auto lock = std::make_unique<QLockFile>(file + kClaimSuffix);
    // Never taken for left by its age: a program waits on a hung share for
    // as long as it hangs, holding its record.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

std::unique_ptr<QLockFile> take(const QString &file)
{
    if (!hold(file))
        return nullptr;
    std::unique_ptr<QLockFile> claimed = claim(file);
    // Its holder may have removed it before letting go of it.
    if (claimed && !QFileInfo::exists(file))
        claimed.reset();
    if (!claimed)
        letGo(file);
    return claimed;
}

void sweepClaims(const QDir &folder, const QString &suffix)
{
    for (const QString &name : folder.entryList({QStringLiteral("*") + suffix + kClaimSuffix}, QDir::Files)) {
        const QString record = folder.filePath(name.left(name.size() - kClaimSuffix.size()));
        if (QFileInfo::exists(record) || !hold(record))
            continue;
        // Taken only when its program has died; unlocking removes it.
        claim(record);
        letGo(record);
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

// --- Resets -------------------------------------------------------------------------

// A reset waiting for the reports that carry voided records: it goes on
// once the last has landed.
struct OwedReport::Wait
{
    std::atomic<int> left{1};
    std::function<void()> answered;
    void settle()
    {
        if (--left == 0)
            answered();
    }
};

bool OwedReport::voided() const
{
    QMutexLocker lock(&m_mutex);
    return m_voided;
}

void OwedReport::voidNow()
{
    QMutexLocker writing(&m_writeMutex);
    removeRecord();
    QMutexLocker lock(&m_mutex);
    m_voided = true;
}

void OwedReport::voidOrder(const QString &shopId, const QString &orderId, ImportKind kind,
                           std::function<void()> answered)
{
    const auto ofTheOrder = [&](const Header &h) {
        return h.shopId == shopId && h.orderId == orderId && h.kind == kind;
    };
    auto wait = std::make_shared<Wait>();
    wait->answered = std::move(answered);
    int voided = 0;
    {
        QMutexLocker alive(&aliveMutex);
        for (OwedReport *record : qAsConst(aliveRecords())) {
            if (!ofTheOrder(record->header()))
                continue;
            ++voided;
            QMutexLocker lock(&record->m_mutex);
            if (record->m_flights > 0) {
                // Its answer decides nothing any more: it goes once it is in.
                record->m_voided = record->m_voidedInFlight = true;
                ++wait->left;
                record->m_waits << wait;
                continue;
            }
            lock.unlock();
            record->voidNow();
        }
    }
    // Those on the disk that no program holds, of every tool.
    for (const std::shared_ptr<OwedReport> &record : owed(shopId, {}, {orderId})) {
        if (ofTheOrder(record->header())) {
            ++voided;
            record->voidNow();
        }
    }
    if (voided > 0)
        qCInfo(lcServices) << "a reset voids the counts owed for" << orderId << "of kind" << ImportKinds::typeId(kind)
                           << ":" << voided << "records," << wait->left - 1 << "of them once their answer is in";
    wait->settle();
}

// --- Reports on their way -----------------------------------------------------------

std::shared_ptr<OwedReport::Flight> OwedReport::takeOff(const QList<std::shared_ptr<OwedReport>> &records)
{
    std::shared_ptr<Flight> flight(new Flight);
    flight->m_records = records;
    for (const std::shared_ptr<OwedReport> &record : records) {
        QMutexLocker lock(&record->m_mutex);
        ++record->m_flights;
        flight->m_owes = flight->m_owes || !record->m_placed.isEmpty();
    }
    return flight;
}

void OwedReport::Flight::land(bool taken)
{
    if (m_landed)
        return;
    m_landed = true;
    QList<std::shared_ptr<Wait>> waits;
    for (const std::shared_ptr<OwedReport> &record : qAsConst(m_records)) {
        bool goes = taken;
        {
            QMutexLocker lock(&record->m_mutex);
            goes = goes || record->m_voidedInFlight;
            if (--record->m_flights == 0) {
                record->m_voidedInFlight = false;
                waits += std::move(record->m_waits);
                record->m_waits.clear();
            }
        }
        if (goes)
            record->drop();
    }
    for (const std::shared_ptr<Wait> &wait : qAsConst(waits))
        wait->settle();
}

OwedReport::Flight::~Flight()
{
    land(false);
}
