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
    return get(membersOf(importType).files);
}

bool ImportOrderModel::hasPicksNotImported() const
{
    for (int type = ImportPhoto; type <= ImportFineVideo; ++type) {
        if (!fileListOfType(type).isEmpty() && !isImportedOfType(type))
            return true;
    }
    return !n8Str1.isEmpty() && !isImported5;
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

ImportOrderModel::TypeMembers ImportOrderModel::membersOf(int importType) const
{
    auto *m = const_cast<ImportOrderModel *>(this);
    switch (importType) {
    case ImportPhoto:
        return {&m->fileList0, &m->selectedCount0, &m->importedCount0, &m->isImported0, &m->orderPrefix0,
                &m->imageSuffix0};
    case ImportFine:
        return {&m->fileList1, &m->selectedCount1, &m->importedCount1, &m->isImported1, &m->orderPrefix1,
                &m->imageSuffix1};
    case ImportDesign:
        return {&m->fileList2, &m->selectedCount2, &m->importedCount2, &m->isImported2, &m->orderPrefix2,
                &m->imageSuffix2};
    case ImportTrialVideo: return {&m->fileList3, &m->selectedCount3, &m->importedCount3, &m->isImported3};
    case ImportFineVideo: return {&m->fileList4, &m->selectedCount4, &m->importedCount4, &m->isImported4};
    case ImportN8Dir: return {nullptr, nullptr, nullptr, &m->isImported5};
    default: return {};
    }
}

void ImportOrderModel::setAllFolderSuffixes(const QString &value)
{
    folderSuffix0 = value;
    folderSuffix1 = value;
    folderSuffix2 = value;
}
