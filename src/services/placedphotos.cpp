#include "placedphotos.h"

#include "countedfolder.h"
#include "owedreport.h"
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
// the two names alone, once the photo was placed, and then, written before
// the copies take their names, what tells each copy from a later file of
// its name: size, made, last changed. A line now adds the file each copy is
// on its volume, which a write over it in place keeps.
enum Text { Name, BackupName, Size, Born, Modified, BackupSize, BackupBorn, BackupModified, Id, BackupId, Texts };
constexpr int kNamesOnly = 2;
constexpr int kWithoutIds = Id;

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

bool readMark(const QStringList &line, int size, int born, int modified, int id, PhotoStore::Mark *mark)
{
    if (id < line.size()) {
        mark->id = line.at(id);
        if (!mark->id.isEmpty() && !Platform::FileId::fromText(mark->id).isValid())
            return false;
    }
    return readNumber(line.at(size), &mark->size) && readNumber(line.at(born), &mark->bornMs)
           && readNumber(line.at(modified), &mark->modifiedMs);
}

// The two copies a line names; false for a line of no form this program wrote.
bool readLine(const QStringList &line, Copy *server, Copy *backup)
{
    server->name = line.value(Name);
    backup->name = line.value(BackupName);
    if (line.size() == kNamesOnly)
        return true;
    if (line.size() != kWithoutIds && line.size() != Texts)
        return false;
    server->marked = !server->name.isEmpty();
    backup->marked = !backup->name.isEmpty();
    return (!server->marked || readMark(line, Size, Born, Modified, Id, &server->mark))
           && (!backup->marked || readMark(line, BackupSize, BackupBorn, BackupModified, BackupId, &backup->mark));
}

// The file is the copy recorded. Where the record knows the file it is on
// its volume, that file, made when the record says where both know it: a
// photo written over in place (a retoucher saves over it, at another size)
// is the same file, a file that took the name since is another one (and
// made at another moment where its number was given again). Else, as
// earlier versions recorded it, its size and when it was made (or last
// changed). A line of the earliest form names any file but an empty one.
bool isTheCopy(const QFileInfo &file, const Copy &copy)
{
    // An empty file is what a placement cut short leaves: nobody's.
    if (!copy.marked)
        return file.size() != 0;
    if (file.size() == 0 || copy.mark.size == 0)
        return false;
    const QDateTime born = file.birthTime();
    const bool bornKnown = copy.mark.bornMs >= 0 && born.isValid();
    if (!copy.mark.id.isEmpty()) {
        // Made at that very moment and of its size: the file recorded, as
        // its number would tell (one call on the share less a photo, for
        // every report that counts it).
        if (bornKnown && born.toMSecsSinceEpoch() == copy.mark.bornMs && file.size() == copy.mark.size)
            return true;
        if (Platform::fileId(file.filePath()) != Platform::FileId::fromText(copy.mark.id))
            return false;
        return !bornKnown || born.toMSecsSinceEpoch() == copy.mark.bornMs;
    }
    if (file.size() != copy.mark.size)
        return false;
    if (bornKnown)
        return born.toMSecsSinceEpoch() == copy.mark.bornMs;
    return copy.mark.modifiedMs < 0 || file.lastModified().toMSecsSinceEpoch() == copy.mark.modifiedMs;
}

// The files of a folder as an order counts them (of `filters`; all when
// none), by their names in lower case; none known when it cannot be read
// (CountedFolder).
std::optional<QHash<QString, QFileInfo>> filesIn(const QString &folder, const ShareRoot &root,
                                                 const QStringList &filters = {})
{
    QHash<QString, QFileInfo> files;
    if (folder.isEmpty())
        return files;
    const CountedFolder::Listing listing = CountedFolder::list(folder, filters, QDir::Hidden, root);
    if (!listing.isKnown())
        return std::nullopt;
    for (const QFileInfo &entry : listing.entries)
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
    const Platform::FileId id = Platform::fileId(file.filePath());
    if (id.isValid())
        mark.id = id.text();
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
          << number(claiming.backupMark.bornMs) << number(claiming.backupMark.modifiedMs) << claiming.mark.id
          << claiming.backupMark.id;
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

Listed listing(const QString &serverFolder, const QString &backupFolder, const QStringList &filters,
               const QList<ShareRoot> &roots)
{
    Listed listed;
    const std::optional<QHash<QString, QFileInfo>> server = filesIn(serverFolder, roots.value(0), filters);
    if (!server) {
        listed.unreadable = serverFolder;
        return listed;
    }
    const std::optional<QHash<QString, QFileInfo>> backup = filesIn(backupFolder, roots.value(1), filters);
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


void keepRoots(OwedReport &record, const QString &serverOrderFolder, const QString &backupOrderFolder)
{
    OwedReport::Header header = record.header();
    header.roots = {ShareRoot::of(serverOrderFolder), ShareRoot::of(backupOrderFolder)};
    record.setHeader(header);
}

StillThere stillThere(const OwedReport &record, const QString &serverFolder, const QString &backupFolder)
{
    return stillThere(record.placed(), serverFolder, backupFolder, record.header().roots);
}

StillThere stillThere(const QList<QStringList> &photos, const QString &serverFolder, const QString &backupFolder,
                      const QList<ShareRoot> &roots)
{
    StillThere there;
    const std::optional<QHash<QString, QFileInfo>> serverFiles = filesIn(serverFolder, roots.value(0));
    if (!serverFiles) {
        there.unreadable = serverFolder;
        return there;
    }
    const std::optional<QHash<QString, QFileInfo>> backupFiles = filesIn(backupFolder, roots.value(1));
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
