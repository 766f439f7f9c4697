// How a photo store puts its finished temporary files in their places, and
// what it finds under a name: from the names it knows of each folder (listed
// once), learning a name taken since from the rename that fails on it. A
// listing is old news: each copy goes by what the store compared under its
// name, and a file it did not compare is compared when the copy meets it.

#include "photostore.h"
#include "photostore_rule.h"

#include "importfiles.h"
#include "platform.h"
#include "serviceslog.h"
#include "storefoldernames.h"

#include <QFileInfo>

// Places one copy under `name` in `folder` by what the store compared there.
// Nothing compared, or an empty file: the copy takes the name while it is
// free (the empty file going while it is empty). A file the store compared
// and that still has its size and its time is that file: the same bytes
// count as the copy, a different file that may go is replaced. Any other
// file met there is compared now; it stays, and counts as the copy only
// with the same bytes. `at`: the file that is the copy; `placed` gains the
// copy when it took a free name. Looks at a name (a round trip on a share)
// only where something was there or is found there.
PhotoStore::Placing PhotoStore::place(QString &temp, const QString &folder, const QString &name,
                                      const Compared &compared, QString *at, PlacedFiles *placed,
                                      const Taking &taking)
{
    const bool held = compared.held == Held::Same || compared.held == Held::Other;
    // A file compared under another letter case is met under its own name.
    const QString path = folder + (held ? compared.name : name);
    if (held) {
        const QFileInfo there(path);
        // Its size alone does not tell the file compared from another one of
        // its size that took its place since.
        if (there.exists() && (there.size() != compared.size || there.lastModified() != compared.modified))
            return claim(temp, folder, name, path, at, placed, true, taking);
        if (there.exists() && compared.held == Held::Same) {
            *at = path;
            return Placing::Found;
        }
        if (there.exists()) {
            if (!Platform::replaceFile(temp, path))
                return Placing::Failed;
            *at = path;
            releaseTemp(temp);
            return Placing::Placed;
        }
        // Gone since: the name is free.
    } else if (compared.held == Held::Empty) {
        removeEmpty(folder, compared.name);
    }
    return claim(temp, folder, name, path, at, placed, false, taking);
}

// The copy takes the name while it is free. A file found there is compared:
// the same bytes are the copy, an empty file (a placement cut short) is
// taken once, while it is empty, and any other file stays. `taking` hears
// of the name before each try to take it.
PhotoStore::Placing PhotoStore::claim(QString &temp, const QString &folder, const QString &name,
                                      const QString &path, QString *at, PlacedFiles *placed, bool meetFirst,
                                      const Taking &taking)
{
    bool emptyTaken = false;
    for (;;) {
        if (!meetFirst) {
            if (taking)
                taking(path.mid(folder.size()));
            if (Platform::renameNoReplace(temp, path)) {
                m_names->add(folder, name);
                *at = path;
                placed->append({folder, name, &temp});
                return Placing::Placed;
            }
            if (!QFileInfo::exists(path))
                return Placing::Failed;  // the rename itself failed
            m_names->add(folder, name);
        }
        meetFirst = false;
        ImportFiles::FileVersion there;
        if (ImportFiles::sameContent(temp, path, {}, &there)) {
            *at = path;
            return Placing::Found;
        }
        if (there.size != 0 || emptyTaken || !removeEmpty(folder, QFileInfo(path).fileName()))
            return Placing::Taken;
        emptyTaken = true;
    }
}

bool PhotoStore::removeEmpty(const QString &folder, const QString &name) const
{
    // Moved aside (where it is moved at all) under a temporary of the store,
    // which a sweep takes should the program end right then.
    QString aside = tempIn(folder);
    const bool removed = Platform::removeEmptyFile(folder + name, aside);
    releaseTemp(aside);
    if (removed) {
        qCDebug(lcServices) << "removed the empty file a placement cut short left under a name:" << folder + name;
        m_names->remove(folder, name);
    }
    return removed;
}

// Places every copy under the names chosen. First each copy that takes its
// name without replacing a file: the photo first, since it claims the name
// (a different photo that took it meanwhile wins, and this one places
// nothing, neither thumbnails over that photo's nor a backup copy of a
// photo the order does not hold), then the finished copy, the backup copy,
// the thumbnails that are new. Only then the copies that replace a file:
// the file the store agreed may go, and the thumbnails of the name, which
// belong to the photo that holds it. So a name found taken never leaves a
// file replaced.
PhotoStore::Placing PhotoStore::placeAll(Staged &s, PlacedFiles *placed)
{
    const Rule &rule = kindRule(m_options.kind);
    Result &result = s.m_result;
    const QString storeFolder = m_options.tree.serverPath(m_folders.store);
    const QString finishedFolder = m_options.tree.serverPath(OrderFolderTree::finished);
    const QStringList thumbs = thumbFolders();
    const bool serverReplaces = s.m_serverFound.held == Held::Other;
    const bool finishedReplaces = s.m_finishedFound.held == Held::Other;
    QString finishedAt;
    QString thumbAt;
    const auto done = [](Placing p) { return p == Placing::Placed || p == Placing::Found; };
    const auto failed = [&](const QString &why) {
        result.error = why;
        return Placing::Failed;
    };

    // The copies that add a file to the order are told before they take
    // their names: the kind's copy with the backup copy still to come.
    const bool backupToCome = rule.backup && !s.m_backupTemp.isEmpty()
                              && (s.m_backupFound.held == Held::Nothing || s.m_backupFound.held == Held::Empty);
    const Taking serverTaking = [this, &s, backupToCome](const QString &name) {
        tellClaiming(s, name, backupToCome ? s.m_backupName : QString());
    };
    Placing p = Placing::Placed;
    if (!serverReplaces)
        p = place(s.m_serverTemp, storeFolder, result.name, s.m_serverFound, &result.serverPath, placed,
                  serverTaking);
    if (p == Placing::Failed)
        return failed(QStringLiteral("server copy not placed"));
    if (done(p) && !s.m_finishedTemp.isEmpty() && !finishedReplaces)
        p = place(s.m_finishedTemp, finishedFolder, result.name, s.m_finishedFound, &finishedAt, placed);
    if (p == Placing::Failed)
        return failed(QStringLiteral("finished copy not placed"));
    if (done(p) && rule.backup)
        p = placeBackup(s, placed);
    if (p == Placing::Failed)
        return failed(QStringLiteral("backup copy not placed"));
    QList<int> thumbsThere;
    for (int i = 0; done(p) && i < s.m_thumbTemps.size(); ++i) {
        if (s.m_thumbTemps.at(i).isEmpty())
            continue;
        if (!m_names->find(thumbs.at(i), result.name).isEmpty()) {
            thumbsThere << i;
            continue;
        }
        // A thumbnail the file system refused leaves the photo without it.
        const Placing thumb = place(s.m_thumbTemps[i], thumbs.at(i), result.name, {}, &thumbAt, placed);
        if (thumb == Placing::Taken)
            p = thumb;
        else if (thumb == Placing::Failed)
            qCWarning(lcServices) << "thumbnail not placed:" << thumbs.at(i) + result.name;
    }
    if (!done(p))
        return p;

    if (serverReplaces)
        p = place(s.m_serverTemp, storeFolder, result.name, s.m_serverFound, &result.serverPath, placed,
                  serverTaking);
    if (done(p) && !s.m_finishedTemp.isEmpty() && finishedReplaces)
        p = place(s.m_finishedTemp, finishedFolder, result.name, s.m_finishedFound, &finishedAt, placed);
    if (p == Placing::Failed)
        return failed(QStringLiteral("copy not placed over the earlier file"));
    if (!done(p))
        return p;
    for (const int i : qAsConst(thumbsThere)) {
        const QString spelled = m_names->find(thumbs.at(i), result.name);
        if (Platform::replaceFile(s.m_thumbTemps.at(i), thumbs.at(i) + spelled))
            releaseTemp(s.m_thumbTemps[i]);
        else
            qCWarning(lcServices) << "thumbnail not placed:" << thumbs.at(i) + spelled;
    }
    return Placing::Placed;
}

// Places the backup copy under the name chosen for it. A different photo
// that holds that name (another store, another program) stays: the copy
// looks on from there, under the same rule.
PhotoStore::Placing PhotoStore::placeBackup(Staged &s, PlacedFiles *placed)
{
    const QString folder = m_options.tree.backupPath(OrderFolderTree::photos);
    const Taking taking = [this, &s](const QString &name) { tellClaiming(s, QString(), name); };
    for (int tries = 0; tries < 100; ++tries) {
        const Placing p =
            place(s.m_backupTemp, folder, s.m_backupName, s.m_backupFound, &s.m_result.backupPath, placed, taking);
        if (p != Placing::Taken)
            return p;
        if (!chooseBackupName(s, s.m_backupNumber + 1))
            return Placing::Failed;
    }
    return Placing::Failed;
}

void PhotoStore::tellClaiming(Staged &s, const QString &name, const QString &backupName)
{
    if (!m_options.claiming)
        return;
    Claiming claiming;
    const QString server = QStringLiteral("s:") + name.toLower();
    const QString backup = QStringLiteral("b:") + backupName.toLower();
    if (!name.isEmpty() && !s.m_told.contains(server)) {
        claiming.name = name;
        claiming.mark = s.m_serverMark;
    }
    if (!backupName.isEmpty() && !s.m_told.contains(backup)) {
        claiming.backupName = backupName;
        claiming.backupMark = s.m_backupMark;
    }
    if (claiming.name.isEmpty() && claiming.backupName.isEmpty())
        return;
    m_options.claiming(claiming);
    if (!claiming.name.isEmpty())
        s.m_told.insert(server);
    if (!claiming.backupName.isEmpty())
        s.m_told.insert(backup);
}

// Takes back what a commit placed where nothing was: each file goes back to
// its temporary, to be placed again under another name or removed.
void PhotoStore::takeBack(PlacedFiles &placed)
{
    for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
        if (Platform::replaceFile(it->folder + it->name, *it->temp)) {
            m_names->remove(it->folder, it->name);
        } else {
            qCWarning(lcServices) << "left under the name of a photo not stored:" << it->folder + it->name;
            releaseTemp(*it->temp);
        }
    }
    placed.clear();
}

PhotoStore::Compared PhotoStore::compare(const QString &written, const QString &folder, const QString &name,
                                         const std::function<void()> &moved) const
{
    Compared there;
    there.name = m_names->find(folder, name);
    if (there.name.isEmpty())
        return there;
    // A clip of gigabytes is compared piece by piece: each one moves on.
    std::function<bool()> goOn;
    if (moved) {
        goOn = [&moved] {
            moved();
            return true;
        };
    }
    ImportFiles::FileVersion version;
    const bool same = ImportFiles::sameContent(written, folder + there.name, goOn, &version);
    there.size = version.size;
    there.modified = version.modified;
    there.held = same ? Held::Same : version.size == 0 ? Held::Empty : Held::Other;
    return there;
}
