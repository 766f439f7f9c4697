#ifndef LOGMASK_H
#define LOGMASK_H

#include <QString>

// No log line carries a password or a token. Requests are logged in many
// places and many shapes (form bodies, query strings, JSON, the request
// object's "name: value" lines), so the masking sits in Qt's message handler,
// through which every log line passes: the values of fields whose name ends
// in "password" or "token" become "******", whatever the case and the shape.
// The bytes sent to the back end are never touched.
namespace LogMask {

// What a masked value reads as.
inline QString hidden() { return QStringLiteral("******"); }

// The text with every password and token value replaced. Also replaces the
// application token and every value passed to addSecret wherever it stands,
// which catches a typed password that holds "&" or a quote.
QString mask(const QString &text);

// A value that must never appear in the log, such as the password just typed.
// Values shorter than four characters are left to the field rules (replacing
// every "1" of the log would hide more than it protects).
void addSecret(const QString &value);

// Puts the masking in front of the message handler in place (the default one,
// or one a test installed first). Safe to call more than once.
void install();

} // namespace LogMask

#endif // LOGMASK_H
