#include "placedphotos.h"

#include "orderfoldertree.h"
#include "owedreport.h"
#include "pathutil.h"
#include "safepath.h"
#include "serviceslog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace PlacedPhotos {

namespace {

// A line names the kind's copy and the backup copy. Earlier versions wrote
// the two names alone, once the photo was placed; a line written before the
// copies take their names adds what tells each copy from a later file of
// its name: size, made, last changed.
enum Text { Name, BackupName, Size, Born, Modified, BackupSize, BackupBorn, BackupModified, Texts };
constexpr int kNamesOnly = 2;

struct Copy
{
    QString name;
    bool marked = false;  // the file must be the one recorded
    PhotoStore::Mark mark;
};

QString number(qint64 n)
{
    return QString::number(n);
}

bool readNumber(const QString &text, qint64 *n)
{
    bool ok = false;
    *n = text.toLongLong(&ok);
    return ok && *n >= -1;
}

// The two copies a line names; false for a line of no form this program wrote.
bool readLine(const QStringList &line, Copy *server, Copy *backup)
{
    server->name = line.value(Name);
    backup->name = line.value(BackupName);
    if (line.size() == kNamesOnly)
        return true;
    if (line.size() != Texts)
        return false;
    server->marked = !server->name.isEmpty();
    backup->marked = !backup->name.isEmpty();
    return (!server->marked
            || (readNumber(line.at(Size), &server->mark.size) && readNumber(line.at(Born), &server->mark.bornMs)
                && readNumber(line.at(Modified), &server->mark.modifiedMs)))
           && (!backup->marked
               || (readNumber(line.at(BackupSize), &backup->mark.size)
                   && readNumber(line.at(BackupBorn), &backup->mark.bornMs)
                   && readNumber(line.at(BackupModified), &backup->mark.modifiedMs)));
}

// The file is the copy recorded: its size, and when it was made where both
// the record and the file system know it (else when it was last changed).
// A line of an earlier version names any file but an empty one.
bool isTheCopy(const QFileInfo &file, const Copy &copy)
{
    // An empty file is what a placement cut short leaves: nobody's.
    if (!copy.marked)
        return file.size() != 0;
    if (file.size() != copy.mark.size || copy.mark.size == 0)
        return false;
    const QDateTime born = file.birthTime();
    if (copy.mark.bornMs >= 0 && born.isValid())
        return born.toMSecsSinceEpoch() == copy.mark.bornMs;
    return copy.mark.modifiedMs < 0 || file.lastModified().toMSecsSinceEpoch() == copy.mark.modifiedMs;
}

// The files of a folder as an order counts them, by their names in lower case.
QHash<QString, QFileInfo> filesIn(const QString &folder)
{
    QHash<QString, QFileInfo> files;
    if (folder.isEmpty())
        return files;
    for (const QFileInfo &entry : OrderFolderTree::countedEntries(PathUtil::normalize(folder), {}, QDir::Hidden))
        files.insert(entry.fileName().toLower(), entry);
    return files;
}

// The copy, once, where the folder holds it.
bool counts(const Copy &copy, const QHash<QString, QFileInfo> &files, QSet<QString> *counted)
{
    if (copy.name.isEmpty())
        return false;
    if (!SafePath::isPlainName(copy.name)) {
        qCWarning(lcServices) << "an owed report names no file of its order's folder; not counted:" << copy.name;
        return false;
    }
    const QString key = copy.name.toLower();
    if (counted->contains(key))
        return false;
    const auto file = files.constFind(key);
    if (file == files.cend() || !isTheCopy(*file, copy))
        return false;
    counted->insert(key);
    return true;
}

} // namespace

QStringList of(const PhotoStore::Result &result)
{
    if (!result.stored() || (!result.serverAdded && !result.backupAdded))
        return {};
    return {result.serverAdded ? QFileInfo(result.serverPath).fileName() : QString(),
            result.backupAdded ? QFileInfo(result.backupPath).fileName() : QString()};
}

QStringList line(const PhotoStore::Claiming &claiming)
{
    QStringList texts;
    texts.reserve(Texts);
    texts << claiming.name << claiming.backupName << number(claiming.mark.size) << number(claiming.mark.bornMs)
          << number(claiming.mark.modifiedMs) << number(claiming.backupMark.size)
          << number(claiming.backupMark.bornMs) << number(claiming.backupMark.modifiedMs);
    return texts;
}

std::function<void(const PhotoStore::Claiming &)> recordInto(std::shared_ptr<OwedReport> record)
{
    if (!record)
        return {};
    // A record that cannot be written is named by the run (OwedReport::failure);
    // the photo is placed all the same.
    return [record = std::move(record)](const PhotoStore::Claiming &claiming) { record->add(line(claiming)); };
}

StillThere stillThere(const QList<QStringList> &photos, const QString &serverFolder, const QString &backupFolder)
{
    StillThere there;
    const QHash<QString, QFileInfo> server = filesIn(serverFolder);
    const QHash<QString, QFileInfo> backup = filesIn(backupFolder);
    QSet<QString> countedServer;
    QSet<QString> countedBackup;
    for (const QStringList &photo : photos) {
        Copy serverCopy;
        Copy backupCopy;
        if (!readLine(photo, &serverCopy, &backupCopy)) {
            qCWarning(lcServices) << "an owed report's line is of no known form; not counted:" << photo;
            continue;
        }
        if (counts(serverCopy, server, &countedServer)) {
            ++there.server;
            there.serverNames << serverCopy.name;
        }
        if (counts(backupCopy, backup, &countedBackup))
            ++there.backup;
    }
    return there;
}

} // namespace PlacedPhotos
