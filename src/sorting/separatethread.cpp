#include "separatethread.h"

#include "fileoperation.h"
#include "image.h"
#include "imagedata.h"
#include "orderfoldertree.h"
#include "separateoutputtree.h"
#include "windowrelay.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

SeparateThread::SeparateThread(const QString &src, int type, QObject *owner)
    : relay(WindowRelay::of(owner)), type(type), src(src)
{
}

SeparateThread::SeparateThread(const QString &src, const QString &dst, bool overwrite, int type, QObject *owner)
    : relay(WindowRelay::of(owner)), type(type), src(src), dst(dst), overwrite(overwrite)
{
}

SeparateThread::SeparateThread(const QString &src, const QString &dst, int index, bool overwrite, int type,
                               QObject *owner, const QString &productName)
    : relay(WindowRelay::of(owner)), type(type), index(index), src(src), dst(dst), overwrite(overwrite),
      productName(productName)
{
}

SeparateThread::SeparateThread(const QJsonArray &picInfo, int type, QObject *owner)
    : relay(WindowRelay::of(owner)), type(type), picInfo(picInfo)
{
}

SeparateThread::~SeparateThread() = default;

SeparateThread *SeparateThread::in(const Context &c)
{
    context = c;
    return this;
}

namespace {
struct Reply {
    const char *slot;
    const char *arguments;
};
// By task type 1 to 7.
const Reply kReplies[] = {
    {"fenjian_finalPhotoSlot_2", "()"},
    {"fenjian_photoIsFileSlot_1", "(int)"},
    {"fenjian_delPhotoSlot_3", "()"},
    {"fenjian_markPhoto_3_1", "()"},
    {"fenjian_productPhotoSlot_4", "(QString)"},
    {"fenjian_analysisPhotoInfo", "(QList<Image>)"},
    {"fenjian_shejiPhotoSlot_3_2", "()"},
};
const char *slotOf(int type)
{
    return kReplies[type - 1].slot;
}
const char *const kCopyFailedSlot = "copyFailed";
} // namespace

QByteArray SeparateThread::failureSignature()
{
    return QByteArray(kCopyFailedSlot) + "(QString,QString,QString)";
}

QByteArray SeparateThread::replySignature(int type)
{
    if (type < 1 || type > 7)
        return QByteArray();
    return QByteArray(kReplies[type - 1].slot) + kReplies[type - 1].arguments;
}

bool SeparateThread::ownerShown() const
{
    return relay && relay->isOpen();
}

void SeparateThread::report(const char *slot)
{
    if (relay)
        relay->report(slot);
}

void SeparateThread::run()
{
    qDebug() << "isWindowShow :" << ownerShown() << "-" << type;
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
        qDebug() << "拷贝标注相册：" << "from: " << src << "to: " << dst;
        Q_FALLTHROUGH();
    case 3:
    case 7:
        copy(src, dst);
        qDebug() << "isWindowShow4 :" << ownerShown();
        report(slotOf(type));
        break;
    case 5:
        productPhotoCopy();
        break;
    case 6:
        readPicInfo();
        break;
    }
}

QList<QPair<QString, QString>> SeparateThread::rawCopies(const QString &src, const QString &dst)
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
        if (!QFile::exists(candidate))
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
    qDebug() << "copy failed" << from << to << reason;
    if (relay)
        relay->report(kCopyFailedSlot, name.isEmpty() ? from : name, to, reason);
    return false;
}

void SeparateThread::finalPhotoCopy()
{
    copy(src, dst);
    if (context.sjfjxz == QLatin1String("1")) {
        for (const auto &raw : rawCopies(src, dst))
            copy(raw.first, raw.second);
    }
    report(slotOf(1));
}

void SeparateThread::photoisFile()
{
    qDebug() << "---20--2" << src;
    const int exists = FileOperation::isFileExist(src) ? 1 : 0;
    if (relay)
        relay->report(slotOf(2), exists);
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
    if (relay)
        relay->report(slotOf(5), result);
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
    if (relay)
        relay->report(slotOf(6), photos.getFineImages());
}
