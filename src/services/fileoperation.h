#ifndef FILEOPERATION_H
#define FILEOPERATION_H

#include "platform.h"

#include <QString>
#include <QStringList>

#include <functional>

// Static file utilities shared by every tool: copies with a rule for existing
// targets, folder creation and tests, folder-tree deletion and copy, the hidden
// attribute, the file explorer, and the small string-list state files kept in
// the working folder. No state, no message boxes: failures come back only as
// results. Existing names are looked up without regard to case, as on the
// studio's Windows shares.
class FileOperation
{
public:
    FileOperation() = delete;

    // Copies one file. Backslashes in `dst` are separators. Same path: true,
    // nothing touched. With `overwrite` an existing target file is replaced;
    // without it the copy takes the first free name "base(n).suffix". On
    // failure `reason` (when given) says why, in the words of the reports.
    // With `steps`, the data goes in pieces, and the copy tells them before
    // each piece and each look at its source or its target which side it
    // waits on (Platform::copyFile): a copy that still tells them is not
    // stuck on its share, and one that is is known by the side it waits on.
    // They are told, not asked: the copy goes to its end.
    static bool copyFile(QString src, QString dst, bool overwrite, QString *reason = nullptr,
                         const Platform::CopySteps &steps = {});
    // Why a file could not be written at `path`, as far as can be seen
    // afterwards: its folder is missing, a folder holds its name, ... A
    // Chinese text for the reports that name the file.
    static QString writeFailure(const QString &path);
    // The name a copy takes when `path` is taken: "dir/x.png" with n 1 is
    // "dir/x(1).png"; a name without suffix gets the counter at its end.
    static QString numberedName(const QString &path, int n);

    // True when the folder exists; otherwise creates its last level only.
    static bool makeDir(QString path);
    // Creates a folder under a name not taken yet ("x", then "x(1)", "x(2)"...);
    // returns its path or an empty text on failure.
    static QString createUniqueDir(QString path);

    static bool isDirExist(QString path);   // an empty path is the working folder
    static bool isFileExist(QString path);  // a folder gives false
    static bool removeFile(QString path);

    static bool hideFile(QString path);
    static bool hideDir(QString path);

    static QString getRootPath(QString path);  // the first three characters
    static QString getFileName(QString path);  // the text after the last "/"
    static int getJpgCount(QString dir);        // "*.jpg" entries, any case

    // Both refuse an empty, relative or root path and delete nothing then.
    // removeDir includes hidden entries; removeDirRecursive does not list them.
    // `moved`, when given, is called after each folder listed and each entry
    // removed: a removal that still calls it is not stuck on its share.
    static bool removeDir(QString dir, const std::function<void()> &moved = {});
    static bool removeDirRecursive(QString dir);

    static bool copyDir(QString from, QString to, bool overwrite);

    // Opens the folder in the file manager; false when nothing opened it.
    static bool openFileDir(QString path);

    // String-list state files in the current working folder: a bare sequence
    // of QDataStream (version 10) strings. writeStrings replaces the file
    // whole (WholeFile): empty when written, else why not, and the earlier
    // file then stays.
    static QString writeStrings(QString fileName, QStringList list, bool hidden);
    static QStringList readStrings(QString fileName, int count);
};

#endif // FILEOPERATION_H
