#include "orderfoldertree.h"

#include "emptyleftovers.h"
#include "fileoperation.h"
#include "pathutil.h"
#include "safepath.h"
#include "serviceslog.h"
#include "storetemporaries.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>

const QString OrderFolderTree::photos = QStringLiteral("照片/");
const QString OrderFolderTree::raw = QStringLiteral("照片/新建文件夹/");
const QString OrderFolderTree::finished = QStringLiteral("成品/");
const QString OrderFolderTree::rejected = QStringLiteral("汰片/");
const QString OrderFolderTree::design = QStringLiteral("设计/");
const QString OrderFolderTree::trialVideos = QStringLiteral("试拍视频/");
const QString OrderFolderTree::fineVideos = QStringLiteral("精修视频/");

namespace {

// The kinds as data: folder, then the 2250-, 1000- and 200-pixel thumbnails.
struct KindRow
{
    const char *store;
    const char *thumb2250;
    const char *thumb1000;
    const char *thumb200;
};
const KindRow kKinds[] = {
    {"照片/", "thumbnail2250/", "thumbnail/", "thumbnail100/"},
    {"成品/", "成品缩略图2250/", "成品缩略图/", "成品缩略图100/"},
    {"设计/", "设计缩略图2250/", "设计缩略图/", "设计缩略图100/"},
    {"试拍视频/", "", "", ""},
    {"精修视频/", "", "", ""},
};

} // namespace

QStringList OrderFolderTree::KindFolders::all() const
{
    QStringList folders{store};
    if (hasThumbnails())
        folders << thumb1000 << thumb200 << thumb2250;
    return folders;
}

OrderFolderTree::KindFolders OrderFolderTree::foldersOf(ImportKind kind)
{
    const KindRow &row = kKinds[ImportKinds::typeId(kind == ImportKind::N8Dir ? ImportKind::FineVideos : kind)];
    return {QString::fromUtf8(row.store), QString::fromUtf8(row.thumb2250), QString::fromUtf8(row.thumb1000),
            QString::fromUtf8(row.thumb200)};
}

QStringList OrderFolderTree::photoNameFilters()
{
    return {QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.jpeg")};
}

OrderFolderTree::Counted OrderFolderTree::countedListing(const QString &folder, const QStringList &nameFilters,
                                                         QDir::Filters shown)
{
    Counted counted;
    // Every entry is listed, the hidden ones too, and those left out unless
    // shown: a store's temporary (hidden off Windows) tells whether an
    // empty file may be a leftover. (QDir::NoFilter, all bits set, adds
    // nothing.)
    const Platform::FolderListing listing = Platform::listFolder(folder);
    counted.look = listing.look;
    if (!listing.isWhole())
        return counted;
    // By name in any letter case, as a listing through QDir sorts them.
    QList<Platform::FolderEntry> listed = listing.entries;
    std::sort(listed.begin(), listed.end(), [](const Platform::FolderEntry &a, const Platform::FolderEntry &b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    const bool mayHoldLeftovers = EmptyLeftovers::mayHold(listing.names());
    const QDir::Filters added = shown == QDir::NoFilter ? QDir::Filters() : shown;
    const bool hiddenShown = added.testFlag(QDir::Hidden);
    const bool filesOnly = added.testFlag(QDir::Files) && !added.testFlag(QDir::Dirs);
    const QDir dir(folder);
    counted.entries.reserve(listed.size());
    for (const Platform::FolderEntry &listedEntry : qAsConst(listed)) {
        const QString &name = listedEntry.name;
        if (StoreTemporaries::isTemporaryName(name) || (!hiddenShown && listedEntry.hidden)
            || (!nameFilters.isEmpty() && !QDir::match(nameFilters, name)))
            continue;
        const QFileInfo entry(dir.filePath(name));
        // Files and folders, as a listing shows them (a link that leads
        // nowhere, a device or a socket is neither); the entry is asked
        // only where the listing did not say.
        using Type = Platform::FolderEntry::Type;
        if (listedEntry.type == Type::Other
            || (listedEntry.type == Type::Unknown && !(entry.isFile() || entry.isDir())))
            continue;
        if (filesOnly && listedEntry.type != Type::File && !(listedEntry.type == Type::Unknown && entry.isFile()))
            continue;
        if (mayHoldLeftovers && EmptyLeftovers::isOne(entry))
            continue;
        counted.entries << entry;
    }
    return counted;
}

QFileInfoList OrderFolderTree::countedEntries(const QString &folder, const QStringList &nameFilters,
                                             QDir::Filters shown)
{
    return countedListing(folder, nameFilters, shown).entries;
}

QString OrderFolderTree::rootOf(const QString &orderFolder)
{
    QString path = QDir::cleanPath(PathUtil::normalize(orderFolder));
    for (int level = 0; level < 3; ++level) {
        const QString above = QFileInfo(path).path();
        if (above == path || above == QLatin1String("."))
            return QString();
        path = above;
    }
    // A drive's or the file system's root holds no shop's tree.
    const bool drive = path.size() <= 3 && path.size() >= 2 && path.at(1) == QLatin1Char(':');
    return path == QLatin1String("/") || drive ? QString() : path;
}

QStringList OrderFolderTree::serverSubFolders()
{
    QStringList folders{photos, raw, finished, rejected, design, trialVideos, fineVideos};
    return folders + hiddenSubFolders();
}

QStringList OrderFolderTree::singleOrderSubFolders()
{
    return QStringList{photos, finished, rejected, design} + hiddenSubFolders();
}

QStringList OrderFolderTree::hiddenSubFolders()
{
    QStringList folders;
    for (ImportKind kind : {ImportKind::Photos, ImportKind::Finished, ImportKind::Design}) {
        const KindFolders f = foldersOf(kind);
        folders << f.thumb1000 << f.thumb200 << f.thumb2250;
    }
    return folders;
}

OrderFolderTree::OrderFolderTree(const QString &serverFolder, const QString &backupFolder)
    : m_server(serverFolder)
    , m_backup(backupFolder)
{
}

namespace {

// A shooting date the tree may take its month and day folders from: a real
// "yyyy-MM-dd" date, optionally followed by a blank and a time.
bool isShootingDate(const QString &shotDate)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?: (\\d{2}:\\d{2}(?::\\d{2})?))?$"));
    const QRegularExpressionMatch m = form.match(shotDate);
    if (!m.hasMatch() || !QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")).isValid())
        return false;
    const QString time = m.captured(2);
    const QString timeForm = time.size() == 5 ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss");
    return time.isEmpty() || QTime::fromString(time, timeForm).isValid();
}

} // namespace

bool OrderFolderTree::isDateFolder(const QString &relative)
{
    static const QRegularExpression month(QStringLiteral("^\\d{4}-\\d{2}$"));
    static const QRegularExpression day(QStringLiteral("^\\d{2}(?: .*)?$"));
    const QStringList levels = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (levels.isEmpty() || levels.size() > 2 || !month.match(levels.first()).hasMatch())
        return false;
    return levels.size() == 1 || day.match(levels.at(1)).hasMatch();
}

QString OrderFolderTree::relativePath(const QString &shotDate, const QString &orderFolderName,
                                      const QString &folderSuffix, QString *refusal)
{
    const auto refuse = [refusal](const QString &why) {
        if (refusal)
            *refusal = why;
        return QString();
    };
    if (!isShootingDate(shotDate))
        return refuse(QStringLiteral("拍摄日期“%1”不是有效日期").arg(shotDate));
    const QString month = shotDate.section(QLatin1Char('-'), 0, 1);
    // A time in the date goes into the day folder's name, its colons as
    // Windows can hold them ("21 10_00_00").
    const QString day = SafePath::folderName(shotDate.section(QLatin1Char('-'), 2, 2));
    const QString orderName = SafePath::cleanName(orderFolderName.trimmed());
    if (orderName.isEmpty())
        return refuse(QStringLiteral("订单文件夹名称不可用：") + SafePath::cleanNameRefusal(orderFolderName));
    // Starting with '-', the suffix never cleans to nothing.
    const QString appendName =
        folderSuffix.isEmpty() ? QString() : SafePath::cleanName((QLatin1Char('-') + folderSuffix).trimmed());
    qCDebug(lcServices) << "path==" << month + QLatin1Char('/') + day << "orderName==" << orderName << "appendName_doc=="
             << appendName;
    return month + QLatin1Char('/') + day + QLatin1Char('/') + orderName + appendName;
}

OrderFolderTree::Failure OrderFolderTree::unusableRoot(const QString &serverRoot, const QString &backupRoot)
{
    if (!SafePath::isUsableRoot(serverRoot.trimmed()))
        return Failure::ServerRoot;
    if (!SafePath::isUsableRoot(backupRoot.trimmed()))
        return Failure::BackupRoot;
    return Failure::None;
}

OrderFolderTree OrderFolderTree::make(const Making &making, Failure *failure)
{
    const auto rootMade = [](const QString &root, bool withParents) {
        const QString local = PathUtil::normalize(root.trimmed());
        return QDir(local).exists() || (withParents ? QDir().mkpath(local) : QDir().mkdir(local));
    };
    OrderFolderTree tree;
    Failure why = unusableRoot(making.serverRoot, making.backupRoot);
    if (why == Failure::None && !rootMade(making.serverRoot, making.serverRootWithParents))
        why = Failure::ServerRoot;
    if (why == Failure::None && !rootMade(making.backupRoot, false))
        why = Failure::BackupRoot;
    if (why == Failure::None && !making.relative.isEmpty()) {
        tree = create(making.serverRoot, making.backupRoot, making.relative, making.subFolders);
        if (tree.isEmpty())
            why = Failure::NotMade;
    }
    if (failure)
        *failure = why;
    return tree;
}

OrderFolderTree OrderFolderTree::create(const QString &serverRoot, const QString &backupRoot,
                                        const QString &relative, const QStringList &subFolders)
{
    if (relative.isEmpty())
        return {};
    const bool made = createServer(serverRoot, relative, subFolders);
    createBackup(backupRoot, relative);
    const OrderFolderTree tree(serverRoot + relative + QLatin1Char('/'), backupRoot + relative + QLatin1Char('/'));
    qCDebug(lcServices) << "orderBackupPathCrt===" << tree.backupFolder();
    if (!made || !QDir(PathUtil::normalize(tree.serverFolder())).exists())
        return {};
    return tree;
}

bool OrderFolderTree::createServer(const QString &serverRoot, const QString &relative, const QStringList &subFolders)
{
    if (relative.isEmpty())
        return false;
    QDir server(PathUtil::normalize(serverRoot));
    server.mkdir(relative.section(QLatin1Char('/'), 0, 0));
    server.mkdir(relative.section(QLatin1Char('/'), 0, 1));
    server.mkdir(relative);
    const QStringList hidden = hiddenSubFolders();
    for (const QString &sub : subFolders) {
        server.mkdir(relative + QLatin1Char('/') + sub);
        if (hidden.contains(sub))
            FileOperation::hideDir(server.filePath(relative + QLatin1Char('/') + sub));
    }
    return server.exists(relative);
}

void OrderFolderTree::createBackup(const QString &backupRoot, const QString &relative)
{
    if (relative.isEmpty())
        return;
    QDir backup(PathUtil::normalize(backupRoot));
    backup.mkdir(relative.section(QLatin1Char('/'), 0, 0));
    backup.mkdir(relative.section(QLatin1Char('/'), 0, 1));
    backup.mkdir(relative);
    backup.mkdir(relative + QLatin1Char('/') + photos);
}

QString OrderFolderTree::serverPath(const QString &sub) const
{
    return PathUtil::normalize(m_server + sub);
}

QString OrderFolderTree::backupPath(const QString &sub) const
{
    return PathUtil::normalize(m_backup + sub);
}
