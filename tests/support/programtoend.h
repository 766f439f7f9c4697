#ifndef PROGRAMTOEND_H
#define PROGRAMTOEND_H

#include <QByteArray>
#include <QStringList>

#include <functional>

class EndingWindow;

// A test program that starts itself again as "the program to end": its own
// main() sees the arguments and runs a program that closes its last window
// and ends as the studio program does (Startup::runAndLeave), while the test
// checks what it left behind.
namespace ProgramToEnd {

// What the program to end returns when the simulated share is not preloaded.
constexpr int kNoShare = 3;

// Runs this program again with `arguments` until it ends, and keeps its
// output (both channels). True when it ended by itself, normally, with code
// 0; a program that has not ended after `patienceMs` (one that waits for
// ever on a held share) is killed, and that is false.
bool run(const QStringList &arguments, QByteArray *output, int patienceMs = 60000);

// Runs this program again with `arguments` until its output holds the line
// `killAt`, then kills it (SIGKILL: no handler, no destructor, nothing of it
// runs on) and keeps its output. True when it was killed there; false when
// it ended before, or did not get there within `patienceMs`.
bool runUntilKilled(const QStringList &arguments, const QByteArray &killAt, QByteArray *output,
                    int patienceMs = 60000);

// In the program to end: the ending window once it shows, else null.
EndingWindow *endingWindow();

// In the program to end: every box is printed ("asked: " and its text on one
// line) and answered, a question "是", any other with its default button;
// `asked`, when given, runs after each.
void answerQuestionsYes(std::function<void()> asked = nullptr);

} // namespace ProgramToEnd

#endif // PROGRAMTOEND_H
