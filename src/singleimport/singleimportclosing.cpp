#include "singleimportclosing.h"

#include "singleimportorderpanel.h"
#include "singleimportrun.h"
#include "singleimportselection.h"
#include "windowjobs.h"
#include "windowwork.h"

#include <utility>

SingleImportClosing::SingleImportClosing(SingleImportRun *run, WindowJobs *jobs, SingleImportSelection *selection,
                                         SingleImportOrderPanel *panel, WindowWork *reading)
    : m_run(run), m_jobs(jobs), m_selection(selection), m_panel(panel), m_reading(reading)
{
}

bool SingleImportClosing::mayClose(const std::function<bool()> &ask)
{
    if (m_asking)
        return false;
    if (!m_run || !m_run->isStoring())
        return true;
    m_asking = true;
    const bool yes = ask();
    m_asking = false;
    std::function<void()> then = std::exchange(m_afterQuestion, nullptr);
    if (!yes && then)
        then();
    return yes;
}

void SingleImportClosing::afterQuestion(std::function<void()> show)
{
    if (m_asking)
        m_afterQuestion = std::move(show);
    else
        show();
}

SingleImportClosing::Dropped SingleImportClosing::close()
{
    Dropped dropped;
    dropped.pick = m_selection->dropReading();
    dropped.check = m_selection->dropCheck();
    m_reading->dropQueued();
    m_panel->retireIcons();
    // The photos in work finish without the window: their shooting times
    // must reach "ImageTime.txt", or their RAW files could not be named
    // after them, and the back end learns what the run added.
    m_jobs->letGo();
    return dropped;
}
