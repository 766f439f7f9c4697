// How a photo store puts a finished temporary file in its place, and what
// it finds under a name: from the names it knows of each folder (listed
// once), learning a name taken since from the rename that fails on it.

#include "photostore.h"

#include "importfiles.h"
#include "platform.h"
#include "storefoldernames.h"
#include "storetemporaries.h"

#include <QFileInfo>

// Renames a finished temporary file into `folder` under `name`: onto the
// entry of the name (whatever its letter case) when there is one and it may
// go, else only while the name is free. A name found taken only by the
// rename (another computer placed a file since the folder was listed) is
// known from then on. `at`: the placed file; `placed` gains it when it
// took a free name.
bool PhotoStore::placeTemp(QString &temp, const QString &folder, const QString &name, bool mayReplace, QString *at,
                           PlacedFiles *placed)
{
    QString existing = m_names->find(folder, name);
    if (existing.isEmpty()) {
        if (Platform::renameNoReplace(temp, folder + name)) {
            m_names->add(folder, name);
            *at = folder + name;
            placed->append({folder, name});
            releaseTemp(temp);
            return true;
        }
        if (!QFileInfo::exists(folder + name))
            return false;  // the rename itself failed
        m_names->add(folder, name);
        existing = name;
    }
    if (!mayReplace || !Platform::replaceFile(temp, folder + existing))
        return false;
    *at = folder + existing;
    releaseTemp(temp);
    return true;
}

// Places the backup copy under the name chosen for it. A different photo
// that took that name meanwhile (another store, another program) stays: the
// copy looks on from there, under the same rule.
bool PhotoStore::placeBackup(Staged &s, PlacedFiles *placed)
{
    const QString folder = m_options.tree.backupPath(OrderFolderTree::photos);
    for (int tries = 0; tries < 100; ++tries) {
        if (placeTemp(s.m_backupTemp, folder, s.m_backupName, s.m_backupReplaces, &s.m_result.backupPath, placed))
            return true;
        // Not a name taken meanwhile: the rename itself failed.
        if (s.m_backupReplaces || m_names->find(folder, s.m_backupName).isEmpty())
            return false;
        if (!chooseBackupName(s, s.m_backupNumber))
            return false;
        if (s.m_backupReplaces && !Platform::syncFile(s.m_backupTemp))
            return false;
    }
    return false;
}

// Looks the name up in its folder (`found`: the file there, in its own
// spelling) and compares what is there with the file that would be written.
PhotoStore::Held PhotoStore::held(const QString &written, const QString &folder, const QString &name,
                                  QString *found) const
{
    const QString spelled = m_names->find(folder, name);
    *found = spelled.isEmpty() ? QString() : folder + spelled;
    if (found->isEmpty())
        return Held::Nothing;
    return ImportFiles::sameContent(written, *found) ? Held::Same : Held::Other;
}
