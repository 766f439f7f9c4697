#include "owedreportfile.h"

#include "serviceslog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace OwedReportFile {

const QString suffix = QStringLiteral(".owed");

namespace {

// Far more than the lines of the largest order; a larger file is none of
// this program's.
constexpr qint64 kLargestRecord = 64 << 20;

// The kind a record counts. Records written before it was kept say it
// only by their tool's "typeid" (the single-order import's is one above).
// None for one this program cannot read: a text, a kind of a later version.
std::optional<ImportKind> kindOf(const QJsonObject &header)
{
    if (header.contains(QStringLiteral("kind"))) {
        const QJsonValue kind = header.value(QStringLiteral("kind"));
        return kind.isDouble() && kind.toDouble() == kind.toInt() ? ImportKinds::ofTypeId(kind.toInt())
                                                                   : std::nullopt;
    }
    const int typeId = header.value(QStringLiteral("report")).toObject().value(QStringLiteral("typeid")).toInt(-1);
    const QString tool = header.value(QStringLiteral("tool")).toString();
    if (tool == QLatin1String("import"))
        return ImportKinds::ofTypeId(typeId);
    if (tool == QLatin1String("singleimport"))
        return ImportKinds::ofTypeId(typeId - 1);
    return std::nullopt;
}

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

} // namespace

QJsonObject headerObject(const OwedReport::Header &header, int seen)
{
    QJsonObject line{{QStringLiteral("tool"), header.tool},       {QStringLiteral("shopid"), header.shopId},
                     {QStringLiteral("user"), header.userId},     {QStringLiteral("orderid"), header.orderId},
                     {QStringLiteral("label"), header.label},     {QStringLiteral("folder"), header.folder},
                     {QStringLiteral("report"), header.report}};
    if (header.kind)
        line.insert(QStringLiteral("kind"), ImportKinds::typeId(*header.kind));
    if (!header.countedFolder.isEmpty() || !header.countedBackupFolder.isEmpty())
        line.insert(QStringLiteral("counted"),
                    QJsonArray{header.countedFolder, header.countedBackupFolder});
    if (!header.roots.isEmpty()) {
        QJsonArray roots;
        for (const ShareRoot &root : header.roots)
            roots.append(root.toJson());
        line.insert(QStringLiteral("roots"), roots);
    }
    if (seen > 0)
        line.insert(QStringLiteral("resets"), seen);
    return line;
}

QByteArray headerLine(const OwedReport::Header &header, int seen)
{
    return QJsonDocument(headerObject(header, seen)).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray photoLine(const QStringList &photo)
{
    return QJsonDocument(QJsonArray::fromStringList(photo)).toJson(QJsonDocument::Compact) + '\n';
}

bool readHeader(const QJsonObject &object, OwedReport::Header *header, int *seen)
{
    const QJsonValue report = object.value(QStringLiteral("report"));
    if (!textOf(object, "tool", &header->tool) || !textOf(object, "shopid", &header->shopId)
        || !textOf(object, "user", &header->userId) || !textOf(object, "orderid", &header->orderId)
        || !textOf(object, "label", &header->label) || !textOf(object, "folder", &header->folder)
        || !(report.isUndefined() || report.isObject()))
        return false;
    header->report = report.toObject();
    header->kind = kindOf(object);
    const QJsonArray counted = object.value(QStringLiteral("counted")).toArray();
    header->countedFolder = counted.at(0).toString();
    header->countedBackupFolder = counted.at(1).toString();
    header->roots.clear();
    for (const QJsonValue &root : object.value(QStringLiteral("roots")).toArray())
        header->roots << ShareRoot::fromJson(root);
    *seen = object.value(QStringLiteral("resets")).toInt();
    return !header->tool.isEmpty() && !header->shopId.isEmpty() && !header->orderId.isEmpty();
}

Read read(const QString &file)
{
    Read record;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        record.why = in.errorString();
        record.words = QStringLiteral("无法打开：") + in.errorString();
        return record;
    }
    if (in.size() > kLargestRecord) {
        record.why = QStringLiteral("%1 bytes").arg(in.size());
        record.words = QStringLiteral("文件过大");
        return record;
    }
    QList<QByteArray> lines = in.readAll().split('\n');
    // Every line ends with a line break: what follows the last one is a line
    // a kill cut short (a line is written before the photo it names is
    // placed, so a cut one names none that is there).
    const QByteArray cut = lines.takeLast();
    if (lines.isEmpty()) {
        record.why = QStringLiteral("no header");
        record.words = QStringLiteral("记录不完整");
        record.cutBeforeAPhoto = true;
        return record;
    }
    QJsonParseError error;
    const QJsonDocument header = QJsonDocument::fromJson(lines.first(), &error);
    if (error.error != QJsonParseError::NoError || !header.isObject()
        || !readHeader(header.object(), &record.header, &record.seen)) {
        record.why = QStringLiteral("its header cannot be read");
        record.words = QStringLiteral("记录已损坏");
        return record;
    }
    if (!record.header.kind) {
        // Counted as nothing, its photos would never be told.
        record.why = QStringLiteral("its kind cannot be read");
        record.words = QStringLiteral("导入类型无法识别");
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

} // namespace OwedReportFile
