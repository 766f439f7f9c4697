#ifndef SINGLEIMPORTOUTCOMES_H
#define SINGLEIMPORTOUTCOMES_H

#include "photostore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What became of each photo of one single-order import run: stored, found in
// the order already (its bytes are there under another or the same name, so
// it was not stored again), left out because the user kept the different
// photo of its name that the order holds, or not stored and why; and the
// reports to the back end that failed. The run's end box takes its title and
// its lists from here, and the report to the back end counts only what was
// stored.
class SingleImportOutcomes
{
public:
    // Why a photo was not stored.
    enum class Failure {
        None,               // it was, or is there already, or was left out
        NotSaved,           // the store did not save it, and no cause is seen
        Stopped,            // the run was stopped before its turn
        NameRefused,        // its name is no plain file name (`detail`: why)
        DiskFull,           // the server's disk is full
        KeptEarlier,        // the order holds another photo of its name
        Missing,            // the picked file is not there
        FolderNotWritable,  // the kind's server folder (`detail`: its name, "照片")
        BackupNotWritable   // the backup's photo folder
    };
    struct Photo
    {
        QString source;   // the picked file
        QString name;     // the name it was to be stored under, or holds in the order already
        Failure failure = Failure::None;
        QString detail;   // what the failure names (see Failure)
        bool alreadyThere = false;  // the order holds its bytes already (as name)
        bool leftOut = false;  // the user kept the order's photo of its name
        bool failed() const { return failure != Failure::None; }
        bool stored() const { return !failed() && !alreadyThere && !leftOut; }
    };

    // The photos named in the end box; the others are counted.
    static constexpr int kShownFailures = 5;

    void clear()
    {
        m_photos.clear();
        m_reportFailures.clear();
    }
    void add(const Photo &photo) { m_photos << photo; }
    // Puts the photos, which come as their workers finish, in the order of
    // the picked files (photos of other sources last, as they came).
    void orderBy(const QStringList &sources);
    int size() const { return m_photos.size(); }
    int storedCount() const;
    // Photos not stored because the order holds them already.
    int alreadyCount() const;
    int leftOutCount() const;
    // A report to the back end that was not accepted: which one, and why
    // (the back end's or the request's words, as they came).
    struct ReportFailure
    {
        enum class Report {
            Folder,  // the order folder, at the run's start
            Added,   // the photos added, at its end
            Owed,    // what an earlier run of the order owed (it stays kept)
            Uncounted  // the photos added could not be counted (a folder unread): nothing went
        };
        Report report = Report::Added;
        QString why;
        // No answer came, so the back end may have taken it.
        bool unanswered = false;
        // (Unanswered, or Uncounted) the count of the photos added is kept
        // for the next sign-in or import.
        bool countKept = false;
    };
    void addReportFailure(const ReportFailure &failure) { m_reportFailures << failure; }
    bool hasReportFailures() const { return !m_reportFailures.isEmpty(); }
    QList<ReportFailure> reportFailures() const { return m_reportFailures; }
    // A report not accepted in the end box's words: "提交订单路径失败：<why>",
    // "提交导入数量失败：<why>", "上次导入的数量没有提交：<why>（已保存在本机，…）",
    // "导入数量无法统计，没有提交：<why>（已保存在本机，…）".
    static QString reportLine(const ReportFailure &failure);
    // A photo was not stored, or a report of photos in the order failed:
    // what the title says is a failure.
    bool hasFailures() const;
    QList<Photo> failed() const;

    // Without failures "导片成功!", or "照片已在订单中" when the order held
    // every photo already, "没有导入照片" when every photo was left out; with
    // failures "部分照片导入失败" when some photo is in the order now,
    // "导片失败" when none is. "后台没有记录" before all of these when photos
    // are in the order but the back end refused a report of them, and
    // "后台没有答复" before that when a report had no answer.
    QString title() const;
    // The photos that were not stored, each with its reason, the first
    // kShownFailures of them by name and then "等N张"; empty when all were
    // stored. Starts with a line break, to follow the counts.
    QString failureText() const;
    // The photos the order held already, each with the name it has there,
    // shown as failureText() shows failures; empty when there are none.
    QString alreadyText() const;
    // The photos left out, shown the same way; empty when there are none.
    QString leftOutText() const;
    // "照片已导入，后台没有答复" and the reports without an answer, then
    // "照片已导入，但后台没有记录：" and the refused ones, one a line, when
    // photos are in the order; empty when every report was accepted.
    QString reportText() const;
    // Everything the end box says after the counts.
    QString text() const { return failureText() + alreadyText() + leftOutText() + reportText(); }

    // Why the store did not store a photo: the picked file is gone, a
    // folder it goes to cannot be written, the disk is full. Looks at the
    // folders: on the photo's worker.
    static Photo reasonFor(Photo photo, const PhotoStore::Result &result, const OrderFolderTree &tree, ImportKind kind);
    // Why a photo was not stored, in the end box's words ("文件不存在",
    // "服务器照片目录不可写"); empty when it was not refused.
    static QString failureText(const Photo &photo);

private:
    static QString listText(const QList<Photo> &photos, const QString &heading,
                            const std::function<QString(const Photo &, const QString &)> &line);

    QList<Photo> m_photos;
    QList<ReportFailure> m_reportFailures;
};

#endif // SINGLEIMPORTOUTCOMES_H
