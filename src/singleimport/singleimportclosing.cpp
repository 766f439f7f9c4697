#include "singleimportclosing.h"

#include "singleimportorderpanel.h"
#include "singleimportrun.h"
#include "singleimportselection.h"

#include <QThreadPool>

SingleImportClosing::SingleImportClosing(SingleImportRun *run, SingleImportSelection *selection,
                                         SingleImportOrderPanel *panel, QThreadPool *pool)
    : m_run(run), m_selection(selection), m_panel(panel), m_pool(pool)
{
}

bool SingleImportClosing::mayClose(const std::function<bool()> &ask)
{
    if (m_asking)
        return false;
    if (!m_run->isRunning() || m_run->handedOver())
        return true;
    // The run goes on while the user decides.
    m_asking = true;
    m_run->holdEnd();
    const bool yes = ask();
    m_asking = false;
    m_run->releaseEnd(yes);
    return yes;
}

SingleImportClosing::Dropped SingleImportClosing::close()
{
    Dropped dropped;
    dropped.pick = m_selection->dropReading();
    dropped.check = m_selection->dropCheck();
    // Photos already being stored finish and report, without the window:
    // their shooting times must reach "ImageTime.txt", or their RAW files
    // could not be named after them, and the back end learns what the order
    // gained.
    handOverOrDrop();
    m_panel->retireIcons();
    return dropped;
}

void SingleImportClosing::leave()
{
    m_selection->dropReading();
    m_selection->dropCheck();
    m_panel->retireIcons();
    handOverOrDrop();
}

// The photos of a run handed over report, stored or not: none is dropped.
void SingleImportClosing::handOverOrDrop()
{
    if (m_run->isRunning() || m_run->isEnding())
        m_run->handOver();
    if (!m_run->handedOver())
        m_pool->clear();
}
