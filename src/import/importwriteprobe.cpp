#include "importwriteprobe.h"

#include "importlog.h"
#include "pathutil.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace ImportWriteProbe {

namespace {

const QString kPrefix = QStringLiteral("Vantor-write-test-");

// "<prefix><seconds>-<id>" now, "<prefix><id>" in earlier versions. Windows
// reads names without regard to case, and so does this. The whole name, to
// its very end: '$' would also take a name that goes on with a line break.
const QRegularExpression &nameForm()
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(
            QStringLiteral("Vantor-write-test-(?:(\\d{1,12})-)?"
                           "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")),
        QRegularExpression::CaseInsensitiveOption);
    return form;
}

QString rootFolder(const QString &root)
{
    return PathUtil::normalize(PathUtil::withSeparator(root));
}

} // namespace

QString newName()
{
    return kPrefix + QString::number(QDateTime::currentSecsSinceEpoch()) + QLatin1Char('-')
           + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool isProbeName(const QString &name)
{
    return nameForm().match(name).hasMatch();
}

qint64 madeAt(const QString &name)
{
    const QRegularExpressionMatch m = nameForm().match(name);
    return m.hasMatch() && m.capturedLength(1) > 0 ? m.captured(1).toLongLong() : -1;
}

QStringList removeLeftovers(const QString &root, qint64 minAgeSecs)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString folder = rootFolder(root);
    const QFileInfoList entries = QDir(folder).entryInfoList({kPrefix + QLatin1Char('*')},
                                                             QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden
                                                                 | QDir::System);
    QStringList stayed;
    for (const QFileInfo &entry : entries) {
        if (!isProbeName(entry.fileName()) || entry.isSymLink())
            continue;
        const qint64 made = madeAt(entry.fileName());
        const bool old = made >= 0 ? now - made >= minAgeSecs
                                   : entry.lastModified().toUTC() < QDateTime::currentDateTimeUtc().addSecs(-minAgeSecs);
        if (!old)
            continue;  // another computer's test may be using it
        const QString path = folder + entry.fileName();
        // rmdir: a folder someone put files into is no probe any more and stays.
        if (QDir().rmdir(path)) {
            qCDebug(lcImport) << "removed the probe folder of an earlier write test:" << path;
        } else {
            qCWarning(lcImport) << "the probe folder of an earlier write test could not be removed:" << path;
            stayed << path;
        }
    }
    return stayed;
}

Outcome run(const QString &root, qint64 minAgeSecs)
{
    removeLeftovers(root, minAgeSecs);
    Outcome outcome;
    const QString path = rootFolder(root) + newName();
    qCDebug(lcImport) << "delPath==" << path;
    if (QFileInfo::exists(path)) {
        outcome.written = true;  // cannot happen with a fresh id; never touch what exists
        return outcome;
    }
    if (!QDir().mkdir(path))
        return outcome;
    outcome.written = true;
    if (QDir().rmdir(path))
        return outcome;
    // Gone all the same (another computer's test, its clock far ahead, took
    // it for a leftover): only where the root can still be seen.
    if (!QFileInfo::exists(path) && QDir(rootFolder(root)).exists())
        return outcome;
    qCWarning(lcImport) << "the probe folder of the write test could not be removed:" << path;
    outcome.left = path;
    return outcome;
}

} // namespace ImportWriteProbe
