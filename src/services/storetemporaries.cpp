#include "storetemporaries.h"

#include "platform.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>

namespace {

const QString kPrefix = QStringLiteral(".storing-");
const QString kEnding = QStringLiteral(".part");

QMutex s_mutex;
QSet<QString> s_held;

// This computer, in the names of its temporaries: 8 hex digits of its host
// name and its installation's id.
QString thisComputer()
{
    static const QString id = [] {
        const QByteArray who = QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId();
        return QString::fromLatin1(QCryptographicHash::hash(who, QCryptographicHash::Sha1).toHex().left(8));
    }();
    return id;
}

// ".storing-<time>-<computer>p<process>-<16 hex>.part"; the earlier form
// has no "<computer>p<process>-".
const QRegularExpression &form()
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.storing-(\\d{1,12})-(?:([0-9a-f]{8})p(\\d{1,10})-)?[0-9a-f]{16}\\.part"));
    return pattern;
}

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
                         + thisComputer() + QLatin1Char('p') + QString::number(QCoreApplication::applicationPid())
                         + QLatin1Char('-')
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
    const QRegularExpressionMatch m = form().match(fileName);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

bool ownerGone(const QString &fileName)
{
    const QRegularExpressionMatch m = form().match(fileName);
    if (!m.hasMatch() || m.captured(2) != thisComputer())
        return false;
    const qint64 pid = m.captured(3).toLongLong();
    // A temporary of this process that no store of it holds is nobody's.
    return pid == QCoreApplication::applicationPid() || !Platform::processRunning(pid);
}

} // namespace StoreTemporaries
