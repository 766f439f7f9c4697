#ifndef UPDATECHECK_H
#define UPDATECHECK_H

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class HttpRequest;
class QWidget;

// The pieces the sign-in windows share for the check_update action: the
// request body and the external updater's command line.
namespace UpdateCheck {

// Index addresses of the test back ends: on them the check asks for test builds.
extern const char kLoginTestIndexUrl[];
extern const char kWebLoginTestIndexUrl[];

extern const char kUpdaterProgram[];  // "checkUpdate.exe", found through the program search path

// type=<type>[&test=1]&number=<version>&token=<token>; "&test=1" only while
// g_indexUrl is exactly testIndexUrl.
QByteArray requestBody(const QString &type, const QString &testIndexUrl);

// Posts the check to g_url_check_update for the sign-in window `window`,
// whose network-error box says it is the update check's; the caller
// connects netSuccessInfo.
HttpRequest *start(const QString &type, const QString &testIndexUrl, QWidget *window);

// True when the reply's "code" (read as a JSON string) is "1".
bool hasUpdate(const QJsonObject &reply);

// The updater's seven arguments: application name, number, time, file name,
// path, the local target (working folder + "/" + file name), file size.
QStringList updaterArguments(const QJsonObject &reply);

} // namespace UpdateCheck

#endif // UPDATECHECK_H
