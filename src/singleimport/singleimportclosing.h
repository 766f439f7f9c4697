#ifndef SINGLEIMPORTCLOSING_H
#define SINGLEIMPORTCLOSING_H

#include <QPointer>

#include <functional>

class SingleImportOrderPanel;
class SingleImportRun;
class SingleImportSelection;
class WindowJobs;
class WindowWork;

// The close of the single-order import window. While the run stores its
// photos the user is asked first; the run goes on meanwhile, and its end box
// waits for the answer instead of covering the question. The window that
// closes waits for none of its work (it may wait on the share): its jobs
// (the run, "重新导入", shown by `jobs`) are stopped and let go, and end by
// themselves (see SingleImportRun); the reading of a pick or of what a run would replace
// stops, icons still being read stop early, and the window's reading not
// started yet is dropped.
class SingleImportClosing
{
public:
    SingleImportClosing(SingleImportRun *run, WindowJobs *jobs, SingleImportSelection *selection,
                        SingleImportOrderPanel *panel, WindowWork *reading);

    // Whether the window may close now: never while the question is open,
    // while the run stores its photos only when `ask` (the question)
    // answers yes.
    bool mayClose(const std::function<bool()> &ask);
    // Runs `show` (the run's end box) now, or while the question is open
    // once it is answered no; a window that closes shows nothing.
    void afterQuestion(std::function<void()> show);

    // What the window dropped as it closed, so that it shows it undone.
    struct Dropped
    {
        bool pick = false;   // the reading of a pick
        bool check = false;  // the check before a run
    };
    // The window closes: see the class.
    Dropped close();

private:
    const QPointer<SingleImportRun> m_run;
    WindowJobs *const m_jobs;
    SingleImportSelection *const m_selection;
    SingleImportOrderPanel *const m_panel;
    WindowWork *const m_reading;
    bool m_asking = false;  // the close question is open
    // What waits for the answer.
    std::function<void()> m_afterQuestion;
};

#endif // SINGLEIMPORTCLOSING_H
