// How a photo store chooses the name a file is stored under, in its kind's
// folder and in the backup, by the kind's rule: the name wanted, the same
// file again, or the next numbered name.

#include "photostore.h"
#include "photostore_rule.h"

#include "fileoperation.h"
#include "namereservations.h"
#include "storefoldernames.h"

#include <QMutexLocker>

namespace {

using PhotoStoreRule::Take;

const int kMaxNumber = 100000;

} // namespace

const PhotoStore::Rule &PhotoStore::kindRule(ImportKind kind)
{
    static const Rule rules[] = {
        {true, true, Rule::Number, Rule::Number},     // photos
        {true, false, Rule::Replace, Rule::Number},   // finished photos
        {true, false, Rule::Replace, Rule::Number},   // design images
        {false, false, Rule::Refuse, Rule::Number},   // trial videos
        {false, false, Rule::Refuse, Rule::Number},   // retouched videos
    };
    // An N8 directory stores nothing here: it is met as retouched videos.
    return rules[ImportKinds::typeId(kind == ImportKind::N8Dir ? ImportKind::FineVideos : kind)];
}

// Finds the name the file is stored under, from its number `from` on, and
// reserves it. Same content as a stored file (for photos after turning)
// counts as the same file again.
bool PhotoStore::chooseName(Staged &s, int from)
{
    const Rule &rule = kindRule(m_options.kind);
    const QString &wanted = s.m_wanted;
    if (m_options.keepsEarlierFiles && rule.existing == Rule::Replace)
        return chooseOwnName(s);
    const QString storeFolder = m_options.tree.serverPath(m_folders.store);
    // Each folder the file goes to, with what would be written there.
    QList<QPair<QString, QString>> targets{{storeFolder, s.m_serverTemp}};
    if (!s.m_finishedTemp.isEmpty())
        targets.append({m_options.tree.serverPath(OrderFolderTree::finished), s.m_finishedTemp});
    const QStringList thumbs = thumbFolders();

    for (int n = from; n < kMaxNumber; ++n) {
        QString candidate = n == 0 ? wanted : FileOperation::numberedName(wanted, n);
        {
            QMutexLocker lock(&m_mutex);
            if (m_taken.contains(candidate.toLower()))
                continue;  // a file of this store took it: never replaced
        }
        const QString key = NameReservations::key(storeFolder, candidate);
        if (!NameReservations::reserve(key))
            continue;  // another worker is placing a file of this name

        // The name is the same file again only where every folder holding it
        // holds the same bytes.
        Held inFolders = Held::Nothing;
        QString earlier;
        Compared found[2];
        for (int i = 0; i < targets.size(); ++i) {
            found[i] = compare(targets.at(i).second, targets.at(i).first, candidate, s.m_moved);
            if (found[i].held == Held::Nothing || found[i].held == Held::Empty)
                continue;
            if (earlier.isEmpty())
                earlier = found[i].name;
            inFolders = found[i].held == Held::Other || inFolders == Held::Other ? Held::Other : Held::Same;
        }
        const Take take = Rule::meet(rule.existing, n == 0, inFolders);
        bool accept = take != Take::Next && take != Take::Refused;
        // Thumbnails left behind by a photo that is gone: the picked name
        // takes their place, a numbered name looks further.
        for (int i = 0; take == Take::Free && n > 0 && accept && i < thumbs.size(); ++i)
            accept = m_names->find(thumbs.at(i), candidate).isEmpty();
        if (take == Take::Refused) {
            NameReservations::release(key);
            s.m_result.error = QStringLiteral("a different file of this name is stored");
            return false;
        }
        if (!accept) {
            NameReservations::release(key);
            continue;
        }
        // An earlier file under another letter case keeps its spelling.
        if (take != Take::Free)
            candidate = earlier;
        s.m_result.name = candidate;
        s.m_number = n;
        s.m_reserved = key;
        s.m_serverFound = found[0];
        s.m_finishedFound = found[1];
        return true;
    }
    return false;
}

// A finished photo or design image of a store that keeps earlier files: its
// own name or none. Another file of the store being placed under the name is
// waited for, and then met as any file there: the same bytes are the same
// file again (and found so when placed), a different file stays unless the
// user agreed that the order's earlier file of the name goes.
bool PhotoStore::chooseOwnName(Staged &s)
{
    const QString &wanted = s.m_wanted;
    const QString storeFolder = m_options.tree.serverPath(m_folders.store);
    const QString key = NameReservations::key(storeFolder, wanted);
    if (!NameReservations::reserveWaiting(key, 120000)) {
        s.m_result.error = QStringLiteral("the name stays taken by a file in the making");
        return false;
    }
    const Compared there = compare(s.m_serverTemp, storeFolder, wanted, s.m_moved);
    bool placedHere = false;
    {
        QMutexLocker lock(&m_mutex);
        placedHere = m_taken.contains(wanted.toLower());
    }
    if (there.held == Held::Other && (placedHere || !m_options.mayReplace.contains(wanted.toLower()))) {
        NameReservations::release(key);
        s.m_result.status = Status::KeptEarlier;
        s.m_result.name = there.name;
        s.m_result.error = QStringLiteral("a different file of this name stays");
        return false;
    }
    // An earlier file under another letter case keeps its spelling.
    const bool free = there.held == Held::Nothing || there.held == Held::Empty;
    s.m_result.name = free ? wanted : there.name;
    s.m_number = 0;
    s.m_reserved = key;
    s.m_serverFound = there;
    return true;
}

// The backup copy's name under the backup's rule, looking from the photo's
// name (n 0) or its numbered name `from` on: the same photo already there
// stays, and is not copied twice; a different photo stays.
bool PhotoStore::chooseBackupName(Staged &s, int from)
{
    const Rule &rule = kindRule(m_options.kind);
    const QString folder = m_options.tree.backupPath(OrderFolderTree::photos);
    for (int n = from; n < kMaxNumber; ++n) {
        const QString candidate = n == 0 ? s.m_result.name : FileOperation::numberedName(s.m_result.name, n);
        const Compared there = compare(s.m_backupTemp, folder, candidate, s.m_moved);
        const Take take = Rule::meet(rule.backupExisting, n == 0, there.held);
        if (take == Take::Next)
            continue;
        if (take != Take::Free && take != Take::SameAgain)
            return false;  // no rule of the backup ends here
        s.m_backupName = take == Take::Free ? candidate : there.name;
        s.m_backupNumber = n;
        s.m_backupFound = there;
        return true;
    }
    return false;
}

// A photo whose name was found taken by a different file when it was placed
// (the commit has taken back what it placed under it): the next free name
// after it, the backup copy's from that one, and the copies that will
// replace a file there on the disk first.
bool PhotoStore::chooseAgain(Staged &s)
{
    NameReservations::release(s.m_reserved);
    s.m_reserved.clear();
    if (!chooseName(s, s.m_number + 1))
        return false;
    if (kindRule(m_options.kind).backup && !chooseBackupName(s, 0))
        return false;
    return syncReplacements(s);
}
