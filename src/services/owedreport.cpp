#include "owedreport.h"

#include "filelock.h"
#include "fileoperation.h"
#include "owedreportfile.h"
#include "owedreportholding.h"
#include "platform.h"
#include "serviceslog.h"
#include "wholefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMutexLocker>
#include <QThreadPool>

#include <atomic>

using namespace OwedReportFile;

namespace {

// A name no other record of this or another process has: the time, the
// process and a count (what the back end and the share send never becomes
// part of it).
QString newFile()
{
    static std::atomic<int> made{0};
    const QString name = QStringLiteral("/%1-%2-%3")
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(QCoreApplication::applicationPid())
                             .arg(++made);
    return OwedReport::folder() + name + suffix;
}

// The records owed() and bases() choose.
bool chosen(const OwedReport::Header &h, const QString &shopId, const QStringList &tools, const QStringList &orderIds,
            const QString &userId)
{
    // A record of another user waits for that user's sign-in.
    const bool othersRecord = !userId.isEmpty() && !h.userId.isEmpty() && h.userId != userId;
    return h.shopId == shopId && (tools.isEmpty() || tools.contains(h.tool)) && !othersRecord
           && (orderIds.isEmpty() || orderIds.contains(h.orderId));
}

// The named-once mark of a record this program cannot read or place: it
// is named the first time it is met, then left be.
QString namedMark(const QString &file)
{
    return file + QStringLiteral(".named");
}

} // namespace

std::optional<OwedOrder> OwedReport::Header::order() const
{
    if (!kind)
        return std::nullopt;
    return OwedOrder{shopId, orderId, *kind};
}

QJsonObject OwedReport::Header::written() const
{
    return headerObject(*this, 0);
}

OwedReport::OwedReport(Header header) : m_file(newFile()), m_header(std::move(header))
{
    OwedReportHolding::hold(m_file);
    OwedReportHolding::enter(this);
}

OwedReport::OwedReport(Header header, QString file, QList<QStringList> placed, int seen,
                       std::unique_ptr<FileLock> claim)
    : m_file(std::move(file))
    , m_header(std::move(header))
    , m_placed(std::move(placed))
    , m_seen(seen)
    , m_claim(std::move(claim))
{
    m_added = m_written = m_placed.size();
    OwedReportHolding::enter(this);
}

OwedReport::~OwedReport()
{
    OwedReportHolding::leave(this);
    m_out.reset();
    // Its claim goes with its lock file: nobody holds it now.
    if (m_claim)
        m_claim->remove();
    m_claim.reset();
    OwedReportHolding::letGo(m_file);
}

QString OwedReport::folder()
{
    return QDir::currentPath() + QStringLiteral("/owed_reports");
}

QThreadPool *OwedReport::writer()
{
    // Never waited for at the program's end: the process leaves without it.
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return pool;
}

OwedReport::Header OwedReport::header() const
{
    QMutexLocker lock(&m_mutex);
    return m_header;
}

void OwedReport::setHeader(const Header &header)
{
    QMutexLocker lock(&m_mutex);
    m_header = header;
}

QList<QStringList> OwedReport::placed() const
{
    QMutexLocker lock(&m_mutex);
    return m_placed;
}

int OwedReport::seen() const
{
    QMutexLocker lock(&m_mutex);
    return m_seen;
}

QString OwedReport::add(const QStringList &photo)
{
    int mine = 0;
    {
        QMutexLocker lock(&m_mutex);
        m_placed << photo;
        m_pending += photoLine(photo);
        mine = ++m_added;
    }
    QMutexLocker writing(&m_writeMutex);
    QByteArray lines;
    bool whole = false;
    int upTo = 0;
    if (!m_out && m_written == 0) {
        // A new record starts after the resets of its order's kind so far:
        // none of them voids a photo of it.
        const std::optional<OwedOrder> order = header().order();
        const std::optional<OwedResets::Marks> marks = order ? OwedResets::read(*order) : std::nullopt;
        QMutexLocker lock(&m_mutex);
        if (marks)
            m_seen = qMax(m_seen, marks->seq);
    }
    {
        QMutexLocker lock(&m_mutex);
        // A write that began after this photo came took it along.
        if (m_written >= mine)
            return QString();
        // A new file, or one a failed write may have left cut: written whole.
        whole = !m_out;
        if (whole) {
            lines = headerLine(m_header, m_seen);
            for (const QStringList &placed : qAsConst(m_placed))
                lines += photoLine(placed);
        } else {
            lines = m_pending;
        }
        m_pending.clear();
        upTo = m_added;
    }
    const QString why = whole ? startFile(lines) : append(lines);
    QMutexLocker lock(&m_mutex);
    if (why.isEmpty()) {
        m_written = qMax(m_written, upTo);
        m_failure.clear();
        return why;
    }
    m_failure = why;
    if (!m_failureLogged) {
        m_failureLogged = true;
        qCWarning(lcServices) << "the count owed to the back end is not kept:" << m_file << why << "of"
                              << m_header.label;
    }
    return why;
}

// Under m_writeMutex.
QString OwedReport::startFile(const QByteArray &lines)
{
    QDir().mkpath(folder());
    if (!m_claim)
        claim();
    const QString why = WholeFile::write(m_file, lines);
    if (!why.isEmpty())
        return why;
    auto out = std::make_unique<QFile>(m_file);
    // Kept open for the lines to come; where it cannot be, the next write
    // writes the file whole again.
    if (out->open(QIODevice::WriteOnly | QIODevice::Append))
        m_out = std::move(out);
    return QString();
}

// Under m_writeMutex, with the file open.
QString OwedReport::append(const QByteArray &lines)
{
    WholeFile::showWrite(m_file);
    if (m_out->write(lines) == lines.size() && Platform::syncFile(*m_out))
        return QString();
    qCDebug(lcServices) << "an owed report's line is not written:" << m_file << m_out->errorString();
    m_out.reset();
    return FileOperation::writeFailure(m_file);
}

bool OwedReport::kept() const
{
    QMutexLocker lock(&m_mutex);
    return m_added > 0 && m_written == m_added;
}

QString OwedReport::failure() const
{
    QMutexLocker lock(&m_mutex);
    return m_failure;
}

bool OwedReport::allKept(const QList<std::shared_ptr<OwedReport>> &records)
{
    bool some = false;
    for (const std::shared_ptr<OwedReport> &record : records) {
        if (!record->failure().isEmpty())
            return false;
        some = some || record->kept();
    }
    return some;
}

void OwedReport::keep(const QList<QStringList> &photos, int seen)
{
    QMutexLocker writing(&m_writeMutex);
    QByteArray lines;
    {
        QMutexLocker lock(&m_mutex);
        m_placed = photos;
        m_seen = seen;
        m_added = photos.size();
        m_pending.clear();
        lines = headerLine(m_header, m_seen);
        for (const QStringList &photo : photos)
            lines += photoLine(photo);
    }
    const QString why = startFile(lines);
    QMutexLocker lock(&m_mutex);
    if (why.isEmpty()) {
        m_written = m_added;
        return;
    }
    m_failure = why;
    qCWarning(lcServices) << "the count owed to the back end is not kept:" << m_file << why << "of" << m_header.label;
}

void OwedReport::drop()
{
    QMutexLocker writing(&m_writeMutex);
    removeRecord();
}

void OwedReport::removeRecord()
{
    m_out.reset();  // closed before it goes
    QFile file(m_file);
    if (file.exists() && !file.remove()) {
        // Left as it is, the count would go again at the next start: the
        // record keeps its header and no photo, which reports nothing.
        const QString removal = file.errorString();
        const QString why = WholeFile::write(m_file, headerLine(header(), seen()));
        if (why.isEmpty())
            qCWarning(lcServices) << "a report the back end took is not removed, its photos are:" << m_file << removal;
        else
            qCWarning(lcServices) << "a report the back end took stays owed:" << m_file << removal << why;
    }
    // Nothing of it is left to claim; a file begun again claims anew.
    if (m_claim && !file.exists())
        m_claim->remove();
    m_claim.reset();
    QMutexLocker lock(&m_mutex);
    // Photos added after it are owed anew, in a file begun again.
    m_placed.clear();
    m_pending.clear();
    m_added = m_written = 0;
}

bool OwedReport::reconcile(const OwedResets::Marks &marks)
{
    QMutexLocker writing(&m_writeMutex);
    bool changed = false;
    QByteArray lines;
    {
        QMutexLocker lock(&m_mutex);
        if (m_seen >= marks.seq)
            return false;
        m_placed = OwedResets::apply(marks, m_seen, m_header.countedFolder, m_placed, &changed);
        m_seen = marks.seq;
        m_voided = m_voided || changed;
        if (m_added == 0)
            return changed;  // no file yet: it begins with the resets seen
        lines = headerLine(m_header, m_seen);
        for (const QStringList &placed : qAsConst(m_placed))
            lines += photoLine(placed);
        m_pending.clear();
        m_added = m_written = m_placed.size();
    }
    m_out.reset();
    if (changed && m_written == 0) {
        removeRecord();
        return changed;
    }
    // Written whole: the resets it has seen with what they left of it.
    const QString why = startFile(lines);
    QMutexLocker lock(&m_mutex);
    if (!why.isEmpty()) {
        qCWarning(lcServices) << "an owed report is not written after a reset of its order:" << m_file << why;
        m_written = 0;  // written whole again with the next photo
        m_failure = why;
    }
    return changed;
}

QList<std::shared_ptr<OwedReport>> OwedReport::owed(const QString &shopId, const QStringList &tools,
                                                     const QStringList &orderIds, const QString &userId,
                                                     QStringList *unreadable)
{
    QList<std::shared_ptr<OwedReport>> records;
    const QDir dir(folder());
    OwedReportHolding::sweepClaims(dir, suffix);
    const auto wanted = [&](const Header &h) { return chosen(h, shopId, tools, orderIds, userId); };
    for (const QString &name : dir.entryList({QStringLiteral("*") + suffix}, QDir::Files, QDir::Name)) {
        const QString file = dir.filePath(name);
        std::unique_ptr<FileLock> claim = OwedReportHolding::take(file);
        if (!claim)
            continue;
        Read record = read(file);
        if (record.cutBeforeAPhoto && QFile::remove(file)) {
            // Its first line never reached the disk, so no photo of it was
            // placed: it owes nothing.
            qCInfo(lcServices) << "an owed report cut short before its first photo is removed:" << file;
            claim->remove();
            OwedReportHolding::letGo(file);
            continue;
        }
        if (!record.ok) {
            // Never counted as nothing: it stays, and is named once.
            if (unreadable && !QFileInfo::exists(namedMark(file))) {
                qCWarning(lcServices) << "an owed report cannot be read and stays:" << file << record.why;
                *unreadable << QStringLiteral("%1（%2）").arg(QDir::toNativeSeparators(file), record.words);
                WholeFile::write(namedMark(file), record.why.toUtf8());
            } else {
                qCDebug(lcServices) << "an owed report that cannot be read stays:" << file << record.why;
            }
        }
        if (!record.ok || !wanted(record.header)) {
            claim.reset();
            OwedReportHolding::letGo(file);
            continue;
        }
        if (!record.damage.isEmpty())
            qCWarning(lcServices) << "an owed report is damaged, what can be read of it counts:" << file
                                  << record.damage;
        records << std::shared_ptr<OwedReport>(
                new OwedReport(record.header, file, record.placed, record.seen, std::move(claim)));
    }
    return records;
}

QList<std::shared_ptr<OwedReport>> OwedReport::bases(const QString &shopId, const QStringList &tools,
                                                     const QStringList &orderIds, const QString &userId)
{
    QList<std::shared_ptr<OwedReport>> records;
    const QDir dir(folder());
    const auto wanted = [&](const Header &h) { return chosen(h, shopId, tools, orderIds, userId); };
    for (const QString &name : dir.entryList({QStringLiteral("*.resets")}, QDir::Files, QDir::Name)) {
        const std::optional<OwedResets::Marks> marks = OwedResets::readFile(dir.filePath(name));
        Header header;
        int seen = 0;
        if (!marks || !marks->base || !readHeader(marks->base->header, &header, &seen)
            || !header.kind || !wanted(header) || name != OwedResets::key(*header.order()) + QStringLiteral(".resets"))
            continue;
        records << std::make_shared<OwedReport>(header);
    }
    return records;
}
