#include "serviceslog.h"
#include "shottimescan.h"

#include <QFile>

namespace ShotTimeScan {

namespace {

constexpr int kSteps = 500;
constexpr qint64 kSecondPassAt = 2000;
constexpr int kTimeBytes = 17;

// One byte as the scan sees it: a NUL or white space reads as nothing.
char probe(QFile &file)
{
    char c = 0;
    if (!file.getChar(&c))
        return 0;
    return QChar::isSpace(uchar(c)) ? 0 : c;
}

// Runs up to kSteps steps from the file's current position. With
// `firstWins` the first hit ends the pass. True when a hit was found.
bool pass(QFile &file, bool firstWins, QString &time)
{
    bool found = false;
    for (int step = 0; step < kSteps; ++step) {
        if (probe(file) != '2')
            continue;
        if (probe(file) != '0')
            continue;
        QByteArray bytes = file.read(kTimeBytes);
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        time = QString::fromLatin1(bytes).trimmed();
        found = true;
        if (firstWins)
            return true;
    }
    return found;
}

} // namespace

bool importScan(const QString &path, QString &time)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (pass(file, true, time))
        return true;
    if (file.seek(kSecondPassAt))
        pass(file, false, time);
    qCDebug(lcServices) << "拍摄日期" << path << time;
    return true;
}

bool rawScan(const QString &path, QString &time)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    pass(file, false, time);
    qCDebug(lcServices) << "拍摄日期" << path << time;
    return true;
}

} // namespace ShotTimeScan
