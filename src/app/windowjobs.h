#ifndef WINDOWJOBS_H
#define WINDOWJOBS_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class Job;
class QLabel;
class QWidget;

// How a window shows the jobs it starts (a run, a deletion, a sync, a
// check), the same way in every window. The window hands each job over as
// it makes it: from then on the job is attached to the window, the window
// hears it move on and end, the call on a share it waits on is named below
// what it does, and when the window closes (hidden by the program, not
// minimized, or deleted) every job it holds goes on without it (stopped
// first where closing the window stops its work, as a sorting's or an
// import's) and ends by itself (Job::release). Nothing of a job reaches a
// window that has closed.
class WindowJobs : public QObject
{
    Q_OBJECT
public:
    // What closing the window does to its jobs besides letting them go.
    enum class OnClose {
        Stop,   // they stop (the work in hand ends first)
        GoOn    // they go on to their end
    };

    // How the window shows one job.
    struct View
    {
        // The job moved on: its state, what it does, a share that does not answer.
        std::function<void()> changed;
        // The job has ended (Job::ended); its window puts the result in words.
        std::function<void()> ended;
        // Where the call on a share the job waits on is named (StallLine);
        // none for a window that names it within its own status line
        // (withStall). Jobs that share a line take turns by age: it names
        // the call of the oldest of them that waits (a run's before the
        // reset beside it).
        QLabel *stallLine = nullptr;
    };

    // For `window`, of which it becomes a child.
    WindowJobs(QWidget *window, OnClose onClose);
    ~WindowJobs() override;

    // The window shows `job` (made without a parent) until it lets it go.
    void show(Job *job, View view);
    // `job` goes on without the window, as closing the window would let it
    // go (OnClose). Nothing for a job the window does not hold.
    void letGo(Job *job);
    // Every job the window holds goes on without it: the window closes. A
    // window closed without having been shown is not hidden, and lets go
    // only once deleted, unless its closeEvent calls this.
    void letGo();
    // The jobs the window holds, the oldest first.
    QList<Job *> jobs() const;

    // `text`, and on the line below it the call on a share that `job` (if
    // any) waits on, for a window that names it within its status line.
    static QString withStall(const QString &text, const Job *job);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A job the window holds, and the line that names its stall.
    struct Held
    {
        QPointer<Job> job;
        QPointer<QLabel> stallLine;
    };

    void goOnAlone(Job *job);
    void showStall(QLabel *line) const;

    QWidget *const m_window;
    const OnClose m_onClose;
    QList<Held> m_jobs;
};

#endif // WINDOWJOBS_H
