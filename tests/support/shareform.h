#ifndef SHAREFORM_H
#define SHAREFORM_H

#include <QString>

// A local folder spelt as Windows studios spell their photo servers: "//"
// (or "\\") and the folder's path, which Linux reads as that very folder and
// the program as a server and a share below it. A temporary folder made
// directly in the system's temporary folder ("/tmp/x") so becomes a share
// root ("//tmp/x"); in a deeper temporary folder it is a folder in a share.
namespace ShareForm {

// The forms a test runs a root in: "plain" (the path as it is), "share"
// ("//tmp/x") and "share, backslashes" ("\\tmp\x").
inline QString spelt(const QString &form, const QString &path)
{
    if (form == QLatin1String("plain"))
        return path;
    QString share = QLatin1Char('/') + path;
    if (form == QLatin1String("share, backslashes"))
        share.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return share;
}

} // namespace ShareForm

#endif // SHAREFORM_H
