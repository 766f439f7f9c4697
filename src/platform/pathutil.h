#ifndef PATHUTIL_H
#define PATHUTIL_H

#include <QString>
#include <QStringList>

// Paths as the studio's Windows shares and the back end write them use either
// separator. These helpers give one form that works on the local file system.
namespace PathUtil {

// Either separator: the shares and the back end write backslashes, Qt and
// this disk '/'.
inline bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Off Windows every backslash becomes '/', so "a\\b" is a real sub-folder.
// Runs of separators collapse to one, except a leading "//" (a network path).
// A trailing separator is kept. On Windows the text is returned as it is,
// apart from the collapsing.
QString normalize(const QString &path);

// A folder path as the back end or a share writes it (either separator,
// blanks around it, with or without its closing separator), read into the
// one spelling every tool uses, on every system: trimmed, every separator
// '/', runs collapsed as normalize() does, closed with '/' ("\\nas\照片\A1"
// reads "//nas/照片/A1/"). Qt takes '/' on Windows too. An empty or blank
// text reads empty, a drive alone ("E:") stays as it is. What goes back to
// the back end keeps the text it sent.
QString readFolder(const QString &path);

// A folder path that ends with a separator, so names can be appended
// directly: one '/' is added unless the path already ends with '/' or '\\'.
// An empty path stays empty.
QString withSeparator(const QString &path);

// Joins two pieces with exactly one separator, accepting either separator on
// both sides; the result is normalized.
QString join(const QString &a, const QString &b);

// The names of the entries of `folder` (hidden ones too, without "." and
// ".."), in any order, in one listing that asks nothing of each entry: on a
// share the listing is one round trip, each look at an entry one more. Empty
// for a folder that cannot be listed to its end (Platform::listFolder);
// `listed` says whether it could be (a folder that is not there cannot).
QStringList entryNames(const QString &folder, bool *listed = nullptr);

// The file servers are case-insensitive; this disk is not. Returns the path of
// the existing entry whose components match `path` ignoring case (exact
// matches win), or an empty string when nothing matches. On Windows it is the
// normalized path when it exists.
QString findExisting(const QString &path);

// True when both paths lead (ignoring letter case as findExisting does) to
// one existing file or folder, whatever their spelling.
bool isSameEntry(const QString &a, const QString &b);

// True for paths that are safe to delete recursively: absolute, not empty,
// and not a file-system root (nor a drive root or a share root).
bool isDeletableFolderPath(const QString &path);

// How a computer reads a path, as data: whether "E:\" names a drive, and
// which drive holds its operating system. The root check takes it as an
// argument, so its rules for drives hold, and are tested, on every system.
// A leading pair of separators ("\\server\share", "//server/share") names
// a share on Windows and an ordinary absolute path elsewhere; both read it
// as a path below a server and a share, so it needs no field here.
struct PathReading
{
    bool drives = false;   // "E:\" is the root of drive E; elsewhere "E:" is a folder name
    QString systemDrive;   // the drive of the operating system ("C:"); empty without drives
};

// This computer's reading: on Windows drives, the system drive from the
// SystemDrive environment (else the drive of QDir::rootPath()); elsewhere
// no drives.
PathReading hostReading();

} // namespace PathUtil

#endif // PATHUTIL_H
