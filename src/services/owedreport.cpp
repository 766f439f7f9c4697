#include "owedreport.h"

#include "fileoperation.h"
#include "owedreportholding.h"
#include "platform.h"
#include "serviceslog.h"
#include "wholefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLockFile>
#include <QMutexLocker>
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
// text on one line ending with a line break.
QByteArray headerLine(const OwedReport::Header &header)
{
    QJsonObject line{{QStringLiteral("tool"), header.tool},       {QStringLiteral("shopid"), header.shopId},
                     {QStringLiteral("user"), header.userId},     {QStringLiteral("orderid"), header.orderId},
                     {QStringLiteral("label"), header.label},     {QStringLiteral("folder"), header.folder},
                     {QStringLiteral("report"), header.report}};
    if (header.kind)
        line.insert(QStringLiteral("kind"), ImportKinds::typeId(*header.kind));
    if (!header.roots.isEmpty()) {
        QJsonArray roots;
        for (const ShareRoot &root : header.roots)
            roots.append(root.toJson());
        line.insert(QStringLiteral("roots"), roots);
    }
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

// Far more than the lines of the largest order; a larger file is none of
// this program's.
constexpr qint64 kLargestRecord = 64 << 20;

struct Read
{
    bool ok = false;
    QString why;  // what makes it unreadable
    bool cutBeforeAPhoto = false;  // its first write was cut short: it owes nothing
    OwedReport::Header header;
    QList<QStringList> placed;
    QString damage;
};

// A text of the header: a string where there is one (an absent key reads
// empty), false for any other type.
bool textOf(const QJsonObject &object, const char *key, QString *text)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        text->clear();
        return true;
    }
    if (!value.isString())
        return false;
    *text = value.toString();
    return true;
}

bool readHeader(const QByteArray &line, OwedReport::Header *header)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    const QJsonValue report = object.value(QStringLiteral("report"));
    if (!textOf(object, "tool", &header->tool) || !textOf(object, "shopid", &header->shopId)
        || !textOf(object, "user", &header->userId) || !textOf(object, "orderid", &header->orderId)
        || !textOf(object, "label", &header->label) || !textOf(object, "folder", &header->folder)
        || !(report.isUndefined() || report.isObject()))
        return false;
    header->report = report.toObject();
    header->kind = kindOf(object);
    header->roots.clear();
    for (const QJsonValue &root : object.value(QStringLiteral("roots")).toArray())
        header->roots << ShareRoot::fromJson(root);
    return !header->tool.isEmpty() && !header->shopId.isEmpty() && !header->orderId.isEmpty();
}

bool readPhoto(const QByteArray &line, QStringList *photo)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return false;
    photo->clear();
    for (const QJsonValue &text : document.array()) {
        if (!text.isString())
            return false;
        *photo << text.toString();
    }
    return true;
}

Read read(const QString &file)
{
    Read record;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        record.why = in.errorString();
        return record;
    }
    if (in.size() > kLargestRecord) {
        record.why = QStringLiteral("%1 bytes").arg(in.size());
        return record;
    }
    QList<QByteArray> lines = in.readAll().split('\n');
    // Every line ends with a line break: what follows the last one is a line
    // a kill cut short (a line is written before the photo it names is
    // placed, so a cut one names none that is there).
    const QByteArray cut = lines.takeLast();
    if (lines.isEmpty()) {
        record.why = QStringLiteral("no header");
        record.cutBeforeAPhoto = true;
        return record;
    }
    if (!readHeader(lines.first(), &record.header)) {
        record.why = QStringLiteral("its header cannot be read");
        return record;
    }
    QStringList unread;
    for (int i = 1; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty())
            continue;
        QStringList photo;
        if (readPhoto(lines.at(i), &photo))
            record.placed << photo;
        else
            unread << QString::number(i + 1);
    }
    if (!cut.isEmpty()) {
        QStringList photo;
        // Whole but for its line break: a photo all the same.
        if (readPhoto(cut, &photo))
            record.placed << photo;
        else
            qCDebug(lcServices) << "the last line of an owed report was cut short:" << file;
    }
    if (!unread.isEmpty())
        record.damage = QStringLiteral("line %1 of %2 cannot be read").arg(unread.join(QLatin1Char(',')))
                            .arg(lines.size());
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
    : m_file(std::move(file))
    , m_header(std::move(header))
    , m_placed(std::move(placed))
    , m_claim(std::move(claim))
{
    m_added = m_written = m_placed.size();
    OwedReportHolding::enter(this);
}

OwedReport::~OwedReport()
{
    OwedReportHolding::leave(this);
    m_out.reset();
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
        m_pending += photoLine(photo);
        mine = ++m_added;
    }
    QMutexLocker writing(&m_writeMutex);
    QByteArray lines;
    bool whole = false;
    int upTo = 0;
    {
        QMutexLocker lock(&m_mutex);
        // A write that began after this photo came took it along.
        if (m_written >= mine)
            return QString();
        // A new file, or one a failed write may have left cut: written whole.
        whole = !m_out;
        if (whole) {
            lines = headerLine(m_header);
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
        const QString why = WholeFile::write(m_file, headerLine(header()));
        if (why.isEmpty())
            qCWarning(lcServices) << "a report the back end took is not removed, its photos are:" << m_file << removal;
        else
            qCWarning(lcServices) << "a report the back end took stays owed:" << m_file << removal << why;
    }
    QMutexLocker lock(&m_mutex);
    // Photos added after it are owed anew, in a file begun again.
    m_placed.clear();
    m_pending.clear();
    m_added = m_written = 0;
}

QList<std::shared_ptr<OwedReport>> OwedReport::owed(const QString &shopId, const QStringList &tools,
                                                     const QStringList &orderIds, const QString &userId,
                                                     QStringList *unreadable)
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
        if (record.cutBeforeAPhoto && QFile::remove(file)) {
            // Its first line never reached the disk, so no photo of it was
            // placed: it owes nothing.
            qCInfo(lcServices) << "an owed report cut short before its first photo is removed:" << file;
            claim.reset();
            OwedReportHolding::letGo(file);
            continue;
        }
        if (!record.ok) {
            qCWarning(lcServices) << "an owed report cannot be read and stays:" << file << record.why;
            if (unreadable)
                *unreadable << file;
        }
        const OwedReport::Header &h = record.header;
        // A record of another user waits for that user's sign-in.
        const bool othersRecord = !userId.isEmpty() && !h.userId.isEmpty() && h.userId != userId;
        if (!record.ok || h.shopId != shopId || (!tools.isEmpty() && !tools.contains(h.tool)) || othersRecord
            || (!orderIds.isEmpty() && !orderIds.contains(h.orderId))) {
            claim.reset();
            OwedReportHolding::letGo(file);
            continue;
        }
        if (!record.damage.isEmpty())
            qCWarning(lcServices) << "an owed report is damaged, what can be read of it counts:" << file
                                  << record.damage;
        records << std::shared_ptr<OwedReport>(
                new OwedReport(record.header, file, record.placed, std::move(claim)));
    }
    return records;
}
