#ifndef STARTUP_H
#define STARTUP_H

class QApplication;
class QCoreApplication;

// What the program sets up before its first window opens. Tests call the
// same functions, so they see the program as a user does.
namespace Startup {

// The application name, the masking log handler (LogMask) and Qt's own
// texts in Chinese.
void prepare(QApplication &app);

// Runs the program's event loop, which goes on after the last window has
// closed until every job has ended (ProgramEnd: the ending window lists
// them, the windows' own work among them), then ends the program at once
// (Platform::leaveNow) with the loop's exit code. All the program still does
// is a job, so nothing is left to wait for; and a worker stuck in a call on
// a share that stopped answering (after "立即退出") would otherwise keep the
// process, invisible, from ending: the destructors of the threads and pools
// wait for their work.
[[noreturn]] void runAndLeave(QApplication &app);

// Qt's standard buttons, file dialogs and calendars in Chinese, like the
// program's own texts: the Chinese default locale and Qt's translation
// "qtbase_zh_CN.qm", looked up in Qt's translations folder, then in a
// "translations" folder beside the program. Returns false when the
// translation is not there (Qt's texts then stay in English).
bool useChineseQtTexts(QCoreApplication &app);

} // namespace Startup

#endif // STARTUP_H
