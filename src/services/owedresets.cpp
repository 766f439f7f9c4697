/*
 * Keeps the numbered resets of one order and kind in a JSON file, and works out which photos a
 * record still owes after them. A caller reads the marks, changes them, trims what no record needs
 * any more and writes them back; apply() then takes a record's photos through the resets it has
 * not seen. Nothing here takes the lock itself: lockFile() only names it, and holding it across a
 * read and the following write is up to the caller.
 */
#include "owedresets.h"

#include "owedreport.h"
#include "pathutil.h"
#include "placedphotos.h"
#include "serviceslog.h"
#include "wholefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace OwedResets {

namespace {

// Far more than the names of the largest order.
constexpr qint64 kLargestMarks = 64 << 20;

// Sorted because a QSet has no fixed order: the same names then give the same text.
QJsonArray namesOf(const QSet<QString> &names)
{
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return QJsonArray::fromStringList(sorted);
}

// Lower-cased on reading, so names differing only in case become one; a value that is no array
// gives an empty set.
QSet<QString> namesIn(const QJsonValue &value)
{
    QSet<QString> names;
    for (const QJsonValue &name : value.toArray())
        names.insert(name.toString().toLower());
    return names;
}

} // namespace

// The line breaks keep the parts apart: shop "1" with order "23" must not hash like shop "12" with
// order "3". Changing this text would leave existing marks files unfound.
QString key(const OwedOrder &order)
{
    const QByteArray text = order.shopId.toUtf8() + '\n' + order.orderId.toUtf8() + '\n'
                            + QByteArray::number(ImportKinds::typeId(order.kind));
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex());
}

QString marksFile(const OwedOrder &order)
{
    return OwedReport::folder() + QLatin1Char('/') + key(order) + QStringLiteral(".resets");
}

// Apart from the marks file, because a flight removes its lock file on landing while the marks
// must stay.
QString lockFile(const OwedOrder &order)
{
    return OwedReport::folder() + QLatin1Char('/') + key(order) + QStringLiteral(".reporting");
}

std::optional<Marks> read(const OwedOrder &order)
{
    return readFile(marksFile(order));
}

// A missing file means no resets yet and gives default marks; nullopt means there is a file but it
// cannot be used, on which a count stops instead of counting photos a reset may have voided.
std::optional<Marks> readFile(const QString &file)
{
    Marks marks;
    QFile in(file);
    if (!in.exists())
        return marks;
    if (!in.open(QIODevice::ReadOnly) || in.size() > kLargestMarks) {
        qCWarning(lcServices) << "the resets of an order cannot be read:" << in.fileName() << in.errorString();
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll());
    const QJsonObject object = document.object();
    if (!document.isObject() || !object.value(QStringLiteral("seq")).isDouble()) {
        qCWarning(lcServices) << "the resets of an order cannot be read:" << in.fileName();
        return std::nullopt;
    }
    marks.seq = object.value(QStringLiteral("seq")).toInt();
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53.
    marks.version = qint64(object.value(QStringLiteral("version")).toDouble());
    for (const QJsonValue &value : object.value(QStringLiteral("resets")).toArray()) {
        const QJsonObject entry = value.toObject();
        Reset reset;
        reset.seq = entry.value(QStringLiteral("seq")).toInt();
        reset.all = entry.value(QStringLiteral("all")).toBool();
        reset.listed = entry.value(QStringLiteral("listed")).toBool();
        reset.server = namesIn(entry.value(QStringLiteral("server")));
        reset.backup = namesIn(entry.value(QStringLiteral("backup")));
        reset.folder = entry.value(QStringLiteral("folder")).toString();
        marks.resets << reset;
    }
    const QJsonObject base = object.value(QStringLiteral("base")).toObject();
    if (!base.isEmpty()) {
        Base pending;
        pending.seq = base.value(QStringLiteral("seq")).toInt();
        pending.header = base.value(QStringLiteral("header")).toObject();
        for (const QJsonValue &filter : base.value(QStringLiteral("filters")).toArray())
            pending.filters << filter.toString();
        marks.base = pending;
    }
    return marks;
}

QString write(const OwedOrder &order, Marks &marks)
{
    // Raised in the caller's marks too, even if the write then fails. A report compares it between
    // count and boarding: counted at version 4, it must recount once a reset has written 5.
    ++marks.version;
    QJsonArray resets;
    for (const Reset &reset : qAsConst(marks.resets)) {
        QJsonObject entry{{QStringLiteral("seq"), reset.seq}};
        if (reset.all)
            entry.insert(QStringLiteral("all"), true);
        // A reset with neither "all" nor "listed" still waits for its base to be listed; apply()
        // passes over it until then.
        if (reset.listed) {
            entry.insert(QStringLiteral("listed"), true);
            entry.insert(QStringLiteral("server"), namesOf(reset.server));
            entry.insert(QStringLiteral("backup"), namesOf(reset.backup));
            entry.insert(QStringLiteral("folder"), reset.folder);
        }
        resets.append(entry);
    }
    QJsonObject object{{QStringLiteral("seq"), marks.seq},
                       {QStringLiteral("version"), double(marks.version)},
                       {QStringLiteral("resets"), resets}};
    if (marks.base)
        object.insert(QStringLiteral("base"), QJsonObject{{QStringLiteral("seq"), marks.base->seq},
                                                          {QStringLiteral("header"), marks.base->header},
                                                          {QStringLiteral("filters"),
                                                           QJsonArray::fromStringList(marks.base->filters)}});
    const QString why = WholeFile::write(marksFile(order), QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!why.isEmpty())
        qCWarning(lcServices) << "the resets of an order are not written:" << marksFile(order) << why;
    return why;
}

void trim(Marks &marks, std::optional<int> oldestSeen)
{
    // A reset is needed by the records that have not seen it. The base a
    // reset left to list is kept with it.
    for (int i = marks.resets.size() - 1; i >= 0; --i) {
        // Walked from the end so that a removal shifts no entry still to be visited. With resets
        // 2, 3 and 5 and an oldest seen of 3, only 5 stays; with no record at all, only a pending
        // one does.
        const Reset &reset = marks.resets.at(i);
        const bool pending = marks.base && marks.base->seq == reset.seq;
        if (!pending && (!oldestSeen || reset.seq <= *oldestSeen))
            marks.resets.removeAt(i);
    }
}

bool sameFolder(const QString &a, const QString &b)
{
    const auto cleaned = [](const QString &path) { return QDir::cleanPath(PathUtil::normalize(path)); };
    return cleaned(a).compare(cleaned(b), Qt::CaseInsensitive) == 0;
}

// Works on its own copy of the photos. A record that has seen 3 is touched by resets 4 and up
// only.
QList<QStringList> apply(const Marks &marks, int seen, const QString &folder, QList<QStringList> photos,
                         bool *changed)
{
    *changed = false;
    for (const Reset &reset : marks.resets) {
        if (reset.seq <= seen || photos.isEmpty())
            continue;
        // The listed names speak for one folder only, so a record counted into another loses
        // everything. A record with no counted folder cannot be compared and goes by the names.
        if (reset.all || (reset.listed && !folder.isEmpty() && !sameFolder(folder, reset.folder))) {
            photos.clear();
            *changed = true;
        } else if (reset.listed) {
            // Kept apart from *changed, so a later reset that takes nothing cannot hide what an
            // earlier one took.
            bool some = false;
            photos = PlacedPhotos::without(photos, reset.server, reset.backup, &some);
            *changed = *changed || some;
        }
    }
    return photos;
}

} // namespace OwedResets
