#ifndef SEPARATETHREAD_H
#define SEPARATETHREAD_H

#include "image.h"
#include "jobwork.h"
#include "sharewatch.h"
#include "sortingstep.h"

#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QRunnable>
#include <QString>

#include <memory>

// One pool job of a sorting step (SortingStep): copy one file of a copy step
// (the finished photos bring their RAW files along), copy one photo into its
// product folder, or list the order's finished photos with their marks. It
// is a piece of its run's work (JobAnswer): it answers its one
// SortingStepResult, which the run takes on its own thread: a file that could
// not be copied is named there with why, so no photo is missing from the
// output unnoticed. Once its run is stopped, a job that has not begun does
// nothing, and one that lists the marks stops between two photos; either
// answers nothing. A job writes nothing that another thread reads: what it
// finds travels with its answer. Its work on the share is a call of the
// run's watch.
class SeparateThread : public QRunnable
{
public:
    // What a job reads of the order in work, handed over with in(): a
    // sorting run hands every job its own order's values.
    struct Context {
        QString sjfjxz;            // "1": finished photos bring their RAW files
        QString separateDestDir;   // the order's sorting destination (product photos)
        QString fineFolderName;    // its finished-photo folder (product photos)
        QString orderPath;         // the order's photo folder (photo marks)
        // The files of the order's RAW folder, listed once for the order
        // (finished photos); null: each RAW file is looked for on the share.
        std::shared_ptr<const QSet<QString>> rawNames;
        // What the job holds until its copy ends, before it answers: the
        // order folder's claim, so that no other run takes the folder while
        // a copy still writes.
        std::shared_ptr<void> keep;
    };

    // A copy step's job: `src` to `dst`, replacing what is there. For
    // ProductPhotos `src` is the photo's name, looked up in the order's
    // finished-photo folder, `productName` the product it belongs to, and
    // nothing is replaced. A step that is no copy step does nothing.
    SeparateThread(SortingStep step, const QString &src, const QString &dst, JobAnswer<SortingStepResult> answer,
                   const QString &productName = QString());
    // PhotoMarks: the order's finished photos with the marks of `picInfo`.
    SeparateThread(const QJsonArray &picInfo, JobAnswer<SortingStepResult> answer);
    ~SeparateThread() override;

    // The order the job works for; returns the job.
    SeparateThread *in(const Context &context);

    void run() override;

    // The RAW files beside a finished photo that the RAW option copies: for
    // each RAW extension found in the order's "照片/新建文件夹/", the source
    // and the target beside `dst`. Names other than .jpg/.JPG have none.
    // With `listed`, the names of the RAW folder's files, a RAW file is looked
    // up there instead of on the share.
    static QList<QPair<QString, QString>> rawCopies(const QString &src, const QString &dst,
                                                    const QSet<QString> *listed = nullptr);

private:
    // The run still wants the job's work: not stopped.
    bool wanted() const { return !answer.isStopped(); }
    // The step's work; false when there is nothing to report.
    bool work(SortingStepResult &result);
    // Copies `from` to `to`; a file that cannot be copied goes into the
    // result (as `name` when given: the photo as its product names it). A
    // folder among the entries listed for copying is no photo and is passed
    // over.
    bool copy(const QString &from, const QString &to, SortingStepResult &result, const QString &name = QString());
    // The folder the job reads first: the copy's source, the folder a
    // product photo is looked up in, the order folder listed for the marks.
    QString firstFolder() const;
    // The job's call on the share while it works.
    ShareWatch::Call *m_call = nullptr;
    void finalPhotoCopy(SortingStepResult &result);
    void productPhotoCopy(SortingStepResult &result);
    bool readPicInfo(SortingStepResult &result);

    JobAnswer<SortingStepResult> answer;
    SortingStep step;
    QString src;
    QString dst;
    bool overwrite = false;
    QJsonArray picInfo;
    QString productName;
    Context context;
};

#endif // SEPARATETHREAD_H
