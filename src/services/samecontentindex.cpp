#include "samecontentindex.h"

#include "importfiles.h"
#include "pathutil.h"
#include "safepath.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QVector>

SameContentIndex::SameContentIndex(QString folder, std::function<bool(const QString &)> skip)
    : m_folder(std::move(folder)), m_skip(std::move(skip))
{
}

void SameContentIndex::listOnce()
{
    if (m_listed)
        return;
    m_listed = true;
    const QString found = PathUtil::findExisting(m_folder);
    QDir dir(found.isEmpty() ? PathUtil::normalize(m_folder) : found);
    // What the window lists of the folder: hidden files are not the order's.
    // A name Windows reads as a device ("CON.jpg") is no file there, and is
    // never opened to compare.
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        if ((m_skip && m_skip(info.fileName())) || !SafePath::isPlainName(info.fileName()))
            continue;
        m_listedFiles.insert(info.size(), {info.filePath(), info.filePath()});
    }
}

QString SameContentIndex::lookUp(const QString &file, bool addedOnly, const std::function<bool()> &keepGoing)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return QString();
    const qint64 size = info.size();
    QVector<Entry> candidates;
    {
        QMutexLocker lock(&m_mutex);
        if (!addedOnly) {
            listOnce();
            for (auto it = m_listedFiles.constFind(size); it != m_listedFiles.cend() && it.key() == size; ++it)
                candidates << it.value();
        }
        for (auto it = m_added.constFind(size); it != m_added.cend() && it.key() == size; ++it)
            candidates << it.value();
    }
    for (const Entry &entry : qAsConst(candidates)) {
        if (ImportFiles::sameContent(file, entry.compareWith, keepGoing))
            return entry.stored;
    }
    return QString();
}

QString SameContentIndex::find(const QString &file, const std::function<bool()> &keepGoing)
{
    return lookUp(file, false, keepGoing);
}

QString SameContentIndex::findAdded(const QString &file)
{
    return lookUp(file, true);
}

void SameContentIndex::add(const QString &placed, const QString &madeFrom)
{
    const qint64 placedSize = QFileInfo(placed).size();
    const qint64 sourceSize = QFileInfo(madeFrom).size();
    QMutexLocker lock(&m_mutex);
    m_added.insert(placedSize, {placed, placed});
    if (madeFrom != placed)
        m_added.insert(sourceSize, {madeFrom, placed});
}

void SameContentIndex::addCopy(const QString &placed, const QString &copiedFrom)
{
    const qint64 size = QFileInfo(copiedFrom).size();
    QMutexLocker lock(&m_mutex);
    m_added.insert(size, {copiedFrom, placed});
}
