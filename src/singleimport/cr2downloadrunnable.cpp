#include "cr2downloadrunnable.h"

#include "fileoperation.h"
#include "importfiles.h"
#include "pathutil.h"
#include "platform.h"
#include "safepath.h"
#include "shottimescan.h"
#include "singleimportlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Entries of a folder as a plain listing gives them: every kind, "." and
// ".." included, unsorted. Progress counts positions in this listing.
QFileInfoList plainListing(const QString &dir)
{
    return QDir(PathUtil::normalize(dir)).entryInfoList(QDir::AllEntries, QDir::Unsorted);
}

bool isDotEntry(const QFileInfo &entry)
{
    return entry.fileName() == QLatin1String(".") || entry.fileName() == QLatin1String("..");
}

QString withBackslash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('\\')) && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('\\');
    return dir;
}

// Puts a copy of `src` at `target`, or at the first free numbered name when
// a different file holds it; a file there with the same bytes is the copy
// already. The copy is compared with its source. Returns the path holding a
// whole copy, empty when none could be made. The copy is `call`, which names
// the side it waits on (a comparison reads both).
QString copyWhole(const QString &src, const QString &target, ShareWatch::Call &call)
{
    const Platform::CopySteps steps = call.copying(QFileInfo(src).path(), QFileInfo(target).path());
    const auto comparing = [&steps] { return steps(Platform::CopySide::Both); };
    for (int n = 0; n < 10000; ++n) {
        const QString candidate = n == 0 ? target : FileOperation::numberedName(target, n);
        steps(Platform::CopySide::Target);
        const QString existing = PathUtil::findExisting(candidate);
        if (!existing.isEmpty()) {
            if (ImportFiles::sameContent(src, existing, comparing))
                return existing;
            continue;
        }
        if (Platform::copyFile(src, candidate, steps)) {
            if (ImportFiles::sameContent(src, candidate, comparing))
                return candidate;
            steps(Platform::CopySide::Target);
            QFile::remove(candidate);
            return QString();
        }
        steps(Platform::CopySide::Target);
        if (PathUtil::findExisting(candidate).isEmpty())
            return QString();  // not a name taken meanwhile: the copy itself failed
    }
    return QString();
}

} // namespace

CR2DownloadRunnable::CR2DownloadRunnable(RawDownloadAnswers job, QString photoDir, QString localDir, QString pairText)
    : photoDir(std::move(photoDir)), localDir(std::move(localDir)), job(std::move(job)),
      pairText(std::move(pairText))
{
    setAutoDelete(true);
    parsePairList(this->pairText);
}

CR2DownloadRunnable::~CR2DownloadRunnable() = default;

void CR2DownloadRunnable::run()
{
    QString tip;
    const bool ok = downLoad(photoDir, localDir, tip);
    if (ok && !m_allCopied)
        job.notAllCopied();
    job.finished(ok, tip);
}

bool CR2DownloadRunnable::getPicShotTime(QString path, QString &time)
{
    return ShotTimeScan::rawScan(path, time);
}

QList<ImageTimeFile::Pair> CR2DownloadRunnable::parsePairList(QString text)
{
    pairList = ImageTimeFile::parse(text);
    m_pairByTime.clear();
    m_skippedNames.clear();
    for (const ImageTimeFile::Pair &pair : qAsConst(pairList)) {
        // The records lie on the share: a name that is not a plain file name
        // would put the copy outside the local folder.
        if (!SafePath::isPlainName(pair.name)) {
            m_skippedNames << pair.name;
            continue;
        }
        if (!m_pairByTime.contains(pair.time))
            m_pairByTime.insert(pair.time, pair.name);
    }
    return pairList;
}

bool CR2DownloadRunnable::dirHasEntries(QString dir)
{
    const QString local = PathUtil::normalize(dir);
    return QDir(local).exists() && plainListing(local).size() > 2;
}

bool CR2DownloadRunnable::findRawDir(QString root, QString &rawDir)
{
    const QString local = PathUtil::normalize(root);
    if (!QDir(local).exists())
        return false;
    for (const QFileInfo &sub : plainListing(local)) {
        if (isDotEntry(sub) || !sub.isDir())
            continue;
        for (const QFileInfo &entry : plainListing(sub.absoluteFilePath())) {
            const QString suffix = entry.suffix().toLower();
            if (suffix == QLatin1String("cr2") || suffix == QLatin1String("nef")) {
                rawDir = sub.absoluteFilePath();
                return true;
            }
        }
    }
    return false;
}

// Every file of the folder read once: its shooting time -> the base name of
// the first file (listing order) shot then.
const QHash<QString, QString> &CR2DownloadRunnable::shotTimesIn(const QString &scanDir)
{
    const QString key = PathUtil::normalize(scanDir);
    auto found = m_filesByTime.find(key);
    if (found != m_filesByTime.end())
        return *found;
    QHash<QString, QString> byTime;
    for (const QFileInfo &entry : plainListing(key)) {
        // A name Windows reads as a device is never opened.
        if (isDotEntry(entry) || entry.isDir() || !SafePath::isPlainName(entry.fileName()))
            continue;
        QString time;
        if (getPicShotTime(entry.absoluteFilePath(), time) && !byTime.contains(time))
            byTime.insert(time, entry.baseName());
    }
    return *m_filesByTime.insert(key, byTime);
}

QString CR2DownloadRunnable::matchByShotTime(QString scanDir, QString filePath, QString fallback)
{
    QString time;
    if (!getPicShotTime(filePath, time))
        return fallback;
    if (!pairText.isEmpty()) {
        const auto pair = m_pairByTime.constFind(time);
        if (pair != m_pairByTime.constEnd())
            return *pair;
    }
    const QHash<QString, QString> &files = shotTimesIn(scanDir);
    const auto file = files.constFind(time);
    return file != files.constEnd() ? *file : fallback;
}

bool CR2DownloadRunnable::downLoad(QString photoDir, QString localDir, QString &tip)
{
    m_allCopied = true;
    // An order without a photo folder, or a window without a target, would
    // otherwise become the drive's root ("\\"): its files would be copied
    // and a RAW folder found there removed.
    if (photoDir.trimmed().isEmpty()) {
        tip = QStringLiteral("毛底目录为空");
        return false;
    }
    if (localDir.trimmed().isEmpty()) {
        tip = QStringLiteral("创建本地目录失败，目录为：");
        return false;
    }
    photoDir = withBackslash(photoDir);
    localDir = withBackslash(localDir);
    // Named, should it not return, by the folder it waits on.
    ShareWatch::Call call(job.finished.piece().watch(), photoDir);
    if (!dirHasEntries(photoDir)) {
        tip = QStringLiteral("毛底目录为空");
        return false;
    }
    const QString local = PathUtil::normalize(localDir);
    call.waitsOn(local);
    if (!QDir(local).exists() && !QDir().mkdir(QFileInfo(local).absoluteFilePath())) {
        tip = QStringLiteral("创建本地目录失败，目录为：") + localDir;
        return false;
    }
    tip = QStringLiteral("下载完毕！\n\n");

    QString rawDir;
    call.waitsOn(photoDir);
    const bool hasRaw = findRawDir(photoDir, rawDir);
    if (hasRaw && !pairText.isEmpty() && !m_skippedNames.isEmpty()) {
        // The download went on without them, and says so first.
        tip = QStringLiteral("下载结束，有拍摄时间记录已跳过！\n\n");
        for (const QString &name : qAsConst(m_skippedNames))
            tip += QStringLiteral("拍摄时间记录的照片名不可用，已跳过，照片名：") + name + QLatin1Char('\n');
    }
    call.waitsOn(hasRaw ? rawDir : photoDir);
    const QFileInfoList entries = plainListing(hasRaw ? rawDir : photoDir);
    const int total = entries.size();
    QStringList copied;
    for (int i = 0; i < entries.size(); ++i) {
        const QFileInfo &entry = entries.at(i);
        if (isDotEntry(entry) || entry.isDir())
            continue;
        // A file whose name Windows reads as a device ("CON.CR2") would be
        // read from that device there: it is never opened, and stays. Every
        // copy lands in the local folder itself: a name for it that is not
        // plain (a record's or a photo's) fails too.
        QString refusal = SafePath::nameRefusal(entry.fileName());
        QString target;
        if (refusal.isEmpty() && hasRaw) {
            // The RAW file and the photos beside it are read for their times.
            call.waitsOn(photoDir);
            const QString name = matchByShotTime(photoDir, entry.absoluteFilePath(), entry.completeBaseName());
            qCDebug(lcSingleImport) << "匹配：" << entry.fileName() << "和" << name;
            target = name + QLatin1Char('.') + entry.suffix();
            refusal = SafePath::nameRefusal(target);
        } else {
            target = entry.fileName();
        }
        if (refusal.isEmpty() && !copyWhole(entry.absoluteFilePath(), SafePath::join(local, target), call).isEmpty()) {
            copied << entry.absoluteFilePath();
        } else {
            m_allCopied = false;
            tip += (hasRaw ? QStringLiteral("拷贝原图照片未成功，照片名：") : QStringLiteral("拷贝照片未成功，照片名："))
                + entry.absoluteFilePath();
            if (!refusal.isEmpty())
                tip += QStringLiteral("（") + refusal + QStringLiteral("）");
            tip += QLatin1Char('\n');
        }
        job.progress(total, i + 1);
    }
    if (!hasRaw)
        return true;
    // The RAW folder goes only when every one of its files has a whole copy,
    // and then only what was copied: anything else in it (a sub-folder, a
    // hidden file) stays, and so does the folder.
    if (!m_allCopied) {
        tip += QStringLiteral("有原图未拷贝成功，原图目录已保留。路径为：") + rawDir + QLatin1Char('\n');
        return true;
    }
    call.waitsOn(rawDir);
    for (const QString &file : qAsConst(copied))
        QFile::remove(file);
    if (!QDir().rmdir(rawDir) && !QDir().rmdir(rawDir))
        tip += QStringLiteral("删除原图目录未成功，请手动删除。路径为：") + rawDir + QLatin1Char('\n');
    return true;
}
