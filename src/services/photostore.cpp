#include "photostore.h"

#include "fileoperation.h"
#include "imageoperation.h"
#include "importfiles.h"
#include "pathutil.h"
#include "photothumbnails.h"
#include "platform.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRandomGenerator>

// What each kind does, as data.
struct PhotoStore::Rule
{
    enum Existing {
        Number,   // a different file of the name stays; take "name(n).ext"
        Replace,  // a file stored before goes
        Refuse    // a different file of the name stays; the new one is not stored
    };
    bool photo;   // turned upright, with thumbnails
    bool backup;  // an unchanged copy in the backup "照片/"
    Existing existing;
};

namespace {

const PhotoStore::Status kOpen = PhotoStore::Status::Stored;

// Names chosen but not yet placed, by every store of the process: the key is
// the target's path in lower case, as the shares compare names.
QMutex g_reservedMutex;
QSet<QString> g_reserved;

QString reservationKey(const QString &folder, const QString &name)
{
    return (folder + name).toLower();
}

bool reserve(const QString &key)
{
    QMutexLocker lock(&g_reservedMutex);
    if (g_reserved.contains(key))
        return false;
    g_reserved.insert(key);
    return true;
}

void unreserve(const QString &key)
{
    QMutexLocker lock(&g_reservedMutex);
    g_reserved.remove(key);
}

// Renames a finished temporary file onto its final path: onto the existing
// entry (whatever its letter case) when there is one and it may go, else
// only while the name is free.
bool place(const QString &temp, const QString &target, bool mayReplace)
{
    const QString existing = PathUtil::findExisting(target);
    if (!existing.isEmpty())
        return mayReplace && Platform::replaceFile(temp, existing);
    return Platform::renameNoReplace(temp, target);
}

} // namespace

const PhotoStore::Rule &PhotoStore::kindRule(int kind)
{
    static const Rule rules[] = {
        {true, true, Rule::Number},    // photos
        {true, false, Rule::Replace},  // finished photos
        {true, false, Rule::Replace},  // design images
        {false, false, Rule::Refuse},  // trial videos
        {false, false, Rule::Refuse},  // retouched videos
    };
    return rules[kind >= OrderFolderTree::Photos && kind <= OrderFolderTree::FineVideos ? kind
                                                                                        : OrderFolderTree::FineVideos];
}

// --- Staged ---------------------------------------------------------------------

PhotoStore::Staged::Staged(Staged &&other) noexcept
{
    *this = std::move(other);
}

PhotoStore::Staged &PhotoStore::Staged::operator=(Staged &&other) noexcept
{
    if (this == &other)
        return *this;
    if (m_store)
        m_store->discard(*this);
    m_store = other.m_store;
    m_source = std::move(other.m_source);
    m_result = std::move(other.m_result);
    m_serverTemp = std::move(other.m_serverTemp);
    m_finishedTemp = std::move(other.m_finishedTemp);
    m_backupTemp = std::move(other.m_backupTemp);
    m_thumbTemps = std::move(other.m_thumbTemps);
    m_reserved = std::move(other.m_reserved);
    m_replaces = other.m_replaces;
    m_alreadyThere = other.m_alreadyThere;
    m_bytes = other.m_bytes;
    other.m_store = nullptr;
    other.m_bytes = 0;
    return *this;
}

PhotoStore::Staged::~Staged()
{
    if (m_store)
        m_store->discard(*this);
}

// --- PhotoStore -------------------------------------------------------------------

PhotoStore::PhotoStore(Options options)
    : m_options(std::move(options))
    , m_folders(OrderFolderTree::foldersOf(m_options.kind))
{
}

PhotoStore::~PhotoStore() = default;

PhotoStore::Result PhotoStore::store(const QString &source, const QString &name)
{
    Staged staged = stage(source, name);
    return commit(staged);
}

namespace {
const QString kTempPrefix = QStringLiteral(".storing-");
} // namespace

bool PhotoStore::isTemporaryName(const QString &fileName)
{
    return fileName.startsWith(kTempPrefix);
}

QStringList PhotoStore::thumbFolders() const
{
    if (!m_folders.hasThumbnails())
        return {};
    const OrderFolderTree &tree = m_options.tree;
    return {tree.serverPath(m_folders.thumb2250), tree.serverPath(m_folders.thumb1000),
            tree.serverPath(m_folders.thumb200)};
}

QString PhotoStore::tempIn(const QString &folder) const
{
    // Hidden off Windows, and never "*.jpg": counts skip it, listings of an
    // order's files ask isTemporaryName().
    return folder + kTempPrefix + QStringLiteral("%1.part")
                        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

PhotoStore::Staged PhotoStore::stage(const QString &source, const QString &wanted)
{
    Staged s;
    s.m_source = source;
    s.m_result.status = Status::Failed;
    const Rule &rule = kindRule(m_options.kind);
    const OrderFolderTree &tree = m_options.tree;
    auto fail = [&](const QString &why) {
        s.m_result.error = why;
        qDebug() << "not stored:" << source << why;
        removeTemps(s);
        release(s);
        s.m_store = nullptr;
        return std::move(s);
    };
    if (tree.serverFolder().isEmpty() || (rule.backup && tree.backupFolder().isEmpty()) || wanted.isEmpty())
        return fail(QStringLiteral("no order folder"));
    const QString src = PathUtil::findExisting(source);
    if (src.isEmpty() || !QFileInfo(src).isFile())
        return fail(QStringLiteral("picked file missing"));

    if (rule.photo && !m_options.freeSpaceRoot.isEmpty()) {
        const qint64 size = QFileInfo(src).size();
        const qint64 available = Platform::freeBytes(PathUtil::normalize(m_options.freeSpaceRoot));
        // Photos being stored by other workers count as written already.
        if (available >= 0 && quint64(size + m_inflightBytes.load()) >= quint64(available)) {
            qDebug() << "磁盘空闲容量: " << available << "picSize=" << size;
            s.m_result.status = Status::DiskFull;
            return s;
        }
        s.m_bytes = size * (rule.backup ? 2 : 1) * (m_options.alsoFinished ? 2 : 1);
        m_inflightBytes += s.m_bytes;
    }
    s.m_store = this;

    // The kind's copy: upright for photos, the photo as shot when it cannot be
    // turned (better than no photo).
    s.m_serverTemp = tempIn(tree.serverPath(m_folders.store));
    int direction = 1;
    if (rule.photo) {
        direction = ImageOperation::getDirection(src);
        const bool turned =
            direction != 1 && ImageOperation::saveRotatedOriginal(src, {s.m_serverTemp}, direction, nullptr);
        if (direction != 1 && !turned) {
            qDebug() << "rotation failed, storing the photo as shot:" << src;
            QFile::remove(s.m_serverTemp);
        }
        if (!turned && !Platform::copyFile(src, s.m_serverTemp))
            return fail(QStringLiteral("server copy not written"));
    } else if (!Platform::copyFile(src, s.m_serverTemp)) {
        return fail(QStringLiteral("server copy not written"));
    }
    if (rule.photo && m_options.alsoFinished) {
        s.m_finishedTemp = tempIn(tree.serverPath(OrderFolderTree::finished));
        if (!Platform::copyFile(s.m_serverTemp, s.m_finishedTemp))
            return fail(QStringLiteral("finished copy not written"));
    }
    if (rule.backup) {
        s.m_backupTemp = tempIn(tree.backupPath(OrderFolderTree::photos));
        if (!Platform::copyFile(src, s.m_backupTemp))
            return fail(QStringLiteral("backup copy not written"));
    }

    if (m_folders.hasThumbnails()) {
        for (const QString &folder : thumbFolders())
            s.m_thumbTemps << tempIn(folder);
        // One reduced decode (JPEG DCT scaling), then the three encodes.
        const QImage picture = PhotoThumbnails::decodeFor2250(src, direction);
        s.m_result.decoded = !picture.isNull();
        if (s.m_result.decoded) {
            if (!PhotoThumbnails::writeThumbnails(picture, s.m_thumbTemps.at(0), s.m_thumbTemps.at(1),
                                                  s.m_thumbTemps.at(2), m_options.parallelEncodes))
                qDebug() << "thumbnails not all written:" << src;
        } else {
            // A picture that cannot be decoded keeps two plain copies and no
            // 200-pixel thumbnail.
            qDebug() << "picPath=" << src;
            Platform::copyFile(src, s.m_thumbTemps.at(0));
            Platform::copyFile(src, s.m_thumbTemps.at(1));
            QFile::remove(s.m_thumbTemps.at(2));
            s.m_thumbTemps[2].clear();
        }
    }

    if (!chooseName(s, wanted))
        return fail(s.m_result.error.isEmpty() ? QStringLiteral("no free name") : s.m_result.error);
    // A file that will take the place of another is on the disk before the
    // old one goes, so not even a power cut loses both. (Done here, while
    // the other workers go on, not when the files are placed.)
    if (!syncReplacements(s))
        return fail(QStringLiteral("not written to the disk"));
    s.m_result.status = kOpen;
    return s;
}

// Finds the name the file is stored under and reserves it. Same content as a
// stored file (for photos after turning) counts as the same file again.
bool PhotoStore::chooseName(Staged &s, const QString &wanted)
{
    const Rule &rule = kindRule(m_options.kind);
    const QString storeFolder = m_options.tree.serverPath(m_folders.store);
    QStringList fileFolders{storeFolder};
    if (rule.photo && m_options.alsoFinished)
        fileFolders << m_options.tree.serverPath(OrderFolderTree::finished);
    const QStringList thumbs = thumbFolders();

    for (int n = 0; n < 100000; ++n) {
        QString candidate = n == 0 ? wanted : FileOperation::numberedName(wanted, n);
        {
            QMutexLocker lock(&m_mutex);
            if (m_taken.contains(candidate.toLower()))
                continue;  // a file of this store took it: never replaced
        }
        const QString key = reservationKey(storeFolder, candidate);
        if (!reserve(key))
            continue;  // another worker is placing a file of this name

        QStringList existing;
        for (const QString &folder : fileFolders) {
            const QString found = PathUtil::findExisting(folder + candidate);
            if (!found.isEmpty())
                existing << found;
        }
        bool accept = false;
        bool replaces = false;
        if (existing.isEmpty()) {
            // Thumbnails left behind by a photo that is gone: the picked name
            // takes their place, a numbered name looks further.
            accept = true;
            for (int i = 0; n > 0 && accept && i < thumbs.size(); ++i)
                accept = PathUtil::findExisting(thumbs.at(i) + candidate).isEmpty();
        } else {
            bool same = true;
            for (const QString &found : qAsConst(existing))
                same = same && ImportFiles::sameContent(s.m_serverTemp, found);
            if (same) {
                accept = replaces = true;
                s.m_alreadyThere = rule.existing == Rule::Refuse;
            } else if (n == 0 && rule.existing == Rule::Replace) {
                accept = replaces = true;
            } else if (n == 0 && rule.existing == Rule::Refuse) {
                unreserve(key);
                s.m_result.error = QStringLiteral("a different file of this name is stored");
                return false;
            }
        }
        if (!accept) {
            unreserve(key);
            continue;
        }
        // An earlier file under another letter case keeps its spelling.
        if (replaces)
            candidate = QFileInfo(existing.first()).fileName();
        s.m_result.name = candidate;
        s.m_reserved = key;
        s.m_replaces = replaces;
        return true;
    }
    return false;
}

bool PhotoStore::syncReplacements(const Staged &s) const
{
    const QString name = s.m_result.name;
    QList<QPair<QString, QString>> files{{s.m_serverTemp, m_options.tree.serverPath(m_folders.store) + name},
                                         {s.m_finishedTemp, m_options.tree.serverPath(OrderFolderTree::finished) + name}};
    const QStringList thumbs = thumbFolders();
    for (int i = 0; i < s.m_thumbTemps.size(); ++i)
        files.append({s.m_thumbTemps.at(i), thumbs.at(i) + name});
    for (const auto &file : qAsConst(files)) {
        if (!file.first.isEmpty() && !PathUtil::findExisting(file.second).isEmpty()
            && !Platform::syncFile(file.first))
            return false;
    }
    return true;
}

PhotoStore::Result PhotoStore::commit(Staged &s)
{
    if (s.m_store != this || s.m_result.status != kOpen) {
        Result result = s.m_result;
        if (s.m_store == this)
            discard(s);
        if (result.status == kOpen)
            result.status = Status::Failed;
        return result;
    }
    const Rule &rule = kindRule(m_options.kind);
    Result &result = s.m_result;
    const QString storeFolder = m_options.tree.serverPath(m_folders.store);
    result.serverPath = storeFolder + result.name;

    bool ok = true;
    if (s.m_alreadyThere) {
        result.serverPath = PathUtil::findExisting(result.serverPath);
    } else {
        if (rule.backup && !placeBackup(s)) {
            ok = false;
            result.error = QStringLiteral("backup copy not placed");
        }
        // Thumbnails first: the photo itself appears last, complete with them.
        QStringList placedThumbs;
        if (ok) {
            const QStringList thumbs = thumbFolders();
            for (int i = 0; i < s.m_thumbTemps.size(); ++i) {
                const QString &temp = s.m_thumbTemps.at(i);
                if (temp.isEmpty() || !QFileInfo(temp).isFile())
                    continue;
                const QString target = thumbs.at(i) + result.name;
                // Thumbnails belong to the photo of their name: they follow it.
                if (place(temp, target, true))
                    placedThumbs << target;
            }
        }
        if (ok && !placeServer(s)) {
            ok = false;
            result.error = QStringLiteral("server copy not placed");
            if (!s.m_replaces) {
                for (const QString &thumb : qAsConst(placedThumbs))
                    QFile::remove(thumb);
            }
        }
    }
    if (ok) {
        QMutexLocker lock(&m_mutex);
        m_taken.insert(result.name.toLower());
    }
    result.status = ok ? Status::Stored : Status::Failed;
    if (!ok)
        qDebug() << "not stored:" << s.m_source << result.error;
    removeTemps(s);
    release(s);
    s.m_store = nullptr;
    return result;
}

bool PhotoStore::placeServer(Staged &s)
{
    const QString target = m_options.tree.serverPath(m_folders.store) + s.m_result.name;
    if (!place(s.m_serverTemp, target, s.m_replaces))
        return false;
    s.m_result.serverPath = PathUtil::findExisting(target);
    if (!s.m_finishedTemp.isEmpty()) {
        const QString finished = m_options.tree.serverPath(OrderFolderTree::finished) + s.m_result.name;
        if (!place(s.m_finishedTemp, finished, s.m_replaces))
            qDebug() << "finished copy not placed:" << finished;
    }
    return true;
}

// The backup keeps every copy: a name already there gives "name(n).ext".
bool PhotoStore::placeBackup(Staged &s)
{
    const QString folder = m_options.tree.backupPath(OrderFolderTree::photos);
    for (int n = 0; n < 100000; ++n) {
        const QString target = n == 0 ? folder + s.m_result.name
                                      : FileOperation::numberedName(folder + s.m_result.name, n);
        if (!PathUtil::findExisting(target).isEmpty())
            continue;
        if (Platform::renameNoReplace(s.m_backupTemp, target)) {
            s.m_result.backupPath = target;
            return true;
        }
        if (!QFileInfo::exists(target))
            return false;  // not a name taken meanwhile: the rename itself failed
    }
    return false;
}

void PhotoStore::discard(Staged &s)
{
    if (s.m_store != this)
        return;
    removeTemps(s);
    release(s);
    if (s.m_result.status == kOpen)
        s.m_result.status = Status::Dropped;
    s.m_store = nullptr;
}

void PhotoStore::release(Staged &s)
{
    if (!s.m_reserved.isEmpty()) {
        unreserve(s.m_reserved);
        s.m_reserved.clear();
    }
    if (s.m_bytes) {
        m_inflightBytes -= s.m_bytes;
        s.m_bytes = 0;
    }
}

void PhotoStore::removeTemps(Staged &s)
{
    for (const QString &temp : {s.m_serverTemp, s.m_finishedTemp, s.m_backupTemp})
        if (!temp.isEmpty())
            QFile::remove(temp);
    for (const QString &temp : qAsConst(s.m_thumbTemps))
        if (!temp.isEmpty())
            QFile::remove(temp);
    s.m_serverTemp.clear();
    s.m_finishedTemp.clear();
    s.m_backupTemp.clear();
    s.m_thumbTemps.clear();
}
