#include "photostore.h"
#include "photostore_rule.h"

#include "fileoperation.h"
#include "imageoperation.h"
#include "importfiles.h"
#include "namereservations.h"
#include "pathutil.h"
#include "photothumbnails.h"
#include "platform.h"
#include "safepath.h"
#include "samecontentindex.h"
#include "serviceslog.h"
#include "storefoldernames.h"
#include "storetemporaries.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

namespace {

const PhotoStore::Status kOpen = PhotoStore::Status::Stored;

// Copies `src` into a new temporary file of the store, made by an exclusive
// create: the name is the store's own and fresh, so the one create is all it
// costs on a share (a copy that first asks whether its target exists and
// writes a temporary of its own costs three). What a failed copy wrote is
// removed with the temporary. The copy keeps its source's modified time, as
// a copy on Windows does (leftovers are known by their names' times, never
// by this one). `tell` is told of each piece it reads, as `reads` (the
// picked file's side, or the target's for a copy of a temporary), and each
// piece it writes.
// `mark`, where given, gets the copy as it stands, read through the open
// file (no further round trip on a share).
bool copyInto(const QString &src, const QString &temp, const std::function<void(Platform::CopySide)> &tell,
              Platform::CopySide reads, PhotoStore::Mark *mark = nullptr)
{
    QFile in(src);
    QFile out(temp);
    tell(reads);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    tell(Platform::CopySide::Target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    constexpr qint64 kStep = 1 << 20;
    bool ok = true;
    while (ok && !in.atEnd()) {
        tell(reads);
        const QByteArray piece = in.read(kStep);
        tell(Platform::CopySide::Target);
        ok = !piece.isEmpty() && out.write(piece) == piece.size();
    }
    ok = ok && in.error() == QFileDevice::NoError && out.flush();
    // Set through the open files: no further round trip on a share.
    if (ok && !out.setFileTime(in.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime))
        qCDebug(lcServices) << "the copy does not keep its source's time:" << temp;
    if (ok && mark) {
        const QDateTime born = out.fileTime(QFileDevice::FileBirthTime);
        mark->size = out.size();
        mark->bornMs = born.isValid() ? born.toMSecsSinceEpoch() : -1;
        mark->modifiedMs = out.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
        mark->id = Platform::fileId(out).text();
    }
    out.close();
    return ok && out.error() == QFileDevice::NoError;
}

// The file as it stands (one look at it).
PhotoStore::Mark markOf(const QString &file)
{
    const QFileInfo info(file);
    PhotoStore::Mark mark;
    mark.size = info.size();
    mark.bornMs = info.birthTime().isValid() ? info.birthTime().toMSecsSinceEpoch() : -1;
    mark.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    mark.id = Platform::fileId(file).text();
    return mark;
}

} // namespace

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
    m_wanted = std::move(other.m_wanted);
    m_moved = std::move(other.m_moved);
    m_number = other.m_number;
    m_reserved = std::move(other.m_reserved);
    m_serverFound = other.m_serverFound;
    m_finishedFound = other.m_finishedFound;
    m_backupName = std::move(other.m_backupName);
    m_backupNumber = other.m_backupNumber;
    m_backupFound = other.m_backupFound;
    m_asPicked = other.m_asPicked;
    m_bytes = other.m_bytes;
    m_serverMark = other.m_serverMark;
    m_backupMark = other.m_backupMark;
    m_told = std::move(other.m_told);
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
    , m_names(std::make_unique<StoreFolderNames>())
{
    if (m_options.storedOnce)
        m_content = std::make_unique<SameContentIndex>(m_options.tree.serverPath(m_folders.store),
                                                       &PhotoStore::isTemporaryName);
}

PhotoStore::~PhotoStore() = default;

PhotoStore::Result PhotoStore::store(const QString &source, const QString &name, const Platform::CopySteps &steps)
{
    Staged staged = stage(source, name, steps);
    return commit(staged);
}

bool PhotoStore::isTemporaryName(const QString &fileName)
{
    return StoreTemporaries::isTemporaryName(fileName);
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
    // Held until removeTemps(): no sweep for leftovers takes it meanwhile.
    return folder + StoreTemporaries::newName();
}

// Those of every kind, not only this store's: what an import of one kind
// left when it was killed goes at the order's next import of any kind.
QStringList PhotoStore::temporaryFolders() const
{
    const OrderFolderTree &tree = m_options.tree;
    QStringList folders;
    for (ImportKind kind : ImportKinds::all) {
        if (kind == ImportKind::N8Dir)
            continue;
        for (const QString &sub : OrderFolderTree::foldersOf(kind).all())
            folders << tree.serverPath(sub);
    }
    if (!tree.backupFolder().isEmpty())
        folders << tree.backupPath(OrderFolderTree::photos);
    return folders;
}

PhotoStore::Staged PhotoStore::stage(const QString &source, const QString &wanted,
                                     const Platform::CopySteps &steps)
{
    using Platform::CopySide;
    Staged s;
    s.m_source = source;
    // Told, not asked: a file is staged to its end (or dropped after).
    const std::function<void(CopySide)> tell = [&steps](CopySide side) {
        if (steps)
            steps(side);
    };
    // The names are chosen in the order's folders alone.
    if (steps)
        s.m_moved = [steps] { steps(CopySide::Target); };
    tell(CopySide::Source);
    s.m_result.status = Status::Failed;
    const Rule &rule = kindRule(m_options.kind);
    const OrderFolderTree &tree = m_options.tree;
    auto fail = [&](const QString &why) {
        s.m_result.error = why;
        qCDebug(lcServices) << "not stored:" << source << why;
        removeTemps(s);
        release(s);
        s.m_store = nullptr;
        return std::move(s);
    };
    if (tree.serverFolder().isEmpty() || (rule.backup && tree.backupFolder().isEmpty()) || wanted.isEmpty())
        return fail(QStringLiteral("no order folder"));
    // The name is made from texts of the back end: it must stay one file
    // inside the kind's folder.
    if (!SafePath::isPlainName(wanted))
        return fail(SafePath::nameRefusal(wanted));
    const QString src = PathUtil::findExisting(source);
    const QFileInfo picked(src);
    if (src.isEmpty() || !picked.isFile())
        return fail(QStringLiteral("picked file missing"));
    // An empty file under a name is none in an order (a placement cut short
    // leaves one): one picked is not made one.
    if (picked.size() == 0)
        return fail(QStringLiteral("picked file is empty"));
    tell(CopySide::Both);
    if (alreadyStored(s, src, false))
        return s;

    if (rule.photo && !m_options.freeSpaceRoot.isEmpty()) {
        const qint64 size = picked.size();
        tell(CopySide::Target);
        const qint64 available = Platform::freeBytes(PathUtil::normalize(m_options.freeSpaceRoot));
        // Photos being stored by other workers count as written already.
        if (available >= 0 && quint64(size + m_inflightBytes.load()) >= quint64(available)) {
            qCDebug(lcServices) << "磁盘空闲容量: " << available << "picSize=" << size;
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
        tell(CopySide::Source);
        direction = ImageOperation::getDirection(src);
        // Turned through a tool that reads and writes at once.
        if (direction != 1)
            tell(CopySide::Both);
        const bool turned =
            direction != 1 && ImageOperation::saveRotatedOriginal(src, {s.m_serverTemp}, direction, nullptr);
        if (direction != 1 && !turned) {
            qCDebug(lcServices) << "rotation failed, storing the photo as shot:" << src;
            tell(CopySide::Target);
            QFile::remove(s.m_serverTemp);
        }
        // A copy that adds a file is told with what will stand there.
        Mark *const mark = m_options.claiming ? &s.m_serverMark : nullptr;
        if (!turned && !copyInto(src, s.m_serverTemp, tell, CopySide::Source, mark))
            return fail(QStringLiteral("server copy not written"));
        if (turned && mark)
            *mark = markOf(s.m_serverTemp);
        s.m_asPicked = !turned;
        // A photo stored before is there upright: its upright copy is what
        // compares (before the thumbnails are made for nothing).
        tell(CopySide::Target);
        if (turned && alreadyStored(s, s.m_serverTemp, false)) {
            removeTemps(s);
            release(s);
            s.m_store = nullptr;
            return s;
        }
    } else if (!copyInto(src, s.m_serverTemp, tell, CopySide::Source,
                         m_options.claiming ? &s.m_serverMark : nullptr)) {
        return fail(QStringLiteral("server copy not written"));
    } else {
        s.m_asPicked = true;
    }
    if (rule.photo && m_options.alsoFinished) {
        s.m_finishedTemp = tempIn(tree.serverPath(OrderFolderTree::finished));
        if (!copyInto(s.m_serverTemp, s.m_finishedTemp, tell, CopySide::Target))
            return fail(QStringLiteral("finished copy not written"));
    }
    if (rule.backup) {
        s.m_backupTemp = tempIn(tree.backupPath(OrderFolderTree::photos));
        if (!copyInto(src, s.m_backupTemp, tell, CopySide::Source, m_options.claiming ? &s.m_backupMark : nullptr))
            return fail(QStringLiteral("backup copy not written"));
    }

    if (m_folders.hasThumbnails()) {
        for (const QString &folder : thumbFolders())
            s.m_thumbTemps << tempIn(folder);
        // One reduced decode (JPEG DCT scaling), then the three encodes.
        tell(CopySide::Source);
        const QImage picture = PhotoThumbnails::decodeFor2250(src, direction);
        s.m_result.decoded = !picture.isNull();
        tell(CopySide::Target);
        if (s.m_result.decoded) {
            const PhotoThumbnails::Written written = PhotoThumbnails::writeThumbnails(
                picture, s.m_thumbTemps.at(0), s.m_thumbTemps.at(1), s.m_thumbTemps.at(2), m_options.parallelEncodes);
            tell(CopySide::Target);
            // One not whole is not placed, even when part of it is there.
            for (int i = 0; i < 3; ++i) {
                if (!written[i]) {
                    qCDebug(lcServices) << "thumbnail not written:" << s.m_thumbTemps.at(i) << "of" << src;
                    dropTemp(s.m_thumbTemps[i]);
                }
            }
        } else {
            // A picture that cannot be decoded keeps two plain copies and no
            // 200-pixel thumbnail.
            qCDebug(lcServices) << "picPath=" << src;
            for (int i = 0; i < 2; ++i) {
                if (!copyInto(src, s.m_thumbTemps.at(i), tell, CopySide::Source))
                    dropTemp(s.m_thumbTemps[i]);
            }
            dropTemp(s.m_thumbTemps[2]);
        }
    }

    s.m_wanted = wanted;
    tell(CopySide::Target);
    if (!chooseName(s, 0))
        return fail(s.m_result.error.isEmpty() ? QStringLiteral("no free name") : s.m_result.error);
    if (rule.backup && !chooseBackupName(s, 0))
        return fail(QStringLiteral("no free backup name"));
    // A file that will take the place of another is on the disk before the
    // old one goes, so not even a power cut loses both. (Done here, while
    // the other workers go on, not when the files are placed.)
    if (!syncReplacements(s))
        return fail(QStringLiteral("not written to the disk"));
    s.m_result.status = kOpen;
    return s;
}

// The copies that will take the place of a file: the one the store agreed
// may go, and the thumbnails of the name. (A copy whose name holds the same
// bytes is not placed: the file there is the copy.)
bool PhotoStore::syncReplacements(const Staged &s) const
{
    QStringList replacing;
    if (s.m_serverFound.held == Held::Other)
        replacing << s.m_serverTemp;
    if (s.m_finishedFound.held == Held::Other)
        replacing << s.m_finishedTemp;
    const QStringList thumbs = thumbFolders();
    for (int i = 0; i < s.m_thumbTemps.size(); ++i) {
        if (!m_names->find(thumbs.at(i), s.m_result.name).isEmpty())
            replacing << s.m_thumbTemps.at(i);
    }
    for (const QString &temp : qAsConst(replacing)) {
        if (!temp.isEmpty() && !Platform::syncFile(temp))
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
    // The same bytes picked twice: the one placed first is the order's, the
    // other is not placed. A copy as picked is the picked file's bytes: that
    // file (off the share) answers for it.
    const QString picked = m_content ? PathUtil::findExisting(s.m_source) : QString();
    if (m_content && !takeTurn(s, picked)) {
        const Result result = s.m_result;
        removeTemps(s);
        release(s);
        s.m_store = nullptr;
        return result;
    }
    Result &result = s.m_result;
    const QString storeFolder = m_options.tree.serverPath(m_folders.store);
    // A name found taken by a different file when placing: a photo takes
    // the next free name, with all its copies; a file that is never
    // numbered is not stored.
    Placing placing = Placing::Failed;
    for (int tries = 0; tries < 100; ++tries) {
        result.serverPath = storeFolder + result.name;
        result.backupPath.clear();
        PlacedFiles placed;
        placing = placeAll(s, &placed);
        if (placing == Placing::Placed) {
            for (const PlacedFile &file : qAsConst(placed)) {
                result.serverAdded = result.serverAdded || file.temp == &s.m_serverTemp;
                result.backupAdded = result.backupAdded || file.temp == &s.m_backupTemp;
                releaseTemp(*file.temp);
            }
            break;
        }
        // A photo not stored leaves nothing of its own under its names; a
        // file found there, or replaced, is no file of this commit.
        takeBack(placed);
        if (placing != Placing::Taken || rule.existing != Rule::Number)
            break;
        qCDebug(lcServices) << "name taken meanwhile:" << storeFolder + result.name << "for" << s.m_source;
        if (!chooseAgain(s)) {
            placing = Placing::Failed;
            result.error = QStringLiteral("no free name");
            break;
        }
    }
    const bool ok = placing == Placing::Placed;
    if (ok) {
        QMutexLocker lock(&m_mutex);
        m_taken.insert(result.name.toLower());
    }
    if (m_content) {
        // Known before the turn ends: a commit of the same bytes that waited
        // finds it then.
        if (ok && s.m_asPicked)
            m_content->addCopy(result.serverPath, picked);
        else if (ok)
            m_content->add(result.serverPath, picked);
        QMutexLocker lock(&m_placeMutex);
        endTurn(s);
    }
    result.status = ok ? Status::Stored : Status::Failed;
    if (placing == Placing::Taken && rule.existing == Rule::Replace) {
        result.status = Status::KeptEarlier;
        result.error = QStringLiteral("a different file of this name stays");
    } else if (placing == Placing::Taken) {
        result.error = QStringLiteral("a different file of this name is stored");
    }
    if (!ok)
        qCDebug(lcServices) << "not stored:" << s.m_source << result.error;
    removeTemps(s);
    release(s);
    s.m_store = nullptr;
    return result;
}

// The check that the same bytes were not placed already and the taking of
// the turn are one step. A commit that may place the same bytes (a file of
// a size one in placing has) waits until that one has ended, and checks
// again; the others go on at once, so a placement that waits on the share
// holds no other photo.
bool PhotoStore::takeTurn(Staged &s, const QString &picked)
{
    InPlacing mine{&s, picked, QFileInfo(picked).size(), -1};
    if (!s.m_asPicked)
        mine.uprightSize = s.m_serverMark.size >= 0 ? s.m_serverMark.size : QFileInfo(s.m_serverTemp).size();
    QMutexLocker lock(&m_placeMutex);
    for (;;) {
        if ((!s.m_asPicked && alreadyStored(s, s.m_serverTemp, true)) || alreadyStored(s, picked, true))
            return false;
        if (std::none_of(m_inPlacing.cbegin(), m_inPlacing.cend(),
                         [&mine](const InPlacing &other) { return mine.mayBeSameAs(other); }))
            break;
        m_placingEnded.wait(&m_placeMutex);
    }
    m_inPlacing << mine;
    return true;
}

// The picked files (off the share) are compared; an upright copy (on the
// share, and renamed as it is placed) is told by its size alone.
bool PhotoStore::InPlacing::mayBeSameAs(const InPlacing &other) const
{
    const auto sized = [](qint64 a, qint64 b) { return a > 0 && a == b; };
    return (sized(pickedSize, other.pickedSize) && ImportFiles::sameContent(picked, other.picked))
           || sized(uprightSize, other.pickedSize) || sized(pickedSize, other.uprightSize)
           || sized(uprightSize, other.uprightSize);
}

// Under m_placeMutex.
void PhotoStore::endTurn(const Staged &s)
{
    m_inPlacing.erase(std::remove_if(m_inPlacing.begin(), m_inPlacing.end(),
                                     [&s](const InPlacing &placing) { return placing.staged == &s; }),
                      m_inPlacing.end());
    m_placingEnded.wakeAll();
}

bool PhotoStore::alreadyStored(Staged &s, const QString &file, bool placedOnly)
{
    if (!m_content || file.isEmpty())
        return false;
    const QString found = placedOnly ? m_content->findAdded(file) : m_content->find(file);
    if (found.isEmpty())
        return false;
    qCDebug(lcServices) << "already in the order:" << s.m_source << "is" << found;
    s.m_result.status = Status::AlreadyStored;
    s.m_result.name = QFileInfo(found).fileName();
    s.m_result.serverPath = found;
    s.m_result.error.clear();
    return true;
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
        NameReservations::release(s.m_reserved);
        s.m_reserved.clear();
    }
    if (s.m_bytes) {
        m_inflightBytes -= s.m_bytes;
        s.m_bytes = 0;
    }
}

void PhotoStore::removeTemps(Staged &s)
{
    for (QString *temp : {&s.m_serverTemp, &s.m_finishedTemp, &s.m_backupTemp})
        dropTemp(*temp);
    for (QString &temp : s.m_thumbTemps)
        dropTemp(temp);
    s.m_thumbTemps.clear();
}

void PhotoStore::releaseTemp(QString &temp)
{
    StoreTemporaries::release(QFileInfo(temp).fileName());
    temp.clear();
}

void PhotoStore::dropTemp(QString &temp)
{
    if (temp.isEmpty())
        return;
    // Removed (if not placed) before it is given free: a sweep never finds
    // it unheld on the disk.
    QFile::remove(temp);
    StoreTemporaries::release(QFileInfo(temp).fileName());
    temp.clear();
}
