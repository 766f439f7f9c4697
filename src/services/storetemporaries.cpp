#include "storetemporaries.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kPrefix = QStringLiteral(".storing-");
const QString kEnding = QStringLiteral(".part");

QMutex s_mutex;
QSet<QString> s_held;

// The temporary itself, also for the copy's own temporary of it
// ("<temporary>.Xq3bZ9"): its name up to and with ".part".
QString keyOf(const QString &fileName)
{
    const int end = fileName.indexOf(kEnding);
    return end < 0 ? fileName : fileName.left(end + kEnding.size());
}

} // namespace

namespace StoreTemporaries {

bool isTemporaryName(const QString &fileName)
{
    return fileName.startsWith(kPrefix);
}

QString newName()
{
    const QString name = kPrefix + QString::number(QDateTime::currentSecsSinceEpoch()) + QLatin1Char('-')
                         + QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
                         + kEnding;
    QMutexLocker lock(&s_mutex);
    s_held.insert(name);
    return name;
}

void release(const QString &fileName)
{
    QMutexLocker lock(&s_mutex);
    s_held.remove(fileName);
}

bool isHeld(const QString &fileName)
{
    const QString key = keyOf(fileName);
    QMutexLocker lock(&s_mutex);
    return s_held.contains(key);
}

qint64 madeAt(const QString &fileName)
{
    static const QRegularExpression form(QStringLiteral("^\\.storing-(\\d{1,12})-[0-9a-f]{16}\\.part"));
    const QRegularExpressionMatch m = form.match(fileName);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

} // namespace StoreTemporaries
