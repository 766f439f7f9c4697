#include "orderfoldertree.h"

#include "cleanfilename.h"
#include "fileoperation.h"
#include "pathutil.h"

#include <QDebug>
#include <QDir>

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

OrderFolderTree::KindFolders OrderFolderTree::foldersOf(int kind)
{
    const KindRow &row = kKinds[kind >= Photos && kind <= FineVideos ? kind : FineVideos];
    return {QString::fromUtf8(row.store), QString::fromUtf8(row.thumb2250), QString::fromUtf8(row.thumb1000),
            QString::fromUtf8(row.thumb200)};
}

QStringList OrderFolderTree::serverSubFolders()
{
    QStringList folders{photos, raw, finished, rejected, design, trialVideos, fineVideos};
    return folders + hiddenSubFolders();
}

QStringList OrderFolderTree::hiddenSubFolders()
{
    QStringList folders;
    for (int kind : {Photos, Finished, Design}) {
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

QString OrderFolderTree::relativePath(const QString &shotDate, const QString &orderFolderName,
                                      const QString &folderSuffix)
{
    const QString month = shotDate.section(QLatin1Char('-'), 0, 1);
    const QString day = shotDate.section(QLatin1Char('-'), 2, 2);
    if (month.isEmpty())
        return QString();
    const QString orderName = cleanFileName(orderFolderName.trimmed());
    const QString appendName =
        folderSuffix.isEmpty() ? QString() : cleanFileName((QLatin1Char('-') + folderSuffix).trimmed());
    qDebug() << "path==" << month + QLatin1Char('/') + day << "orderName==" << orderName << "appendName_doc=="
             << appendName;
    return month + QLatin1Char('/') + day + QLatin1Char('/') + orderName + appendName;
}

bool OrderFolderTree::isUsableRoot(const QString &root)
{
    const QString local = PathUtil::normalize(root);
    return !local.isEmpty() && QDir::isAbsolutePath(local);
}

OrderFolderTree OrderFolderTree::create(const QString &serverRoot, const QString &backupRoot,
                                        const QString &relative)
{
    if (relative.isEmpty())
        return {};
    const QString month = relative.section(QLatin1Char('/'), 0, 0);
    const QString datePath = relative.section(QLatin1Char('/'), 0, 1);
    QDir server(PathUtil::normalize(serverRoot));
    QDir backup(PathUtil::normalize(backupRoot));
    server.mkdir(month);
    backup.mkdir(month);
    server.mkdir(datePath);
    server.mkdir(relative);
    const QStringList hidden = hiddenSubFolders();
    for (const QString &sub : serverSubFolders()) {
        server.mkdir(relative + QLatin1Char('/') + sub);
        if (hidden.contains(sub))
            FileOperation::hideDir(server.filePath(relative + QLatin1Char('/') + sub));
    }
    backup.mkdir(datePath);
    backup.mkdir(relative);
    backup.mkdir(relative + QLatin1Char('/') + photos);

    const OrderFolderTree tree(serverRoot + relative + QLatin1Char('/'), backupRoot + relative + QLatin1Char('/'));
    qDebug() << "orderBackupPathCrt===" << tree.backupFolder();
    if (!QDir(PathUtil::normalize(tree.serverFolder())).exists())
        return {};
    return tree;
}

QString OrderFolderTree::serverPath(const QString &sub) const
{
    return PathUtil::normalize(m_server + sub);
}

QString OrderFolderTree::backupPath(const QString &sub) const
{
    return PathUtil::normalize(m_backup + sub);
}
