// A report of what records owe for an order's kind, from its count to its
// answer, and a reset of the order's kind (OwedReport::Flight, OwedResets).

#include "owedreport.h"

#include "filelock.h"
#include "owedreportfile.h"
#include "owedreportholding.h"
#include "placedphotos.h"
#include "serviceslog.h"

#include <QDir>
#include <QMutexLocker>

#include <algorithm>

using namespace OwedReportFile;

namespace {

// Every record of `order` in the state folder that no object of this
// process holds, as read now (those another program holds among them).
QList<Read> othersOnDisk(const OwedOrder &order)
{
    QList<Read> records;
    const QDir dir(OwedReport::folder());
    for (const QString &name : dir.entryList({QStringLiteral("*") + suffix}, QDir::Files)) {
        const QString file = dir.filePath(name);
        if (OwedReportHolding::isHeld(file))
            continue;
        Read record = read(file);
        if (record.ok && record.header.order() == order)
            records << record;
    }
    return records;
}

} // namespace

bool OwedReport::voided() const
{
    QMutexLocker lock(&m_mutex);
    return m_voided;
}

OwedReport::Flight::Flight(const OwedOrder &order, QList<std::shared_ptr<OwedReport>> records)
    : m_order(order), m_records(std::move(records))
{
}

OwedReport::Flight::Flight(const OwedOrder &order) : m_order(order), m_isReset(true) {}

OwedReport::Flight::~Flight()
{
    land(false);
}

OwedReport::Flight::Count OwedReport::Flight::count()
{
    Count count;
    m_version.reset();
    m_listedBase = false;
    m_base.clear();
    const std::optional<OwedResets::Marks> read = OwedResets::read(m_order);
    if (!read) {
        count.unreadable = OwedResets::marksFile(m_order);
        return count;
    }
    OwedResets::Marks marks = *read;
    Header baseHeader;
    if (marks.base) {
        // The first report since a reset that left the folders' photos owed
        // lists them. The photos of the records begun since are counted by
        // their own reports; those of earlier records go with the base.
        int seen = 0;
        readHeader(marks.base->header, &baseHeader, &seen);
        const PlacedPhotos::Listed listed = PlacedPhotos::listing(
            baseHeader.countedFolder, baseHeader.countedBackupFolder, marks.base->filters, baseHeader.roots);
        if (!listed.unreadable.isEmpty()) {
            count.unreadable = listed.unreadable;
            return count;
        }
        QSet<QString> laterServer;
        QSet<QString> laterBackup;
        OwedReportHolding::forEachAlive([&](OwedReport *record) {
            if (record->header().order() == m_order && record->seen() >= marks.base->seq)
                PlacedPhotos::namesIn(record->placed(), &laterServer, &laterBackup);
        });
        for (const Read &record : othersOnDisk(m_order)) {
            if (record.seen >= marks.base->seq)
                PlacedPhotos::namesIn(record.placed, &laterServer, &laterBackup);
        }
        bool some = false;
        m_base = PlacedPhotos::without(listed.photos, laterServer, laterBackup, &some);
        for (OwedResets::Reset &reset : marks.resets) {
            if (reset.seq != marks.base->seq)
                continue;
            reset.listed = true;
            reset.folder = baseHeader.countedFolder;
            PlacedPhotos::namesIn(listed.photos, &reset.server, &reset.backup);
            m_listedServer = reset.server;
            m_listedBackup = reset.backup;
        }
        m_baseHeader = baseHeader;
        m_listedBase = true;
    }
    int before = 0;
    int left = 0;
    for (const std::shared_ptr<OwedReport> &record : qAsConst(m_records)) {
        const QList<QStringList> photos = record->placed();
        bool changed = false;
        const Header h = record->header();
        const QList<QStringList> owes = OwedResets::apply(marks, record->seen(), h.countedFolder, photos, &changed);
        before += photos.size();
        left += owes.size();
        if (owes.isEmpty())
            continue;
        const PlacedPhotos::StillThere there =
            PlacedPhotos::stillThere(owes, h.countedFolder, h.countedBackupFolder, h.roots);
        if (!there.unreadable.isEmpty()) {
            count = Count();
            count.unreadable = there.unreadable;
            return count;
        }
        count.server += there.server;
        count.backup += there.backup;
        count.serverNames += there.serverNames;
    }
    // The base was listed just now: every copy of it is there.
    for (const QStringList &photo : qAsConst(m_base)) {
        QSet<QString> server;
        QSet<QString> backup;
        PlacedPhotos::namesIn({photo}, &server, &backup);
        count.server += server.size();
        count.backup += backup.size();
        if (!server.isEmpty())
            count.serverNames << photo.value(0);
    }
    count.voided = before > 0 && left == 0 && m_base.isEmpty();
    m_version = read->version;
    return count;
}

OwedReport::Flight::Boarding OwedReport::Flight::board()
{
    if (!m_hold && !m_unlocked) {
        QDir().mkpath(OwedReport::folder());
        bool busy = false;
        m_hold = FileLock::tryLock(OwedResets::lockFile(m_order), &busy);
        if (busy)
            return Boarding::Busy;
        if (!m_hold) {
            // A state folder that holds no lock holds no record either: the
            // report goes with what this program knows.
            qCWarning(lcServices) << "the reports of an order cannot be held in the state folder:"
                                  << OwedResets::lockFile(m_order);
            m_unlocked = true;
        }
    }
    if (m_isReset)
        return Boarding::Aboard;
    std::optional<OwedResets::Marks> marks = OwedResets::read(m_order);
    if (!marks || !m_version || marks->version != *m_version) {
        // A reset, or another report's base, came since the count.
        m_hold.reset();
        m_unlocked = false;
        return Boarding::Recount;
    }
    if (m_listedBase) {
        // The base becomes a record of its own, which this report carries;
        // the resets take what it holds from the earlier records. Both are
        // on the disk before it boards: a base left pending would be listed
        // (and counted) again by the next report, a base record not kept
        // would be lost with the program.
        std::shared_ptr<OwedReport> base;
        if (!m_base.isEmpty()) {
            base = std::make_shared<OwedReport>(m_baseHeader);
            base->keep(m_base, marks->seq);
        }
        const QString baseFailure = base ? base->failure() : QString();
        for (OwedResets::Reset &reset : marks->resets) {
            if (reset.seq == marks->base->seq) {
                reset.listed = true;
                reset.folder = m_baseHeader.countedFolder;
                reset.server = m_listedServer;
                reset.backup = m_listedBackup;
            }
        }
        marks->base.reset();
        OwedResets::trim(*marks, oldestSeen(m_order));
        if (!baseFailure.isEmpty() || !OwedResets::write(m_order, *marks).isEmpty()) {
            if (base)
                base->drop();
            if (m_hold)
                m_hold->remove();
            m_hold.reset();
            m_unlocked = false;
            return Boarding::Unkept;
        }
        qCInfo(lcServices) << "the photos a reset left owed for" << m_baseHeader.label << "go with this report:"
                           << m_base.size() << "of" << m_listedServer.size() + m_listedBackup.size() << "copies";
        if (base)
            m_records << base;
        m_listedBase = false;
    }
    for (const std::shared_ptr<OwedReport> &record : qAsConst(m_records))
        record->reconcile(*marks);
    return Boarding::Aboard;
}

void OwedReport::Flight::reset(const std::optional<QJsonObject> &base, const QStringList &filters)
{
    if ((!m_hold && !m_unlocked) || !m_isReset)
        return;
    OwedResets::Marks marks = OwedResets::read(m_order).value_or(OwedResets::Marks());
    // After every reset any record has seen, also where the marks were lost.
    const std::optional<int> oldest = oldestSeen(m_order);
    int newest = marks.seq;
    for (const Read &record : othersOnDisk(m_order))
        newest = qMax(newest, record.seen);
    OwedReportHolding::forEachAlive([&](OwedReport *record) {
        if (record->header().order() == m_order)
            newest = qMax(newest, record->seen());
    });
    marks.seq = newest + 1;
    // A base no report listed yet goes: this reset's folders say it all.
    if (marks.base) {
        const int pending = marks.base->seq;
        marks.resets.erase(std::remove_if(marks.resets.begin(), marks.resets.end(),
                                          [pending](const OwedResets::Reset &r) { return r.seq == pending; }),
                           marks.resets.end());
        marks.base.reset();
    }
    OwedResets::Reset reset;
    reset.seq = marks.seq;
    reset.all = !base;
    marks.resets << reset;
    if (base)
        marks.base = OwedResets::Base{marks.seq, *base, filters};
    OwedResets::trim(marks, oldest);
    OwedResets::write(m_order, marks);
    if (base)
        return;  // the next report lists the folders, and the records lose what it holds
    // Every photo owed before it is void: at once for the records of this
    // process and those nobody holds; another program's at its report.
    const QList<std::shared_ptr<OwedReport>> unheld = OwedReport::owed(m_order.shopId, {}, {m_order.orderId});
    int voided = 0;
    OwedReportHolding::forEachAlive([&](OwedReport *record) {
        if (record->header().order() == m_order && record->reconcile(marks))
            ++voided;
    });
    qCInfo(lcServices) << "a reset voids the counts owed for" << m_order.orderId << "of kind"
                       << ImportKinds::typeId(m_order.kind) << ":" << voided << "records";
}

void OwedReport::Flight::land(bool taken)
{
    if (!m_hold && !m_unlocked)
        return;
    if (taken) {
        for (const std::shared_ptr<OwedReport> &record : qAsConst(m_records))
            record->drop();
    }
    // The lock's file goes with it: the next report of the order's kind
    // makes it again.
    if (m_hold)
        m_hold->remove();
    m_hold.reset();
    m_unlocked = false;
}

std::optional<int> OwedReport::Flight::oldestSeen(const OwedOrder &order)
{
    std::optional<int> oldest;
    const auto see = [&oldest](int seen) { oldest = oldest ? qMin(*oldest, seen) : seen; };
    for (const Read &record : othersOnDisk(order))
        see(record.seen);
    OwedReportHolding::forEachAlive([&](OwedReport *record) {
        if (record->header().order() == order && record->photoCount() > 0)
            see(record->seen());
    });
    return oldest;
}
