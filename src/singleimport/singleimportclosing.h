#ifndef SINGLEIMPORTCLOSING_H
#define SINGLEIMPORTCLOSING_H

#include <functional>

class QThreadPool;
class SingleImportOrderPanel;
class SingleImportRun;
class SingleImportSelection;

// The close of the single-order import window. During a run the user is
// asked first, and the run's end waits for the answer instead of covering
// the question with its box. The window that closes waits for none of its
// work (it may wait on the share): a run goes on without it (see
// SingleImportRun::handOver), the reading of a pick or of what a run would
// replace stops, icons still being read stop early, and the photos not
// started yet are dropped unless a run handed over still reports them.
class SingleImportClosing
{
public:
    SingleImportClosing(SingleImportRun *run, SingleImportSelection *selection, SingleImportOrderPanel *panel,
                        QThreadPool *pool);

    // Whether the window may close now: never while the question is open,
    // during a run only when `ask` (the question) answers yes.
    bool mayClose(const std::function<bool()> &ask);

    // What the window dropped as it closed, so that it shows it undone.
    struct Dropped
    {
        bool pick = false;   // the reading of a pick
        bool check = false;  // the check before a run
    };
    // The window closes: see the class.
    Dropped close();
    // The window goes: as close(), for a window that goes without closing.
    void leave();

private:
    void handOverOrDrop();

    SingleImportRun *const m_run;
    SingleImportSelection *const m_selection;
    SingleImportOrderPanel *const m_panel;
    QThreadPool *const m_pool;
    bool m_asking = false;  // the close question is open
};

#endif // SINGLEIMPORTCLOSING_H
