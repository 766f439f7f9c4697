#include "owedreport.h"

#include "owedreportholding.h"
#include "serviceslog.h"
#include "wholefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QMutexLocker>
#include <QSet>
#include <QThreadPool>

#include <atomic>

namespace {

const QString kSuffix = QStringLiteral(".owed");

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
    return OwedReport::folder() + name + kSuffix;
}

// The record is a line of the header, then a line per photo, each a JSON
// text on one line.
QByteArray headerLine(const OwedReport::Header &header)
{
    QJsonObject line{{QStringLiteral("tool"), header.tool},       {QStringLiteral("shopid"), header.shopId},
                     {QStringLiteral("orderid"), header.orderId}, {QStringLiteral("label"), header.label},
                     {QStringLiteral("folder"), header.folder},   {QStringLiteral("report"), header.report}};
    if (header.kind)
        line.insert(QStringLiteral("kind"), ImportKinds::typeId(*header.kind));
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray photoLine(const QStringList &photo)
{
    return QJsonDocument(QJsonArray::fromStringList(photo)).toJson(QJsonDocument::Compact) + '\n';
}

// The kind a record counts. Records written before it was kept say it
// only by their tool's "typeid" (the single-order import's is one above).
std::optional<ImportKind> kindOf(const QJsonObject &header)
{
    if (header.contains(QStringLiteral("kind")))
        return ImportKinds::ofTypeId(header.value(QStringLiteral("kind")).toInt(-1));
    const int typeId = header.value(QStringLiteral("report")).toObject().value(QStringLiteral("typeid")).toInt(-1);
    const QString tool = header.value(QStringLiteral("tool")).toString();
    if (tool == QLatin1String("import"))
        return ImportKinds::ofTypeId(typeId);
    if (tool == QLatin1String("singleimport"))
        return ImportKinds::ofTypeId(typeId - 1);
    return std::nullopt;
}

struct Read
{
    bool ok = false;
    OwedReport::Header header;
    QList<QStringList> placed;
};

Read read(const QString &file)
{
    Read record;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return record;
    const QList<QByteArray> lines = in.readAll().split('\n');
    const QJsonObject header = QJsonDocument::fromJson(lines.value(0)).object();
    if (header.isEmpty())
        return record;
    record.header.tool = header.value(QStringLiteral("tool")).toString();
    record.header.shopId = header.value(QStringLiteral("shopid")).toString();
    record.header.orderId = header.value(QStringLiteral("orderid")).toString();
    record.header.label = header.value(QStringLiteral("label")).toString();
    record.header.folder = header.value(QStringLiteral("folder")).toString();
    record.header.report = header.value(QStringLiteral("report")).toObject();
    record.header.kind = kindOf(header);
    for (int i = 1; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        const QJsonDocument photo = QJsonDocument::fromJson(lines.at(i));
        if (!photo.isArray())
            return record;
        QStringList texts;
        for (const QJsonValue &text : photo.array())
            texts << text.toString();
        record.placed << texts;
    }
    record.ok = true;
    return record;
}

} // namespace

OwedReport::OwedReport(Header header) : m_file(newFile()), m_header(std::move(header))
{
    OwedReportHolding::hold(m_file);
    OwedReportHolding::enter(this);
}

OwedReport::OwedReport(Header header, QString file, QList<QStringList> placed, std::unique_ptr<QLockFile> claim)
    : m_file(std::move(file)), m_header(std::move(header)), m_placed(std::move(placed)), m_claim(std::move(claim))
{
    for (const QStringList &photo : qAsConst(m_placed))
        m_lines += photoLine(photo);
    m_added = m_written = m_placed.size();
    OwedReportHolding::enter(this);
}

OwedReport::~OwedReport()
{
    OwedReportHolding::leave(this);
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

QString OwedReport::add(const QStringList &photo)
{
    int mine = 0;
    {
        QMutexLocker lock(&m_mutex);
        m_placed << photo;
        m_lines += photoLine(photo);
        mine = ++m_added;
    }
    QMutexLocker writing(&m_writeMutex);
    QByteArray bytes;
    int upTo = 0;
    {
        QMutexLocker lock(&m_mutex);
        // A write that began after this photo came took it along.
        if (m_written >= mine)
            return QString();
        bytes = headerLine(m_header) + m_lines;
        upTo = m_added;
    }
    QDir().mkpath(folder());
    if (!m_claim)
        claim();
    const QString why = WholeFile::write(m_file, bytes);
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

void OwedReport::drop()
{
    QMutexLocker writing(&m_writeMutex);
    removeRecord();
}

void OwedReport::removeRecord()
{
    QFile file(m_file);
    if (file.exists() && !file.remove()) {
        // Left as it is, the count would go again at the next start: the
        // record keeps its header and no photo, which reports nothing.
        const QString removal = file.errorString();
        const QString why = WholeFile::write(m_file, headerLine(header()));
        if (why.isEmpty())
            qCWarning(lcServices) << "a report the back end took is not removed, its photos are:" << m_file << removal;
        else
            qCWarning(lcServices) << "a report the back end took stays owed:" << m_file << removal << why;
    }
    QMutexLocker lock(&m_mutex);
    // Photos added after it are owed anew.
    m_placed.clear();
    m_lines.clear();
    m_added = m_written = 0;
}

QList<std::shared_ptr<OwedReport>> OwedReport::owed(const QString &shopId, const QStringList &tools,
                                                     const QStringList &orderIds)
{
    QList<std::shared_ptr<OwedReport>> records;
    const QDir dir(folder());
    OwedReportHolding::sweepClaims(dir, kSuffix);
    for (const QString &name : dir.entryList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name)) {
        const QString file = dir.filePath(name);
        std::unique_ptr<QLockFile> claim = OwedReportHolding::take(file);
        if (!claim)
            continue;
        Read record = read(file);
        if (!record.ok && QFileInfo::exists(file))
            qCWarning(lcServices) << "an owed report cannot be read and stays:" << file;
        const OwedReport::Header &h = record.header;
        if (!record.ok || h.shopId != shopId || (!tools.isEmpty() && !tools.contains(h.tool))
            || (!orderIds.isEmpty() && !orderIds.contains(h.orderId))) {
            claim.reset();
            OwedReportHolding::letGo(file);
            continue;
        }
        records << std::shared_ptr<OwedReport>(new OwedReport(record.header, file, record.placed, std::move(claim)));
    }
    return records;
}
