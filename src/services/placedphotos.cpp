#include "placedphotos.h"

#include "orderfoldertree.h"
#include "owedreport.h"
#include "pathutil.h"
#include "platform.h"
#include "safepath.h"
#include "serviceslog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>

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

// A folder that is not there holds nothing only when the folder above it
// can be listed: the order's folder was removed. A share that is not
// connected has no folder at all, up to its root.
bool knownGone(const QString &folder)
{
    QString path = QDir::cleanPath(folder);
    for (QString above = QFileInfo(path).path(); above != path; above = QFileInfo(path).path()) {
        path = above;
        switch (Platform::lookAtFolder(path)) {
        case Platform::FolderLook::Listable:
            return true;
        case Platform::FolderLook::Unreadable:
            return false;
        case Platform::FolderLook::Missing:
            break;
        }
    }
    return false;
}

// The files of a folder as an order counts them (of `filters`; all when
// none), by their names in lower case; none known when it cannot be read.
std::optional<QHash<QString, QFileInfo>> filesIn(const QString &folder, const QStringList &filters = {})
{
    QHash<QString, QFileInfo> files;
    if (folder.isEmpty())
        return files;
    const QString path = PathUtil::normalize(folder);
    switch (Platform::lookAtFolder(path)) {
    case Platform::FolderLook::Unreadable:
        return std::nullopt;
    case Platform::FolderLook::Missing:
        if (knownGone(path))
            return files;
        return std::nullopt;
    case Platform::FolderLook::Listable:
        break;
    }
    for (const QFileInfo &entry : OrderFolderTree::countedEntries(path, filters, QDir::Hidden))
        files.insert(entry.fileName().toLower(), entry);
    return files;
}

// The copy a line names for the file as it is now.
PhotoStore::Mark markOf(const QFileInfo &file)
{
    PhotoStore::Mark mark;
    mark.size = file.size();
    mark.bornMs = file.birthTime().isValid() ? file.birthTime().toMSecsSinceEpoch() : -1;
    mark.modifiedMs = file.lastModified().toMSecsSinceEpoch();
    return mark;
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

QList<QStringList> without(const QList<QStringList> &photos, const QSet<QString> &server, const QSet<QString> &backup,
                           bool *changed)
{
    QList<QStringList> left;
    for (QStringList photo : photos) {
        bool gone = false;
        for (const int text : {int(Name), int(BackupName)}) {
            const QSet<QString> &names = text == Name ? server : backup;
            if (photo.size() > text && !photo.at(text).isEmpty() && names.contains(photo.at(text).toLower())) {
                photo[text].clear();
                gone = true;
            }
        }
        *changed = *changed || gone;
        if (!photo.value(Name).isEmpty() || !photo.value(BackupName).isEmpty())
            left << photo;
    }
    return left;
}

void namesIn(const QList<QStringList> &photos, QSet<QString> *server, QSet<QString> *backup)
{
    for (const QStringList &photo : photos) {
        if (!photo.value(Name).isEmpty())
            server->insert(photo.value(Name).toLower());
        if (!photo.value(BackupName).isEmpty())
            backup->insert(photo.value(BackupName).toLower());
    }
}

Listed listing(const QString &serverFolder, const QString &backupFolder, const QStringList &filters)
{
    Listed listed;
    const std::optional<QHash<QString, QFileInfo>> server = filesIn(serverFolder, filters);
    if (!server) {
        listed.unreadable = serverFolder;
        return listed;
    }
    const std::optional<QHash<QString, QFileInfo>> backup = filesIn(backupFolder, filters);
    if (!backup) {
        listed.unreadable = backupFolder;
        return listed;
    }
    PhotoStore::Claiming copy;
    for (const QFileInfo &file : *server) {
        copy.name = file.fileName();
        copy.mark = markOf(file);
        listed.photos << line(copy);
    }
    copy = PhotoStore::Claiming();
    for (const QFileInfo &file : *backup) {
        copy.backupName = file.fileName();
        copy.backupMark = markOf(file);
        listed.photos << line(copy);
    }
    return listed;
}

StillThere stillThere(const QList<QStringList> &photos, const QString &serverFolder, const QString &backupFolder)
{
    StillThere there;
    const std::optional<QHash<QString, QFileInfo>> serverFiles = filesIn(serverFolder);
    if (!serverFiles) {
        there.unreadable = serverFolder;
        return there;
    }
    const std::optional<QHash<QString, QFileInfo>> backupFiles = filesIn(backupFolder);
    if (!backupFiles) {
        there.unreadable = backupFolder;
        return there;
    }
    const QHash<QString, QFileInfo> &server = *serverFiles;
    const QHash<QString, QFileInfo> &backup = *backupFiles;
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
