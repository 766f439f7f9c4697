#include "importordermodel.h"

#include "backendreply.h"
#include "globals.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>

ImportOrderModel::ImportOrderModel(QObject *parent)
    : QObject(parent)
{
}

ImportOrderModel::ImportOrderModel(const QJsonObject &orderIn, QObject *parent)
    : QObject(parent)
{
    QJsonObject order = orderIn;
    auto read = [&order](const char *key) { return jsonString(order, QString::fromLatin1(key)); };

    orderPhotoId = read("order_photo_id");
    orderPayForKey = read("orderpayforkey");
    photoType = read("phototype");
    serviceTimes = read("servicetimes");
    n8PathTop = read("n8path");
    bName = read("bname");
    wName = read("wname");
    mName = read("mname");
    momTel = read("momtel");
    dadTel = read("dadtel");
    comboName = read("comboname");
    comboPrice = read("comboprice");
    orderPrice = read("order_price");
    orderBasePrice = read("orderbaseprice");
    orderPayForKey2 = read("orderpayforkey");
    gotoDigitalTime = read("gotodigitaltime");
    bookTime = read("booktime");
    tiaoSeName = read("tiaosename");
    tiaoXiName = read("tiaoxiname");
    storesName = read("storesname");
    gotoDigitalTimeText = read("gotodigitaltime");

    // The deal time comes as Unix seconds; anything that is not a number reads as 0.
    bookTime = QDateTime::fromSecsSinceEpoch(bookTime.toLongLong(), Qt::LocalTime)
                   .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));

    sampleDate = read("sampledate");
    if (sampleDate.isEmpty())
        sampleDate = QStringLiteral("1970-01-01");
    photoGetDate = read("getphotodate");
    shotDate = read("shotdate");
    role1 = read("role1");
    role2 = read("role2");
    yinDouEr = read("yindouer");
    orderPath = read("orderpath");
    orderBakPicPath = read("orderbakpicpath");

    curOrderPath = convertServerPath(orderPath);
    curOrderBakPath = convertServerPath(orderBakPicPath);

    const QJsonObject roots = order.take(QStringLiteral("picpathnew")).toObject();
    bakPicPath = jsonString(roots, QStringLiteral("bakpicpath"));
    homePicPath = jsonString(roots, QStringLiteral("homepicpath"));
    picPath = jsonString(roots, QStringLiteral("picpath"));
    bakPicRoot = convertServerPath(bakPicPath);
    homePicRoot = convertServerPath(homePicPath);
    picRoot = convertServerPath(picPath);

    n8Path = jsonString(roots, QStringLiteral("n8path")) + QStringLiteral("\\选版服务器");
    n8ServerPath = convertServerPath(n8Path);

    photoType2 = read("phototype");
    orderPrefix1 = getOrderFolderName();

    if (!bName.isEmpty()) {
        customerName += bName;
        if (!wName.isEmpty()) {
            customerName += QLatin1Char('-') + wName;
            if (!mName.isEmpty())
                customerName += QLatin1Char('-') + mName;
        } else {
            // A baby's name alone keeps the dash: the folder names of existing
            // orders were built that way.
            customerName += QLatin1Char('-') + mName;
        }
    } else if (!wName.isEmpty()) {
        customerName += wName;
        if (!mName.isEmpty())
            customerName += QLatin1Char('-') + mName;
    } else {
        customerName += mName;
    }

    QString suffix = customerName;
    if (!role1.isEmpty())
        suffix += QLatin1Char('-') + role1;
    if (!role2.isEmpty())
        suffix += QLatin1Char('-') + role2;
    setAllFolderSuffixes(cleanFileName(suffix.trimmed()));

    qDebug() << "______________" << QJsonDocument(order).toJson(QJsonDocument::Compact);
    qDebug() << "生成的后缀是：" << folderSuffix0 << "哈哈哈";
}

QString ImportOrderModel::getOrderFolderName() const
{
    return QStringLiteral("%1-%2").arg(orderPayForKey, serviceTimes);
}

QStringList ImportOrderModel::getImportImgNames(const QStringList &files, int importType) const
{
    QStringList names;
    names.reserve(files.size());
    for (const QString &path : files) {
        const QString normalized = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString name = normalized.mid(normalized.lastIndexOf(QLatin1Char('/')) + 1);
        QStringList parts = name.split(QLatin1Char('.'));
        const QString ext = QLatin1Char('.') + parts.takeLast();
        const QString base = parts.join(QLatin1Char('.'));

        QString suffix;
        switch (importType) {
        case ImportPhoto: suffix = imageSuffix0; break;
        case ImportFine: suffix = imageSuffix1; break;
        case ImportDesign: suffix = imageSuffix2; break;
        case ImportTrialVideo:
        case ImportFineVideo:
            names << name;
            continue;
        default:
            names << base;
            continue;
        }
        names << (suffix.isEmpty() ? base + ext : base + QLatin1Char('-') + suffix + ext);
    }
    return names;
}

QStringList ImportOrderModel::fileListOfType(int importType) const
{
    switch (importType) {
    case ImportPhoto: return fileList0;
    case ImportFine: return fileList1;
    case ImportDesign: return fileList2;
    case ImportTrialVideo: return fileList3;
    case ImportFineVideo: return fileList4;
    default: return {};
    }
}

QString ImportOrderModel::folderSuffixOfType(int importType) const
{
    switch (importType) {
    case ImportPhoto: return folderSuffix0;
    case ImportFine: return folderSuffix1;
    case ImportDesign:
    case ImportTrialVideo:
    case ImportFineVideo: return folderSuffix2;
    default: return {};
    }
}

void ImportOrderModel::setFileListOfType(int importType, const QStringList &files)
{
    switch (importType) {
    case ImportPhoto: fileList0 = files; break;
    case ImportFine: fileList1 = files; break;
    case ImportDesign: fileList2 = files; break;
    case ImportTrialVideo: fileList3 = files; break;
    case ImportFineVideo: fileList4 = files; break;
    default: break;
    }
}

bool ImportOrderModel::isImportedOfType(int importType) const
{
    switch (importType) {
    case ImportPhoto: return isImported0;
    case ImportFine: return isImported1;
    case ImportDesign: return isImported2;
    case ImportTrialVideo: return isImported3;
    case ImportFineVideo: return isImported4;
    case ImportN8Dir: return isImported5;
    default: return false;
    }
}

void ImportOrderModel::setImportedOfType(int importType, bool imported)
{
    switch (importType) {
    case ImportPhoto: isImported0 = imported; break;
    case ImportFine: isImported1 = imported; break;
    case ImportDesign: isImported2 = imported; break;
    case ImportTrialVideo: isImported3 = imported; break;
    case ImportFineVideo: isImported4 = imported; break;
    case ImportN8Dir: isImported5 = imported; break;
    default: break;
    }
}

quint16 ImportOrderModel::selectedCountOfType(int importType) const
{
    switch (importType) {
    case ImportPhoto: return selectedCount0;
    case ImportFine: return selectedCount1;
    case ImportDesign: return selectedCount2;
    case ImportTrialVideo: return selectedCount3;
    case ImportFineVideo: return selectedCount4;
    default: return 0;
    }
}

void ImportOrderModel::setSelectedCountOfType(int importType, quint16 count)
{
    switch (importType) {
    case ImportPhoto: selectedCount0 = count; break;
    case ImportFine: selectedCount1 = count; break;
    case ImportDesign: selectedCount2 = count; break;
    case ImportTrialVideo: selectedCount3 = count; break;
    case ImportFineVideo: selectedCount4 = count; break;
    default: break;
    }
}

quint16 ImportOrderModel::importedCountOfType(int importType) const
{
    switch (importType) {
    case ImportPhoto: return importedCount0;
    case ImportFine: return importedCount1;
    case ImportDesign: return importedCount2;
    case ImportTrialVideo: return importedCount3;
    case ImportFineVideo: return importedCount4;
    default: return 0;
    }
}

void ImportOrderModel::setImportedCountOfType(int importType, quint16 count)
{
    switch (importType) {
    case ImportPhoto: importedCount0 = count; break;
    case ImportFine: importedCount1 = count; break;
    case ImportDesign: importedCount2 = count; break;
    case ImportTrialVideo: importedCount3 = count; break;
    case ImportFineVideo: importedCount4 = count; break;
    default: break;
    }
}

void ImportOrderModel::setAllFolderSuffixes(const QString &value)
{
    folderSuffix0 = value;
    folderSuffix1 = value;
    folderSuffix2 = value;
}
