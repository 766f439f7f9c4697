#ifndef CR2DOWNLOADRUNNABLE_H
#define CR2DOWNLOADRUNNABLE_H

#include "imagetimefile.h"
#include "jobwork.h"
#include "sharewatch.h"

#include <QHash>
#include <QList>
#include <QRunnable>
#include <QString>
#include <QStringList>

#include <memory>

// What a RAW download tells its job, on the job's thread (RawDownload):
// typed answers of the one piece of work it is.
struct RawDownloadAnswers
{
    // After each file: `value` of `max` done.
    JobAnswer<int, int> progress;
    // At the end: whether the download ran, and the text for the user.
    JobAnswer<bool, QString> finished;
    // Before the end of a download that ran: a file was not copied (the
    // end text names it).
    JobAnswer<> notAllCopied;
};

// Brings an order's RAW files (cr2 or nef, in a sub-folder of its photo
// folder) into a local folder, each under the name of the photo shot at the
// same second: found in the order's "ImageTime.txt" records, else by reading
// the shooting time of the photos in the folder. Without a RAW sub-folder the
// photo folder's files are copied under their own names.
//
// Nothing is lost on the way: a copy never takes the place of a different
// file (it is numbered instead), every copy is compared with its RAW file,
// and the RAW folder is removed only when all of them arrived whole. A file
// whose name Windows reads as a device ("CON.CR2") is never opened: the end
// text names it as not copied, with why.
//
// The lookups (time -> first name) are built once per download, not walked
// again for every RAW file. The worker answers its job (RawDownloadAnswers):
// the progress after each file and the end; the job outlives the window
// that shows it, so a download begun finishes its copies whatever becomes
// of the window. Its work on the shares is one call of the job's watch
// (the answers' piece), named by the folder it waits on.
class CR2DownloadRunnable : public QRunnable
{
public:
    CR2DownloadRunnable(RawDownloadAnswers job, QString photoDir, QString localDir, QString pairText);
    ~CR2DownloadRunnable() override;

    void run() override;

    // The download; true when it ran (whatever single copies failed), false
    // when it cannot start. `tip` receives the text for the user.
    bool downLoad(QString photoDir, QString localDir, QString &tip);

    // The RAW download's shooting-time scan (see ShotTimeScan::rawScan).
    static bool getPicShotTime(QString path, QString &time);

    // Fills pairList (and the lookup by time) from an image-time text. A
    // record whose name is not a plain file name is left out of the lookup;
    // a download that would have used the records names it in its end text.
    QList<ImageTimeFile::Pair> parsePairList(QString text);
    // The folder exists and lists more than "." and "..".
    static bool dirHasEntries(QString dir);
    // The first direct sub-folder of `root` (listing order) holding a cr2 or
    // nef file, any letter case.
    static bool findRawDir(QString root, QString &rawDir);
    // The name for the RAW file `filePath`: the first record of its shooting
    // time, else the base name of the first file of `scanDir` shot then, else
    // `fallback` (also when the RAW file cannot be read).
    QString matchByShotTime(QString scanDir, QString filePath, QString fallback);

    QString photoDir;
    QString localDir;
    RawDownloadAnswers job;  // none for a download nobody hears
    QString pairText;
    QList<ImageTimeFile::Pair> pairList;

private:
    const QHash<QString, QString> &shotTimesIn(const QString &scanDir);

    QHash<QString, QString> m_pairByTime;
    QStringList m_skippedNames;  // record names left out of m_pairByTime
    QHash<QString, QHash<QString, QString>> m_filesByTime;  // per scanned folder
    bool m_allCopied = true;  // of the last download
};

#endif // CR2DOWNLOADRUNNABLE_H
