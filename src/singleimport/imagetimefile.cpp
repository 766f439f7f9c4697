#include "imagetimefile.h"

#include "fileoperation.h"
#include "pathutil.h"
#include "platform.h"
#include "wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTextStream>

namespace ImageTimeFile {

QString fileName()
{
    return QStringLiteral("ImageTime.txt");
}

QString pathIn(const QString &orderFolder)
{
    return PathUtil::join(orderFolder, fileName());
}

QString record(const QString &storedName, const QString &time)
{
    if (time.isEmpty())
        return QString();
    QStringList parts = storedName.split(QLatin1Char('.'));
    parts.removeLast();
    return parts.join(QString()) + QLatin1Char('>') + time + QLatin1Char('|');
}

bool append(const QString &path, const QString &text)
{
    WholeFile::showWrite(path);
    QFile file(PathUtil::normalize(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QSet<QString> known;
    for (const Pair &pair : parse(read(path)))
        known.insert(pair.name + QLatin1Char('>') + pair.time);
    // Piece by piece as parse() reads them; what is no record goes as it is.
    QString fresh;
    const QStringList pieces = text.split(QLatin1Char('|'));
    for (int i = 0; i < pieces.size(); ++i) {
        const QString piece = i + 1 < pieces.size() ? pieces.at(i) + QLatin1Char('|') : pieces.at(i);
        const QList<Pair> record = parse(pieces.at(i));
        if (record.size() == 1) {
            const QString key = record.first().name + QLatin1Char('>') + record.first().time;
            if (known.contains(key))
                continue;
            known.insert(key);
        }
        fresh += piece;
    }
    // The stream's default codec is the system's local one, which the
    // RAW download reads back with.
    QTextStream stream(&file);
    stream << fresh;
    stream.flush();
    // Written once the disk has the records: a share reports a write it
    // could not complete at the flush or at the close.
    const bool written = stream.status() == QTextStream::Ok && Platform::syncFile(file);
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

bool remove(const QString &path)
{
    WholeFile::showWrite(path);
    return FileOperation::removeFile(path);
}

QString read(const QString &path)
{
    const QString local = PathUtil::normalize(path);
    if (QFileInfo(local).size() == 0)
        return QString();
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readAll()).trimmed();
}

QList<Pair> parse(const QString &text)
{
    QList<Pair> pairs;
    for (const QString &part : text.split(QLatin1Char('|'))) {
        if (part.isEmpty())
            continue;
        const QStringList fields = part.split(QLatin1Char('>'));
        if (fields.size() == 2)
            pairs.append({fields.at(0), fields.at(1)});
    }
    return pairs;
}

} // namespace ImageTimeFile
