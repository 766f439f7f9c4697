#ifndef JOB_H
#define JOB_H

#include "sharewatch.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QEventLoopLocker;

// One run of a tool as the program sees it: a batch or single-order import,
// a sorting, a deletion, a sync. A run belongs to the program, not to the
// window that started it: the window shows the job while it is open and may
// close at any time; the job goes on without it, writes its records and
// sends its reports, and ends by itself. The program does not end before
// every job has (JobTracker, the program's end).
//
// The life of a job is one state:
//     Ready --start--> Running --stop()--> Stopping --> Ended
//                         \------------------------------^
// and an ended job may run again (a window's next start). Stopping means
// the job was asked to stop: it starts nothing new and ends once the calls
// in work have returned, its records written and its reports answered.
//
// What it does now is one line (doing(): "A1001-1 导入 3/5", "向后台提交导入
// 数量"); a call on a share that has not returned for kStallMs is named
// beside it (stall(): "服务器没有响应（已等待12秒）：<folder>", counting up)
// until the share answers. Its window shows both where it shows progress, the
// ending window when there is none.
//
// A tool's run derives from Job (or JobOf<Result> for a typed result), sets
// its state, its line and what would go unrecorded, and hands watch() to its
// workers, which open a ShareWatch::Call around each piece of work on a
// share. Jobs live on the GUI thread.
class Job : public QObject
{
    Q_OBJECT
public:
    enum class State { Ready, Running, Stopping, Ended };
    Q_ENUM(State)

    // A call on a share that has not returned for this long is named.
    static constexpr int kStallMs = 10000;

    // `title`: the tool, as the launcher names it ("导片工具", "设计分件").
    explicit Job(const QString &title, QObject *parent = nullptr);
    ~Job() override;

    QString title() const { return m_title; }
    State state() const { return m_state; }
    // Running or stopping: the program waits for it.
    bool isActive() const { return m_state == State::Running || m_state == State::Stopping; }
    bool isStopping() const { return m_state == State::Stopping; }

    // What the job does now, one line; empty when it does nothing.
    QString doing() const { return m_doing; }
    // The call on a share that has not returned for kStallMs, worded; empty
    // while every call answers.
    QString stall() const { return m_stall; }
    // What the job has not written or reported yet, each a line: what
    // would go unrecorded were the program ended at once.
    QStringList unrecorded() const { return m_unrecorded; }
    // What the job has not reported yet but keeps in the program's state
    // folder, each a line: a program ended at once sends it at its next
    // start (an import's count, see OwedReport).
    QStringList kept() const { return m_kept; }

    // The watch of the job's calls on the shares, for its workers.
    std::shared_ptr<ShareWatch> watch() const { return m_watch; }
    // How stall() words the call of `watch` that has not returned for
    // `afterMs`; empty while every call answers. Also for a window's own
    // calls on a share, which are no job's (a check before a run).
    static QString stallText(const ShareWatch &watch, int afterMs = kStallMs);

    // A window shows the job (its connections to the job have the window or
    // its parts as context). One window at a time.
    void attach(QObject *window);
    // The window closes: every connection from the job to the window and
    // its parts goes, and the job goes on alone.
    void detach();
    // A window shows the job.
    bool hasWindow() const { return !m_window.isNull(); }
    // Its owner lets the job go (the window that owns it closes): an active
    // job goes to the JobTracker, which deletes it once it has ended; one
    // that is not active is deleted later. Detaches it first.
    void release();

public slots:
    // Asks a running job to stop (Stopping): it ends once its work in hand
    // has returned. Nothing for a job that is not running.
    void stop();

signals:
    void stateChanged(Job::State state);
    // doing() or stall() changed.
    void doingChanged();
    // The job has ended (state Ended); what it did is its result.
    void ended();

protected:
    // Ready or Ended -> Running.
    void setRunning();
    // Running or Stopping -> Ended; clears its line and what was unrecorded or kept.
    void setEnded();
    void setDoing(const QString &text);
    void setUnrecorded(const QStringList &lines);
    void setKept(const QStringList &lines);
    // Running -> Stopping has happened: stop the work (queued work dropped,
    // workers told); the job ends itself (setEnded) once its work returned.
    virtual void stopping() {}

    // A shorter time before a call is named, for tests.
    void setStallAfter(int milliseconds) { m_stallMs = milliseconds; }

private:
    void setState(State state);
    void checkStall();

    const QString m_title;
    State m_state = State::Ready;
    QString m_doing;
    QString m_stall;
    QStringList m_unrecorded;
    QStringList m_kept;
    std::shared_ptr<ShareWatch> m_watch;
    QTimer m_stallCheck;
    int m_stallMs = kStallMs;
    QPointer<QObject> m_window;
    // While active, the program's event loop does not quit for the last
    // window closed (JobTracker and the program's end take over).
    std::unique_ptr<QEventLoopLocker> m_keepsProgram;
    bool m_released = false;
};

// A job whose outcome is a value of its own (counts, the orders left out, a
// report): a tool's run says what it did with one typed result, set as it
// ends.
template <class Result>
class JobOf : public Job
{
public:
    using Job::Job;

    // The outcome of the last run; valid once ended() came.
    const Result &result() const { return m_result; }

protected:
    void setEnded(Result result)
    {
        m_result = std::move(result);
        Job::setEnded();
    }
    using Job::setEnded;
    Result &resultSoFar() { return m_result; }

private:
    Result m_result{};
};

#endif // JOB_H
