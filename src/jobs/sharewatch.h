#ifndef SHAREWATCH_H
#define SHAREWATCH_H

#include "platform.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The calls a job has under way on the studio's shares, each with the
// folder it works on and the time it last moved. A call on a share that
// stopped answering does not return for minutes; the job names it (see
// Job::stall) instead of showing the same progress without a word.
//
// A worker opens a Call around each piece of work on a share (a photo
// stored, a folder listed, a file copied) and the Call closes when the work
// returns; a long copy that moves on piece by piece says so (moved()), so
// only a call that has not moved counts as waiting. A copy names the folder
// it waits on at each moment (copying()): its source while it reads, its
// target while it writes, both while the system copies from one to the
// other; a share that stops answering mid-copy is the one named. Calls
// nest: a call that opens, moves or returns inside another on the same
// thread moves that one too (a job's call that stores photo after photo
// waits only as long as the photo in work).
//
// A request to the back end under way is watched too (On::Backend), named
// by what it asks ("导入完成报告 A1003-1"): it waits from its start until it
// is answered or given up; it does not block its thread, so it neither
// moves nor is moved by the calls of its thread.
//
// Thread-safe: workers open and close calls from any thread.
class ShareWatch
{
public:
    // Milliseconds of a steady clock; the tests' own clock stands in for it.
    using Clock = std::function<qint64()>;
    // What a call waits on.
    enum class On { Share, Backend };

    explicit ShareWatch(Clock clock = {});
    ShareWatch(const ShareWatch &) = delete;
    ShareWatch &operator=(const ShareWatch &) = delete;

    // One call on a share (or request), from its start to its return. Made
    // with no watch, it watches nothing; made with a shared one, it keeps it.
    class Call
    {
    public:
        Call(ShareWatch *watch, const QString &folder, On on = On::Share);
        Call(const std::shared_ptr<ShareWatch> &watch, const QString &folder, On on = On::Share)
            : Call(watch.get(), folder, on)
        {
            m_keep = watch;
        }
        ~Call();
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;

        // The work moved on (a piece of a copy went through): it waits from now.
        void moved();
        // The work moved on and waits on `folder` from now.
        void waitsOn(const QString &folder);
        // The steps of a copy in this call from the folder `source` into the
        // folder `target`, for the copy to tell (Platform::copyFile and the
        // copies made through it): each step moves the call on, and the call
        // names the folder of the side the copy waits on (copyFolder()). With
        // `keepGoing`, asked at each step: no ends the copy. The call
        // outlives the copy.
        Platform::CopySteps copying(const QString &source, const QString &target,
                                    std::function<bool()> keepGoing = {});

    private:
        ShareWatch *const m_watch;
        std::shared_ptr<ShareWatch> m_keep;
        quint64 m_id = 0;
    };

    // The call that has waited the longest, and how long.
    struct Waiting
    {
        QString folder;  // or what a request asks
        qint64 waitedMs = 0;
        On on = On::Share;
    };
    // How a call names the side of a copy from the folder `source` into the
    // folder `target` it waits on: the one folder, or for the system's own
    // copy, where either may hold it up, "从<source>复制到<target>".
    static QString copyFolder(Platform::CopySide side, const QString &source, const QString &target);

    // None while no call is under way.
    std::optional<Waiting> longestWaiting() const;
    int callsUnderWay() const;

private:
    struct Open
    {
        QString folder;
        qint64 since = 0;
        Qt::HANDLE thread = nullptr;  // none for a request
        On on = On::Share;
    };
    quint64 open(const QString &folder, On on);
    void moved(quint64 id, const QString *folder = nullptr);
    void close(quint64 id);
    // The calls of `thread` under way move on: they wait from `at`.
    void movedOn(Qt::HANDLE thread, qint64 at);
    qint64 now() const;

    const Clock m_clock;
    mutable QMutex m_mutex;
    quint64 m_nextId = 1;
    QHash<quint64, Open> m_open;
};

#endif // SHAREWATCH_H
