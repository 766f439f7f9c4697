/*
 * Starts the running test program a second time as a child process and collects its merged output,
 * either up to its own end or up to a line at which it is killed. The other two functions serve
 * inside that child: one finds the visible ending window, the other answers message boxes and
 * prints them to the output the parent reads.
 */
#include "programtoend.h"

#include "appmessagebox.h"
#include "endingwindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <cstdio>

namespace ProgramToEnd {

bool run(const QStringList &arguments, QByteArray *output, int patienceMs)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(), arguments);
    if (!program.waitForStarted())
        return false;
    const bool ended = program.waitForFinished(patienceMs);
    if (!ended) {
        program.kill();
        // The second wait lets the killed process finish, so that the read below gets all it had
        // printed.
        program.waitForFinished();
    }
    *output = program.readAllStandardOutput();
    if (!ended || program.exitStatus() != QProcess::NormalExit)
        return false;
    // This replaces the output with a plain reason; the result is still false, as the code is not
    // 0.
    if (program.exitCode() == kNoShare)
        *output = "the program to end had no simulated share";
    return program.exitCode() == 0;
}

bool runUntilKilled(const QStringList &arguments, const QByteArray &killAt, QByteArray *output, int patienceMs)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(), arguments);
    if (!program.waitForStarted())
        return false;
    QDeadlineTimer deadline(patienceMs);
    bool there = false;
    while (!there && program.state() == QProcess::Running && !deadline.hasExpired()) {
        // Each wait lasts a second at most, so a silent program still has its state and the
        // deadline looked at again.
        program.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
        *output += program.readAll();
        // All output so far is searched, so a line split over two reads is found.
        there = output->contains(killAt + '\n');
    }
    // Taken before the kill: a program that printed the line but has already ended does not count.
    const bool killed = there && program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    *output += program.readAll();
    return killed && program.exitStatus() == QProcess::CrashExit;
}

EndingWindow *endingWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<EndingWindow *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

void answerQuestionsYes(std::function<void()> asked)
{
    AppMessageBox::setResponder([asked = std::move(asked)](const AppMessageBox::Call &call) {
        std::printf("asked: %s\n", qPrintable(QString(call.text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        // Into a pipe stdout is buffered, and a killed program would lose the line without the
        // flush.
        std::fflush(stdout);
        if (asked)
            asked();
        return AppMessageBox::Answer{call.icon == QMessageBox::Question ? QMessageBox::Yes : call.defaultButton, -1};
    });
}

} // namespace ProgramToEnd
