#ifndef SAFEPATH_H
#define SAFEPATH_H

#include "pathutil.h"

#include <QString>

// Every folder and file the tools write or delete is named from texts this
// program does not control: order numbers, names, dates and photo roots in
// the back end's replies, folder paths of the stores' N8 shares, photo names
// in the shooting-time records on a share. Such a text holding "..", a
// separator or a whole path would lead a tool outside the folder it works in.
// They become parts of paths only through here:
//  - a name becomes one path component only when it is a plain name (or
//    after cleaning it to one);
//  - a root (a folder to work below) only when it is a usable root;
//  - a path only counts as inside a root when it lies strictly below it,
//    compared as whole components ("photos" never holds "photosX").
// The reasons are Chinese texts for the messages that name a refused item.
namespace SafePath {

// --- Names ---------------------------------------------------------------------

// Why `name` cannot be one path component as it stands; empty when it can. A
// name is refused when it is empty, is only dots and blanks (".", "..", and
// what Windows reads as them), holds a separator of either kind, starts
// with a drive ("C:"), holds a character Windows keeps out of names
// (: < > " | ? * and the control characters), or is a Windows device name
// (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9 and LPT1 to LPT9, also
// COM¹ to COM³ and LPT¹ to LPT³, in any letter case, also with an extension
// or trailing dots and blanks: "con.jpg", "AUX.") on every system; an
// absolute path holds a separator.
QString nameRefusal(const QString &name);
bool isPlainName(const QString &name);

// `text` cleaned for the file system as the order folders have always been
// named (cleanFileName: no <>:"/\|?* or control characters, trimmed, no
// trailing dots), or empty when nothing usable is left.
QString cleanName(const QString &text);
// Why cleanName(text) is empty; empty when it is not.
QString cleanNameRefusal(const QString &text);

// `text` as one folder name that keeps every character a reader sees: each
// separator and each character Windows keeps out of names (a drive's colon
// among them) becomes '_', a name of dots and blanks alone gets '_' in place
// of its dots, and a device name gets '_' in front ("_CON"). Other names
// come back unchanged; an empty text stays empty.
QString folderName(const QString &text);
// Only the separators of `text` replaced by '_' (one value inside a name).
QString withoutSeparators(const QString &text);

// A path of several levels that is to be appended below a folder: every
// level a plain name. Empty when it may be appended, else the reason.
QString relativeRefusal(const QString &relative);

// `folder` joined with `name` (PathUtil::join), or empty when `name` is not
// a plain name.
QString join(const QString &folder, const QString &name);

// --- Roots ---------------------------------------------------------------------

// Why `root` cannot be a folder to work below, as `reading` reads paths;
// empty when it can. A usable root is an absolute path without "." or ".."
// levels: a folder, a share root ("\\server\share" or "//server/share",
// with or without a trailing separator) or a drive root ("E:\"); every kind
// of root takes them alike (photo, backup and home roots, an order's own
// folders, N8 shares). Refused: an empty or relative path (a drive without a
// separator, "E:photos", is one), "." or ".." levels, a server without a
// share, the file system's root "/", the root of the drive that holds the
// operating system, also as a server's share of that drive ("\\host\C$",
// "\\host\C$."),
// and a device path ("\\?\C:\").
QString rootRefusal(const QString &root, const PathUtil::PathReading &reading);
// As this computer reads paths.
QString rootRefusal(const QString &root);
bool isUsableRoot(const QString &root);
// True when a level of `path` is "." or ".." (or what Windows reads as them).
bool hasDotLevel(const QString &path);

// Why `folder`, a folder that is made in a root (an N8 share's
// "选版服务器"), cannot be: it is no usable root, or the folder that holds it
// is none. A share root is a folder its server holds, and needs no more.
QString subFolderRefusal(const QString &folder, const PathUtil::PathReading &reading);
QString subFolderRefusal(const QString &folder);

// --- Containment ---------------------------------------------------------------

// True when `path` lies strictly below `root`, both taken as text with either
// separator, each level as Windows reads it (trailing dots and blanks
// dropped: "2023-05." is "2023-05") and "." and ".." folded; the root itself
// is not below it. The studio's shares ignore letter case, so the check may
// too.
bool isBelow(const QString &path, const QString &root, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// What of `path` lies below `root` ("2023-05/07/A1-1"), by the same rule,
// with "/" between its levels; empty when it does not lie below it.
QString pathBelow(const QString &path, const QString &root, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// True when `path` is `root` itself or lies below it, by the same rule.
bool isWithin(const QString &path, const QString &root, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// The real folder behind `path` on this computer, every link on the way
// resolved (looked up ignoring letter case as the shares do); empty when
// there is no such folder. A link is judged by where it leads.
QString resolvedFolder(const QString &path);

// True when the real folder `folder` lies strictly below the real folder
// `root` (both as resolvedFolder gives them), level by level as this
// computer names its folders: a folder "photos." that the disk holds beside
// "photos" lies outside it here, whatever Windows would read.
bool isRealFolderBelow(const QString &folder, const QString &root);

} // namespace SafePath

#endif // SAFEPATH_H
