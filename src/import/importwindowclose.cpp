#include "importwindowclose.h"

#include "appmessagebox.h"
#include "importordermodel.h"
#include "importorderrows.h"
#include "importrun.h"

#include <QWidget>

namespace {
const QString kWarning = QStringLiteral("警告");
} // namespace

ImportWindowClose::ImportWindowClose(QWidget *window, const ImportRun *run, const ImportOrderRows *rows)
    : QObject(window)
    , m_window(window)
    , m_run(run)
    , m_rows(rows)
{
}

// A window closed during a run stops it: the import stops after the files
// in work and the run, let go by the window, tells the back end what the
// order in work then holds, by itself (the program waits for it). The user
// is asked first; "否" leaves the window and its run as they are.
bool ImportWindowClose::confirm()
{
    if (!m_run->isActive())
        return confirmDroppingPicks();
    const QString text = ImportCloseQuestions::duringRun(m_run->orderInWork(), m_rows->type(),
                                                         losses(ImportCloseQuestions::Picks::Unnamed));
    // The run goes on while the user decides.
    m_asking = true;
    const auto answer =
        AppMessageBox::question(m_window, kWarning, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    m_asking = false;
    if (answer == QMessageBox::Yes)
        return true;
    if (!m_run->isActive())
        emit runEndedWhileAsked();
    return false;
}

// The orders and their picks go with the window: files picked and not yet
// imported, and imports whose report the back end did not take (only this
// window can send it again), are asked about first ("否" keeps the window as
// it is). A window without either closes at once.
bool ImportWindowClose::confirmDroppingPicks()
{
    const QStringList lines = losses(ImportCloseQuestions::Picks::Named);
    if (lines.isEmpty())
        return true;
    return AppMessageBox::question(m_window, kWarning, ImportCloseQuestions::droppingPicks(lines),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// What the window would lose with its orders (ImportCloseQuestions::losses).
QStringList ImportWindowClose::losses(ImportCloseQuestions::Picks picks) const
{
    return ImportCloseQuestions::losses(m_rows->orders(), m_run->ordersAwaitingRecord(), m_run->ordersAwaitingKept(),
                                        picks);
}
