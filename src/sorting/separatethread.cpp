#include "separatethread.h"

#include "fileoperation.h"
#include "image.h"
#include "imagedata.h"
#include "orderfoldertree.h"
#include "separateoutputtree.h"
#include "sortinglog.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

SeparateThread::SeparateThread(const QString &src, int type, RelayTo<SortingJobReceiver> owner)
    : relay(std::move(owner)), type(type), src(src)
{
}

SeparateThread::SeparateThread(const QString &src, const QString &dst, bool overwrite, int type,
                               RelayTo<SortingJobReceiver> owner)
    : relay(std::move(owner)), type(type), src(src), dst(dst), overwrite(overwrite)
{
}

SeparateThread::SeparateThread(const QString &src, const QString &dst, int index, bool overwrite, int type,
                               RelayTo<SortingJobReceiver> owner, const QString &productName)
    : relay(std::move(owner)), type(type), index(index), src(src), dst(dst), overwrite(overwrite),
      productName(productName)
{
}

SeparateThread::SeparateThread(const QJsonArray &picInfo, int type, RelayTo<SortingJobReceiver> owner)
    : relay(std::move(owner)), type(type), picInfo(picInfo)
{
}

SeparateThread::~SeparateThread() = default;

SeparateThread *SeparateThread::in(const Context &c)
{
    context = c;
    return this;
}

namespace {
// The report of a copy job of task type 1, 3, 4 or 7, which has no answer.
void (SortingJobReceiver::*copyReport(int type))()
{
    switch (type) {
    case 1:
        return &SortingJobReceiver::fenjian_finalPhotoSlot_2;
    case 3:
        return &SortingJobReceiver::fenjian_delPhotoSlot_3;
    case 4:
        return &SortingJobReceiver::fenjian_markPhoto_3_1;
    default:
        return &SortingJobReceiver::fenjian_shejiPhotoSlot_3_2;
    }
}
} // namespace

bool SeparateThread::ownerShown() const
{
    return relay.isOpen();
}

void SeparateThread::run()
{
    if (!ownerShown() || type < 1 || type > 7)
        return;
    switch (type) {
    case 1:
        finalPhotoCopy();
        break;
    case 2:
        photoisFile();
        break;
    case 4:
        qCDebug(lcSorting) << "拷贝标注相册：" << "from: " << src << "to: " << dst;
        Q_FALLTHROUGH();
    case 3:
    case 7:
        copy(src, dst);
        relay.call(copyReport(type));
        break;
    case 5:
        productPhotoCopy();
        break;
    case 6:
        readPicInfo();
        break;
    }
}

QList<QPair<QString, QString>> SeparateThread::rawCopies(const QString &src, const QString &dst,
                                                         const QSet<QString> *listed)
{
    QList<QPair<QString, QString>> copies;
    // Only a JPEG has RAW twins; any other name would map onto itself.
    if (!src.endsWith(QLatin1String(".jpg")) && !src.endsWith(QLatin1String(".JPG")))
        return copies;
    QString candidate = src;
    candidate.replace(OrderFolderTree::finished, OrderFolderTree::raw);
    candidate.replace(QStringLiteral(".jpg"), QStringLiteral(".CR2"));
    candidate.replace(QStringLiteral(".JPG"), QStringLiteral(".CR2"));
    static const QStringList extensions{QStringLiteral(".CR2"), QStringLiteral(".CR3"), QStringLiteral(".ARW"),
                                        QStringLiteral(".NEF"), QStringLiteral(".RAF")};
    QString previous = extensions.first();
    for (const QString &ext : extensions) {
        candidate.replace(previous, ext);
        previous = ext;
        if (listed ? !listed->contains(candidate.mid(candidate.lastIndexOf(QLatin1Char('/')) + 1))
                   : !QFile::exists(candidate))
            continue;
        QString target = dst;
        target.replace(QStringLiteral(".JPG"), ext);
        target.replace(QStringLiteral(".jpg"), ext);
        if (target == dst || candidate == src)
            continue;
        copies.append({candidate, target});
    }
    return copies;
}

bool SeparateThread::copy(const QString &from, const QString &to, const QString &name)
{
    if (QFileInfo(from).isDir())
        return false;
    QString reason;
    if (FileOperation::copyFile(from, to, overwrite, &reason))
        return true;
    qCDebug(lcSorting) << "copy failed" << from << to << reason;
    relay.call(&SortingJobReceiver::copyFailed, name.isEmpty() ? from : name, to, reason);
    return false;
}

void SeparateThread::finalPhotoCopy()
{
    copy(src, dst);
    if (context.sjfjxz == QLatin1String("1")) {
        for (const auto &raw : rawCopies(src, dst, context.rawNames.get()))
            copy(raw.first, raw.second);
    }
    relay.call(copyReport(1));
}

void SeparateThread::photoisFile()
{
    const int exists = FileOperation::isFileExist(src) ? 1 : 0;
    relay.call(&SortingJobReceiver::fenjian_photoIsFileSlot_1, exists);
}

void SeparateThread::productPhotoCopy()
{
    QString lookupName = src;
    lookupName.replace(QStringLiteral(".jpg"), QStringLiteral(".JPG"));
    const QString lookupPath =
            SeparateOutputTree::shopFolder(context.separateDestDir, context.fineFolderName) + lookupName;
    QString result = QStringLiteral("");
    if (FileOperation::isFileExist(lookupPath))
        copy(lookupPath, dst, src);
    else
        result = productName + QLatin1Char(':') + lookupName;
    relay.call(&SortingJobReceiver::fenjian_productPhotoSlot_4, result);
}

void SeparateThread::readPicInfo()
{
    QList<Image> marks;
    for (const QJsonValue &value : picInfo) {
        if (!ownerShown())
            return;
        const QJsonObject o = value.toObject();
        const auto s = [&o](const char *key) { return o.value(QLatin1String(key)).toString(); };
        Image image;
        image.setFileName(s("picname"));
        image.descr = s("descr");
        const bool ellipse = s("pictype") != QLatin1String("0");
        const int x = s("picx").toInt();
        const int y = s("picy").toInt();
        const int w = s("picwidth").toInt();
        const int h = s("picheight").toInt();
        image.setMarkRect(QRect(x, y, w, h), ellipse);
        marks.append(image);
    }
    if (!ownerShown())
        return;
    ImageData photos(context.orderPath, marks);
    photos.importImage(FINE);
    relay.call(&SortingJobReceiver::fenjian_analysisPhotoInfo, photos.getFineImages());
}
