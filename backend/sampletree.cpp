#include "sampletree.h"

#include "orderfoldertree.h"
#include "samplejpeg.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLinearGradient>
#include <QPainter>
#include <QTransform>

namespace {

struct SampleFile
{
    QString name;
    QSize size;
    int orientation = 1;
    QDateTime shot;
};

SampleFile sampleFile(const QJsonValue &value, const QString &folder)
{
    SampleFile file;
    file.size = SampleTree::defaultSize(folder);
    if (value.isString()) {
        file.name = value.toString();
        return file;
    }
    const QJsonObject o = value.toObject();
    file.name = o.value(QStringLiteral("name")).toString();
    const QStringList wh = o.value(QStringLiteral("size")).toString().split(QLatin1Char('x'));
    if (wh.size() == 2 && wh.at(0).toInt() > 0 && wh.at(1).toInt() > 0)
        file.size = QSize(wh.at(0).toInt(), wh.at(1).toInt());
    file.orientation = o.value(QStringLiteral("orientation")).toInt(1);
    file.shot = QDateTime::fromString(o.value(QStringLiteral("shot")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return file;
}

// The bytes of one sample file, chosen by its extension.
QByteArray fileBytes(const SampleFile &file, const QString &label)
{
    const QString suffix = QFileInfo(file.name).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        return SampleJpeg::encode(SampleTree::picture(label, file.size, file.orientation), file.orientation,
                                  file.shot.isValid() ? file.shot : QDateTime());
    }
    if (suffix == QLatin1String("png")) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        SampleTree::picture(label, file.size, 1).save(&buffer, "PNG");
        return png;
    }
    if (suffix == QLatin1String("mp4")) {
        // A stand-in clip: an ISO media "ftyp" box and filler. Players refuse
        // it, but every tool here only copies and lists video files.
        QByteArray clip("\x00\x00\x00\x18" "ftypisom" "\x00\x00\x02\x00" "isommp41", 24);
        clip.append(QByteArray("\x00\x00\x00\x08" "free", 8));
        clip.append(QByteArray(64 * 1024, '\0'));
        return clip;
    }
    return QStringLiteral("样例文件 %1\n").arg(label).toUtf8();
}

bool makeDir(const QString &path, SampleTree::Result &result)
{
    if (QDir(path).exists())
        return true;
    if (QDir().mkpath(path)) {
        ++result.folders;
        return true;
    }
    result.ok = false;
    result.errors << QStringLiteral("cannot create folder %1").arg(path);
    return false;
}

void writeFolder(const QString &folder, const QString &folderLabel, const QJsonArray &files, SampleTree::Result &result)
{
    if (!makeDir(folder, result))
        return;
    for (const QJsonValue &v : files) {
        const SampleFile sample = sampleFile(v, folderLabel);
        if (sample.name.isEmpty())
            continue;
        const QString path = folder + QLatin1Char('/') + sample.name;
        if (QFileInfo::exists(path))
            continue;
        const QByteArray bytes = fileBytes(sample, QFileInfo(folder).fileName() + QLatin1Char('/') + sample.name);
        QFile file(path);
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            result.ok = false;
            result.errors << QStringLiteral("cannot write %1").arg(path);
            continue;
        }
        ++result.files;
    }
}

// The back end sends Windows-style joins ("\选版服务器"); on this disk they are folders.
QString localPath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

} // namespace

QSize SampleTree::defaultSize(const QString &folder)
{
    if (folder.contains(QStringLiteral("缩略图100")))
        return QSize(200, 133);
    if (folder.contains(QStringLiteral("缩略图")) || folder.startsWith(QLatin1String("thumbnail")))
        return QSize(1000, 667);
    if (folder.contains(QStringLiteral("设计")))
        return QSize(1800, 1200);
    return QSize(2400, 1600);
}

QImage SampleTree::picture(const QString &label, const QSize &size, int orientation)
{
    // Upright picture: a gradient sky of a colour of its own, a "sun" in the
    // upper left and a dark ground at the bottom, so a photo shown the wrong
    // way up is easy to spot.
    const QByteArray hash = QCryptographicHash::hash(label.toUtf8(), QCryptographicHash::Md5);
    const int hue = (quint8(hash.at(0)) * 360) / 256;
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv(hue, 140, 250));
    sky.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 200, 170));
    painter.fillRect(image.rect(), sky);
    const int unit = qMax(1, qMin(size.width(), size.height()) / 10);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 230, 120));
    painter.drawEllipse(QPoint(2 * unit, 2 * unit), unit, unit);
    painter.setBrush(QColor::fromHsv((hue + 180) % 360, 120, 90));
    painter.drawRect(0, size.height() - 2 * unit, size.width(), 2 * unit);
    // Text needs fonts, which need a GUI application object.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QFont font;
        font.setPixelSize(qMax(8, unit));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, size.height() - 2 * unit, size.width(), 2 * unit), Qt::AlignCenter, label);
        painter.setPen(Qt::black);
        font.setPixelSize(qMax(6, unit / 2));
        painter.setFont(font);
        painter.drawText(QRect(0, 0, size.width() - unit / 2, unit), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("↑ 上"));
    }
    painter.end();

    // A camera held sideways stores the picture turned against the way it is
    // meant to be shown; the orientation tag tells the viewer how to turn it back.
    QTransform turn;
    if (orientation == 6)
        turn.rotate(-90);
    else if (orientation == 8)
        turn.rotate(90);
    else if (orientation == 3)
        turn.rotate(180);
    else
        return image;
    return image.transformed(turn);
}

SampleTree::Result SampleTree::create(const QJsonObject &data, const QString &root)
{
    Result result;
    if (!makeDir(root, result))
        return result;

    // Photo roots of every shop and the N8 share of every store.
    for (const QJsonValue &v : data.value(QStringLiteral("shops")).toArray()) {
        const QJsonObject shop = v.toObject();
        const QJsonObject config = shop.value(QStringLiteral("config")).toObject();
        for (const char *key : {"picpath", "bakpicpath", "homepicpath"}) {
            const QString path = config.value(QLatin1String(key)).toString();
            if (!path.isEmpty())
                makeDir(localPath(path), result);
        }
        for (const QJsonValue &s : shop.value(QStringLiteral("stores")).toArray()) {
            // A store marked "_noShare" stands for an N8 server this computer cannot reach.
            const QString share = localPath(s.toObject().value(QStringLiteral("n8path")).toString());
            if (share.isEmpty() || s.toObject().value(QStringLiteral("_noShare")).toBool())
                continue;
            makeDir(share + QStringLiteral("/选版服务器"), result);
            makeDir(share + QStringLiteral("/产品"), result);
        }
    }

    // Orders that already have photos on the server and the backup.
    for (const QJsonValue &v : data.value(QStringLiteral("orders")).toArray()) {
        const QJsonObject order = v.toObject();
        const QString orderPath = localPath(order.value(QStringLiteral("orderpath")).toString());
        const QJsonObject tree = order.value(QStringLiteral("_tree")).toObject();
        if (orderPath.isEmpty() || tree.isEmpty())
            continue;
        // The sub-folders every imported order has, as the import builds them.
        for (const QString &sub : OrderFolderTree::serverSubFolders())
            makeDir(orderPath + QLatin1Char('/') + sub, result);
        for (auto it = tree.begin(); it != tree.end(); ++it)
            writeFolder(orderPath + QLatin1Char('/') + it.key(), it.key(), it.value().toArray(), result);
        const QString backup = localPath(order.value(QStringLiteral("orderbakpicpath")).toString());
        if (!backup.isEmpty())
            writeFolder(backup + QStringLiteral("/照片"), QStringLiteral("照片"), tree.value(QStringLiteral("照片")).toArray(), result);
    }

    // Camera exports, N8 folders and other loose folders.
    for (const QJsonValue &v : data.value(QStringLiteral("sampleTree")).toArray()) {
        const QJsonObject folder = v.toObject();
        const QString relative = folder.value(QStringLiteral("folder")).toString();
        if (relative.isEmpty() || relative.contains(QLatin1String(".."))) {
            result.ok = false;
            result.errors << QStringLiteral("bad sample folder \"%1\"").arg(relative);
            continue;
        }
        writeFolder(root + QLatin1Char('/') + relative, relative, folder.value(QStringLiteral("files")).toArray(), result);
    }
    return result;
}
