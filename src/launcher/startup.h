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

// Qt's standard buttons, file dialogs and calendars in Chinese, like the
// program's own texts: the Chinese default locale and Qt's translation
// "qtbase_zh_CN.qm", looked up in Qt's translations folder, then in a
// "translations" folder beside the program. Returns false when the
// translation is not there (Qt's texts then stay in English).
bool useChineseQtTexts(QCoreApplication &app);

} // namespace Startup

#endif // STARTUP_H
