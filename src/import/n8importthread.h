#ifndef N8IMPORTTHREAD_H
#define N8IMPORTTHREAD_H

#include "jobwork.h"
#include "n8fileinfo.h"
#include "sharewatch.h"

#include <QRunnable>
#include <QString>

// What a copy task of an N8 directory answers its job, once, as it ends: its
// place in the order's copy (`row`, `current` of `total`, into `toDir`),
// whether it stored its file, and whether the file's folder had to be made
// (`folderNote`, empty for a copy that did not get that far).
struct N8CopyReport
{
    int row = 0;
    int current = 0;
    int total = 0;
    QString toDir;
    bool stored = false;
    QString sourcePath;
    QString folderNote;
};

// One pool task per planned file of an N8 directory copy. Copies the file
// (creating its folder) and answers its job with one N8CopyReport: a file
// that did not arrive is never reported as stored. A target that already
// holds the same bytes counts as stored (re-import); one with other content
// is left alone and the copy fails, and so does one whose name Windows reads
// as a device: it is never opened.
//
// The task is a piece of its job's work (JobAnswer): the copy is a call of
// the job's watch on the shares, and a stopped job's copy stops within a few
// megabytes, leaves nothing of the file and answers nothing; one not begun
// yet returns at once.
class N8ImportThread : public QRunnable
{
public:
    using Answer = JobAnswer<N8CopyReport>;

    N8ImportThread(int row, int current, int total, const QString &toDir, const N8FileInfo &file, Answer answer);
    ~N8ImportThread() override = default;

    void run() override;

    // The copy is `call` on the shares: it names the folder the copy waits
    // on, and moves on with each piece copied.
    bool copyFile(QString src, QString dst, ShareWatch::Call &call);

private:
    N8CopyReport m_report;
    N8FileInfo fileInfo;
    const Answer m_answer;
};

#endif // N8IMPORTTHREAD_H
