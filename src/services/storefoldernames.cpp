#include "storefoldernames.h"

#include "emptyleftovers.h"
#include "pathutil.h"

#include <QMutexLocker>

#include <algorithm>

struct StoreFolderNames::Folder
{
    QMutex mutex;
    bool listed = false;
    bool there = true;  // the listing could be made
    QHash<QString, QStringList> names;  // lower case -> spellings
};

namespace {

// The folders the live stores of the process know, shared among them.
// Never destroyed: a store may still go on a worker while the program ends.
QMutex sharedMutex;
QHash<QString, std::weak_ptr<StoreFolderNames::Folder>> &shared()
{
    static auto *const folders = new QHash<QString, std::weak_ptr<StoreFolderNames::Folder>>;
    return *folders;
}

} // namespace

StoreFolderNames::Folder &StoreFolderNames::listed(const QString &folder)
{
    std::shared_ptr<Folder> known;
    {
        QMutexLocker lock(&m_mutex);
        known = m_folders.value(folder);
        if (!known) {
            QMutexLocker sharing(&sharedMutex);
            known = shared().value(folder).lock();
            if (!known) {
                known = std::make_shared<Folder>();
                shared().insert(folder, known);
            }
            m_folders.insert(folder, known);
        }
    }
    QMutexLocker lock(&known->mutex);
    if (!known->listed) {
        // The names alone, in one listing: one round trip on a share. An
        // empty file a placement cut short left under a name holds none: a
        // copy placed there meets it, and takes it.
        const QStringList names = EmptyLeftovers::without(folder, PathUtil::entryNames(folder, &known->there));
        for (const QString &name : names)
            known->names[name.toLower()] << name;
        known->listed = true;
    }
    return *known;
}

StoreFolderNames::~StoreFolderNames()
{
    const QList<QString> folders = m_folders.keys();
    m_folders.clear();
    QMutexLocker sharing(&sharedMutex);
    for (const QString &folder : folders) {
        if (shared().value(folder).expired())
            shared().remove(folder);
    }
}

QString StoreFolderNames::find(const QString &folder, const QString &name)
{
    Folder &known = listed(folder);
    QMutexLocker lock(&known.mutex);
    const QStringList spellings = known.names.value(name.toLower());
    if (spellings.isEmpty() || spellings.contains(name))
        return spellings.isEmpty() ? QString() : name;
    return *std::min_element(spellings.begin(), spellings.end());
}

bool StoreFolderNames::isThere(const QString &folder)
{
    Folder &known = listed(folder);
    QMutexLocker lock(&known.mutex);
    return known.there;
}

void StoreFolderNames::add(const QString &folder, const QString &name)
{
    Folder &known = listed(folder);
    QMutexLocker lock(&known.mutex);
    known.there = true;
    QStringList &spellings = known.names[name.toLower()];
    if (!spellings.contains(name))
        spellings << name;
}

void StoreFolderNames::remove(const QString &folder, const QString &name)
{
    Folder &known = listed(folder);
    QMutexLocker lock(&known.mutex);
    auto it = known.names.find(name.toLower());
    if (it == known.names.end())
        return;
    it->removeAll(name);
    if (it->isEmpty())
        known.names.erase(it);
}
