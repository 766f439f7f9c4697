#ifndef SENTINEL_H
#define SENTINEL_H

#include <QByteArray>
#include <QMap>
#include <QString>

// A folder beside the one a tool may work in, planted with a few files and a
// sub-folder. Hostile names from the back end or a share aim at it; after the
// run it must hold exactly what it held before, names and bytes.
//
//     Sentinel sentinel(dir.filePath("photosX"));
//     ... run the tool ...
//     QVERIFY2(sentinel.changes().isEmpty(), qPrintable(sentinel.changes()));
class Sentinel
{
public:
    // Every entry below `root` (hidden ones too) by its path relative to
    // `root`: a file with its bytes, a folder with "<dir>", a link with
    // "-> " and where it leads (never followed).
    using Snapshot = QMap<QString, QByteArray>;
    static Snapshot snapshot(const QString &root);
    // What differs between two snapshots, one line per entry; empty when none.
    static QString difference(const Snapshot &before, const Snapshot &after);

    // Plants the folder (made with its parents) and takes its snapshot.
    explicit Sentinel(const QString &folder);

    QString path() const { return m_folder; }
    // What changed since the folder was planted; empty when nothing did.
    QString changes() const { return difference(m_before, snapshot(m_folder)); }

private:
    QString m_folder;
    Snapshot m_before;
};

#endif // SENTINEL_H
