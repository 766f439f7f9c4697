#ifndef WINDOWJOBS_H
#define WINDOWJOBS_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class Job;
class QLabel;
class QWidget;
class WindowWork;

// A window's one holder of what it set going: the jobs it shows (a run, a
// deletion, a sync, a check) and its own work on the shares (WindowWork).
// Every window makes it in its constructor (of()); its parts ask it for
// the same holder.
//
// A job handed over is attached to the window: the window hears it move on
// and end, and the call on a share it waits on is named below what it does.
// When the window closes (hidden by the program, not minimized, or
// deleted), everything goes in one place: each job goes on without the
// window (stopped first where closing stops it, as a sorting or an import)
// and ends by itself (Job::release); the window's own work not begun is
// dropped, the rest goes on without it; nothing of either reaches the
// closed window any more, nor the replies it still waits for (its relay is
// cut, see WindowRelay). The ending window names whatever still goes on.
class WindowJobs : public QObject
{
    Q_OBJECT
public:
    // What closing the window does to a job besides letting it go.
    enum class OnClose {
        Stop,   // it stops (the work in hand ends first)
        GoOn    // it goes on to its end
    };

    // How the window shows one job.
    struct View
    {
        // The job moved on: its state, what it does, a share that does not answer.
        std::function<void()> changed;
        // The job has ended (Job::ended); its window puts the result in words.
        std::function<void()> ended;
        // `ended` comes from the event loop, once the job has let go of its
        // end (a box that waits for the user holds up nothing of the job),
        // and not once the window has closed meanwhile.
        bool endedLater = false;
        // The window holds the job until it has ended, not until it closes:
        // one of many it starts (a send at each sign-in, a reset per order).
        bool untilEnded = false;
        // Where the call on a share the job waits on is named (StallLine);
        // none for a window that names it within its own status line
        // (withStall). Jobs that share a line take turns by age: it names
        // the call of the oldest of them that waits (a run's before the
        // reset beside it).
        QLabel *stallLine = nullptr;
    };

    // The holder of `window`, a child of it, made on first use: a window
    // makes it in its constructor, so that it sees the window close.
    static WindowJobs *of(QWidget *window);
    ~WindowJobs() override;

    // The window shows `job` (made without a parent) until it lets it go.
    void show(Job *job, OnClose onClose, View view);
    // Work of the window's own on the shares, on a pool of `threads`
    // (WindowWork); `title` names it in the ending window. Held until the
    // window goes. A call of it that does not answer is named on
    // `stallLine` (when given), after the jobs shown there.
    WindowWork *work(const QString &title, int threads = 1, QLabel *stallLine = nullptr);

    // `job` goes on without the window, as closing the window would let it
    // go (OnClose). Nothing for a job the window does not hold.
    void letGo(Job *job);
    // The window closes: every job it holds goes on without it and its own
    // work not begun is dropped. A window closed without having been shown
    // is not hidden, and lets go only once deleted, unless its closeEvent
    // calls this. A window deleted at once lets go as it goes (hidden, or
    // with its holder): every connection of its jobs to it and its parts
    // goes before a job is stopped, so nothing a job says reaches a window
    // whose members have gone, and no destructor calls this.
    void letGo();
    // The jobs the window holds, the oldest first.
    QList<Job *> jobs() const;

    // `text`, and on the line below it the call on a share that `job` (if
    // any) waits on, for a window that names it within its status line.
    static QString withStall(const QString &text, const Job *job);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowJobs(QWidget *window);

    // A job the window holds, and the line that names its stall.
    struct Held
    {
        QPointer<Job> job;
        OnClose onClose = OnClose::GoOn;
        QPointer<QLabel> stallLine;
    };

    void letGoJobs();
    void goOnAlone(const Held &held);
    void showStall(QLabel *line) const;

    QWidget *const m_window;
    QList<Held> m_jobs;
    QList<WindowWork *> m_work;
    // The lines that name the window's own work's calls, per work.
    QHash<WindowWork *, QPointer<QLabel>> m_workLines;
};

#endif // WINDOWJOBS_H
