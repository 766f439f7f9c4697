#ifndef N8SHARE_H
#define N8SHARE_H

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// One store's N8 share as the back end's store object names it: "name" and
// "n8path" (both read as JSON strings; anything else counts as empty). The
// N8 system reads its staff and product lists from the share's "产品" folder.
//
// Only a share path that is a usable root (SafePath) counts: an empty path
// would put the files at the root of the current drive, a relative one into
// the working folder, one with ".." levels wherever they lead. The shares
// are case-insensitive, so the folders are looked up ignoring letter case.
class N8Share
{
public:
    enum class Outcome {
        Written,
        FolderMissing,      // no usable share, or its "产品" folder could not be made
        FolderNotWritable,
        OpenFailed          // the file could not be written; see errorString
    };
    struct WriteResult
    {
        Outcome outcome = Outcome::Written;
        QString errorString;
    };

    explicit N8Share(const QJsonObject &store);

    QString name() const { return m_name; }
    QString path() const { return m_path; }

    // The share can be reached from this computer: a usable path that names
    // an existing folder. Asking a share that does not answer can take tens
    // of seconds, so this belongs on a worker thread.
    bool isReachable() const;
    // Why the share's path is refused although it may name a folder: it has
    // "." or ".." levels. Empty otherwise.
    QString refusal() const;
    // The store as an unreachable store is named to the user: its name, and
    // the reason in brackets when its path is refused.
    QString unreachableText() const;

    // The "产品" folder as the user reads it in messages: the share path, one
    // backslash, "产品". A trailing separator of the path is not doubled.
    QString dataFolderText() const;

    // Writes `bytes` as `fileName` into the "产品" folder, making the folder
    // (one level, inside an existing share) when it is missing. An earlier
    // file is replaced whole, and only once the share confirmed the new one
    // (WholeFile): N8 never finds a half-written list, and a refused write
    // leaves the earlier list.
    WriteResult writeDataFile(const QString &fileName, const QByteArray &bytes) const;

    // The line a failed write adds to the run's error text: a line feed, the
    // store's name and the reason. Empty for a written file.
    QString failureLine(const WriteResult &result) const;

private:
    // The share folder on this computer, or empty when there is none.
    QString existingShare() const;

    QString m_name;
    QString m_path;
};

#endif // N8SHARE_H
