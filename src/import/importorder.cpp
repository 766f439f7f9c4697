/*
 * Holds one order's values and the picks, counters and flags of each import type. The constructor
 * converts the back end's paths and builds the naming strings once; later calls read or replace
 * these stored values. Per-type state sits in one array indexed by the type's number, and the
 * accessors first ask hasFiles() or hasNames() whether the type owns the value. Picks and
 * unrecorded imports are then looked up across the types to tell whether dropping the order would
 * lose something.
 */
#include "importorder.h"

#include "globals.h"
#include "importlog.h"

#include <QDateTime>
#include <QJsonDocument>

ImportOrder::ImportOrder(const QJsonObject &orderIn)
    : m_order(OrderInfo::fromOrderItem(orderIn, OrderInfo::Source::Import))
{
    // The deal time comes as Unix seconds; anything that is not a number reads as 0.
    m_bookTime = QDateTime::fromSecsSinceEpoch(m_order.bookTime.toLongLong(), Qt::LocalTime)
                     .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));

    // The import composes its folders from the back end's own texts and
    // reports them back in them; every file access reads either separator.
    m_curOrderPath = convertServerPath(m_order.sentOrderPath);
    m_curOrderBakPath = convertServerPath(m_order.orderBakPicPath);
    m_bakPicRoot = convertServerPath(getBakPicPath());
    m_homePicRoot = convertServerPath(m_order.homePicPath);
    // getPicPath() and getBakPicPath() trim the blanks before the conversion, which the order
    // folders above do not get.
    m_picRoot = convertServerPath(getPicPath());
    // The shop's selection server, also when the shop has no N8 path.
    m_n8ServerPath = convertServerPath(m_order.shopN8Path + QStringLiteral("\\选版服务器"));
    // Kept as the back end sent it, without the conversion the other paths get.
    m_n8PathTop = m_order.orderN8Path;

    // Only finished photos start with an order prefix; for the other picture types it stays empty
    // until it is set.
    m_types[ImportKinds::typeId(ImportKind::Finished)].orderPrefix = getOrderFolderName();

    QString suffix = m_order.customerName;
    // Empty roles add no dash: customer "Li" with role1 "A" and no role2 gives "Li-A". The joined
    // text is cleaned last, so that characters from every part are covered.
    if (!m_order.role1.isEmpty())
        suffix += QLatin1Char('-') + m_order.role1;
    if (!m_order.role2.isEmpty())
        suffix += QLatin1Char('-') + m_order.role2;
    m_folderSuffix = cleanFileName(suffix.trimmed());

    // The order's key, not its record: that holds the customers' phone
    // numbers and address.
    qCDebug(lcImport) << "______________" << getOrderFolderName() << m_order.orderPhotoId;
}

QString ImportOrder::getOrderFolderName() const
{
    return QStringLiteral("%1-%2").arg(m_order.orderPayForKey, m_order.serviceTimes);
}

QStringList ImportOrder::getImportImgNames(const QStringList &files, ImportKind importType) const
{
    QStringList names;
    names.reserve(files.size());
    for (const QString &path : files) {
        // Either separator may occur in a pick, so both are brought to "/" before the name is cut
        // off. A path without a separator gives -1 + 1 = 0 and stays whole.
        const QString normalized = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString name = normalized.mid(normalized.lastIndexOf(QLatin1Char('/')) + 1);
        // The extension follows the last dot; a name without one is all
        // base, so the suffix goes behind the file's own name.
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QString ext = dot < 0 ? QString() : name.mid(dot);
        const QString base = dot < 0 ? name : name.left(dot);

        if (hasNames(importType)) {
            const QString &suffix = m_types[ImportKinds::typeId(importType)].imageSuffix;
            // "IMG.1.jpg" with suffix "x" becomes "IMG.1-x.jpg"; without a suffix the name comes
            // out unchanged.
            names << (suffix.isEmpty() ? base + ext : base + QLatin1Char('-') + suffix + ext);
        } else if (hasFiles(importType)) {
            names << name;  // videos keep their names
        } else {
            // What remains is the N8 type, whose names lose everything from the last dot on.
            names << base;
        }
    }
    return names;
}

bool ImportOrder::hasPicksNotImported() const
{
    for (ImportKind type : ImportKinds::all) {
        // The N8 type has no file list, so the loop passes over it and the picked directory is
        // tested after it.
        if (hasFiles(type) && !m_types[ImportKinds::typeId(type)].files.isEmpty()
            && !m_types[ImportKinds::typeId(type)].imported)
            return true;
    }
    return !m_n8Str1.isEmpty() && !m_types[ImportKinds::typeId(ImportKind::N8Dir)].imported;
}

bool ImportOrder::hasUnrecordedImport() const
{
    for (ImportKind type : ImportKinds::all) {
        if (isUnrecordedOfType(type))
            return true;
    }
    return false;
}

bool ImportOrder::unrecordedImportKept() const
{
    QList<std::shared_ptr<OwedReport>> owed;
    for (ImportKind type : ImportKinds::all) {
        if (!isUnrecordedOfType(type))
            continue;
        // A pending import without a kept report settles the answer: its count would go with the
        // order, whatever the other types have.
        if (unrecordedOfType(type).owed.isEmpty())
            return false;
        // The reports of all pending types are gathered first, so that allKept() judges them
        // together.
        owed << unrecordedOfType(type).owed;
    }
    return OwedReport::allKept(owed);
}

QString ImportOrder::getSampleDate() const
{
    return m_order.sampleDate.isEmpty() ? QStringLiteral("1970-01-01") : m_order.sampleDate;
}

QString ImportOrder::folderSuffixOfType(ImportKind importType) const
{
    return hasFiles(importType) ? m_folderSuffix : QString();
}

QStringList ImportOrder::fileListOfType(ImportKind importType) const
{
    return hasFiles(importType) ? m_types[ImportKinds::typeId(importType)].files : QStringList();
}

void ImportOrder::setFileListOfType(ImportKind importType, const QStringList &files)
{
    // A call for the N8 type is dropped silently; its pick is held in m_n8Str1 and m_n8Str2
    // instead.
    if (hasFiles(importType))
        m_types[ImportKinds::typeId(importType)].files = files;
}

quint16 ImportOrder::selectedCountOfType(ImportKind importType) const
{
    // The N8 type reads as 0 here, which is not a count of its directory.
    return hasFiles(importType) ? m_types[ImportKinds::typeId(importType)].selectedCount : 0;
}

void ImportOrder::setSelectedCountOfType(ImportKind importType, quint16 count)
{
    if (hasFiles(importType))
        m_types[ImportKinds::typeId(importType)].selectedCount = count;
}

quint16 ImportOrder::importedCountOfType(ImportKind importType) const
{
    return hasFiles(importType) ? m_types[ImportKinds::typeId(importType)].importedCount : 0;
}

void ImportOrder::setImportedCountOfType(ImportKind importType, quint16 count)
{
    if (hasFiles(importType))
        m_types[ImportKinds::typeId(importType)].importedCount = count;
}

bool ImportOrder::isImportedOfType(ImportKind importType) const
{
    // No type test is needed, since the array has a slot for the N8 type as well.
    return m_types[ImportKinds::typeId(importType)].imported;
}

void ImportOrder::setImportedOfType(ImportKind importType, bool imported)
{
    m_types[ImportKinds::typeId(importType)].imported = imported;
}

ImportOrder::Unrecorded ImportOrder::unrecordedOfType(ImportKind importType) const
{
    // The caller gets a copy, so changes to it count only once they go back through
    // setUnrecordedOfType(). The owed reports in it are shared pointers and stay the same objects.
    return m_types[ImportKinds::typeId(importType)].unrecorded;
}

void ImportOrder::setUnrecordedOfType(ImportKind importType, const Unrecorded &unrecorded)
{
    m_types[ImportKinds::typeId(importType)].unrecorded = unrecorded;
}

QString ImportOrder::orderPrefixOfType(ImportKind importType) const
{
    // Videos and the N8 type read as an empty prefix, just like a picture type that has none set.
    return hasNames(importType) ? m_types[ImportKinds::typeId(importType)].orderPrefix : QString();
}

void ImportOrder::setOrderPrefixOfType(ImportKind importType, const QString &prefix)
{
    if (hasNames(importType))
        m_types[ImportKinds::typeId(importType)].orderPrefix = prefix;
}

QString ImportOrder::imageSuffixOfType(ImportKind importType) const
{
    return hasNames(importType) ? m_types[ImportKinds::typeId(importType)].imageSuffix : QString();
}

void ImportOrder::setImageSuffixOfType(ImportKind importType, const QString &suffix)
{
    // The new suffix affects later getImportImgNames() calls only; names already handed out keep
    // the old one.
    if (hasNames(importType))
        m_types[ImportKinds::typeId(importType)].imageSuffix = suffix;
}
