// The export task of the N8 worker: for each ticked order, the selection
// result N8 left on its server ("[已选]<order>\选版结果", finished once a
// ".ok" marker lies in it) is copied into <export folder>/<date>/<order>/,
// with a status text per step and file and one HTML report line per outcome.
//
// The copy is made for thousands of layouts and gigabytes on a slow share:
// every file is written under a temporary name beside its target and takes
// its name only when whole, an existing file is never replaced, and a stop
// request is looked at before every file and every few megabytes of one, so
// a window that closes mid-export waits for a moment, not for the export.
// An order is reported complete only when every file its export should hold
// is there with the selection's bytes: a file already exported the same day
// counts when its bytes are the same (sizes first, so a changed layout costs
// no reading), and every other one is named in a red line.

#include "n8thread.h"

#include "fileoperation.h"
#include "globals.h"
#include "importfiles.h"
#include "n8log.h"
#include "pathutil.h"
#include "platform.h"
#include "safepath.h"
#include "separateoutputtree.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// The openings of the report's lines; each line goes on with the order
// number, " 服务次", the service count and an ending that starts "</font>".
// The report is rich text: the order's texts and file names in it are
// escaped.
const QString kRed = QStringLiteral("<br><font color=\"#ff0000\">");
const QString kGreen = QStringLiteral("<br><font color=\"#669900\">");
const QString kPlain = QStringLiteral("<br>");

// What a shop that exports the selection's pictures only ("n8isdownloadall"
// "0") takes of it.
bool isPictureSuffix(const QString &fileName)
{
    static const QSet<QString> kept{QStringLiteral("htm"),  QStringLiteral("html"), QStringLiteral("jpg"),
                                    QStringLiteral("png"),  QStringLiteral("jpeg"), QStringLiteral("gif"),
                                    QStringLiteral("bmp"),  QStringLiteral("tiff"), QStringLiteral("psd"),
                                    QStringLiteral("webp"), QStringLiteral("svg"),  QStringLiteral("eps"),
                                    QStringLiteral("ai"),   QStringLiteral("wmf")};
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && kept.contains(fileName.mid(dot + 1).toLower());
}

bool isUnusedSelection(const QString &folderName)
{
    return folderName == QStringLiteral("未入册版面") || folderName == QStringLiteral("未入册照片");
}

} // namespace

void N8thread::exportSelectedOrders()
{
    QString report = QStringLiteral("所选订单N8选版导出结果");
    // One date for the whole run, even past midnight.
    const SeparateOutputTree tree(exportDir, QDate::currentDate());
    for (const OrderInfo &order : qAsConst(orders)) {
        if (stopFlag.isStopped())
            return;
        if (!order.checked)
            continue;
        // The order's checks, listings and folders are calls on the shares
        // too; each file copied inside moves the call on.
        ShareWatch::Call call(watch, order.orderPath);
        exportOrder(order, tree, report);
    }
    // A stopped export has an owner that is going away and wants no answer.
    if (stopFlag.isStopped())
        return;
    sendExportResult(QJsonObject{{QStringLiteral("type"), QStringLiteral("all_finish")},
                                 {QStringLiteral("message"), report}});
}

void N8thread::exportOrder(const OrderInfo &order, const SeparateOutputTree &tree, QString &report)
{
    const QString &K = order.orderPayForKey;
    const QString &S = order.serviceTimes;
    const QString label = K + QStringLiteral(" 服务次") + S;
    const auto line = [&report, &label](const QString &opening, const QString &ending) {
        report += opening + label.toHtmlEscaped() + ending;
    };
    orderKey = K;
    serviceTimes = S;
    orderPath = order.orderPath;
    finishedPhotos.clear();
    finishedPhotosRead = false;
    copyOk = true;
    missingFiles.clear();

    // Said before the first call on the share, which may wait.
    sendUpdateMsg(QStringLiteral("开始准备") + label + QStringLiteral("的检查并创建路径，请稍后..."));
    hasFinishedPhotos = !orderPath.isEmpty() && FileOperation::isDirExist(orderPath + QStringLiteral("成品"));
    if (!hasFinishedPhotos)
        line(kRed, QStringLiteral("</font> 没有导入成品照片，所以产品文件夹里是N8的小图！"));

    // Where N8 left the customer's selection, and whether it is finished.
    const QString selected = order.n8SelectedPath;
    if (selected.isEmpty()) {
        line(kRed, QStringLiteral("</font> 没有N8选版完成路径"));
        return;
    }
    // The path is the store's share and the order's N8 folder as the back
    // end names them: with "." or ".." levels it leads out of the share, a
    // relative one into the working folder.
    const QString refusal = SafePath::rootRefusal(selected);
    if (!refusal.isEmpty()) {
        line(kRed, QStringLiteral("</font> N8选版路径不可用：") + refusal.toHtmlEscaped());
        return;
    }
    if (!FileOperation::isDirExist(selected)) {
        line(kRed, QStringLiteral("</font> N8选版未完成或与本机不在同一局域网"));
        return;
    }
    const QString resultSource = selected + QStringLiteral("\\选版结果");
    const QString resultFound = PathUtil::findExisting(resultSource);
    if (resultFound.isEmpty() || !QFileInfo(resultFound).isDir()
        || QDir(resultFound).entryList({QStringLiteral("*.ok")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)
                   .isEmpty()) {
        line(kPlain, QStringLiteral("</font> N8选版未完成"));
        return;
    }

    // The export tree. An empty export folder would put it at the drive root.
    if (tree.isEmpty() || !FileOperation::makeDir(tree.datedFolder())) {
        line(kPlain, QStringLiteral("</font> 创建导出日期目录失败，请检查权限"));
        return;
    }
    const QString orderName = SeparateOutputTree::n8OrderFolderName(K, S, order.customerName);
    const QString orderFolder = tree.orderFolder(orderName);
    // The folder is named from the back end's texts: one plain level or none.
    if (!SafePath::isPlainName(orderName) || !FileOperation::makeDir(orderFolder)) {
        line(kPlain, QStringLiteral("</font> 创建导出根目录失败，请检查权限"));
        return;
    }

    const QString resultFolder = SeparateOutputTree::n8ResultFolder(orderFolder);
    bool resultCopied = false;
    if (FileOperation::makeDir(resultFolder)) {
        sendUpdateMsg(QStringLiteral("开始导出") + label + QStringLiteral("的N8选版结果, 可能比较耗时，请稍后..."));
        copyDirectory(resultSource, resultFolder);
        resultCopied = true;
    } else {
        line(kPlain, QStringLiteral("</font> 创建选版结果导出目录失败，请检查权限"));
    }
    if (stopFlag.isStopped())
        return;

    // The shop that takes everything also takes N8's design-sync data.
    const bool withDesignSync = n8IsDownloadAll == QLatin1String("1");
    bool designSyncCopied = false;
    if (withDesignSync) {
        const QString designSync = SeparateOutputTree::n8DesignSyncName(order.n8RelativePath);
        const QString source = selected + QLatin1Char('/') + designSync;
        const QString target = SeparateOutputTree::n8DesignSyncFolder(orderFolder, order.n8RelativePath);
        if (!FileOperation::isDirExist(source)) {
            line(kPlain, QStringLiteral("</font> N8路径下没有 待N8设计同步用数据 文件夹"));
        } else if (!SafePath::relativeRefusal(designSync).isEmpty() || !FileOperation::makeDir(target)) {
            line(kPlain, QStringLiteral("</font> 创建 待N8设计同步用数据 导出目录失败，请检查权限"));
        } else {
            sendUpdateMsg(QStringLiteral("开始导出") + label
                          + QStringLiteral("的 待N8设计同步用数据, 可能比较耗时，请稍后..."));
            copyDirectory(source, target);
            designSyncCopied = true;
        }
    }
    if (stopFlag.isStopped())
        return;

    if (withDesignSync && !resultCopied && !designSyncCopied)
        return;
    if (!copyOk)
        line(kRed, QStringLiteral("</font> N8导出未完成：") + missingFiles.text().toHtmlEscaped());
    const bool whole = copyOk && resultCopied && (!withDesignSync || designSyncCopied);
    line(kGreen, whole ? QStringLiteral("</font>  N8导出完成") : QStringLiteral("</font>  N8部分导出完成"));
}

void N8thread::copyDirectory(const QString &source, const QString &target)
{
    QSet<QString> visited;
    copyFolder(source, target, QString(), visited);
}

void N8thread::copyFolder(const QString &source, const QString &target, const QString &relative,
                          QSet<QString> &visited)
{
    const QString from = PathUtil::findExisting(source);
    if (from.isEmpty())
        return;
    // A folder met again (a link back up the tree, or the copy itself when
    // the export folder lies inside the selection) is not copied again: the
    // copy always ends.
    const QString fromCanonical = QFileInfo(from).canonicalFilePath();
    if (visited.contains(fromCanonical))
        return;
    visited.insert(fromCanonical);
    if (!QDir(from).isReadable()) {
        missFile(N8MissingFiles::Unreadable,
                 relative.isEmpty() ? QFileInfo(from).fileName() + QLatin1Char('/') : relative);
        return;
    }
    // A folder that cannot be made is still walked: its files are named as
    // not copied.
    const QString to = PathUtil::normalize(target);
    const bool made = QDir().mkpath(to);
    if (made)
        visited.insert(QFileInfo(to).canonicalFilePath());

    // The export's shop settings.
    const bool picturesOnly = n8IsDownloadAll == QLatin1String("0");
    const bool bigImages = n8BigImg == QLatin1String("1");
    // System entries are listed for the links that lead nowhere: a layout
    // whose file is gone cannot be read and is not to be passed over.
    const QFileInfoList entries =
            QDir(from).entryInfoList(QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    const QDir targetDir(to);
    for (const QFileInfo &entry : entries) {
        if (stopFlag.isStopped())
            return;
        const QString name = entry.fileName();
        const QString sourcePath = entry.absoluteFilePath();
        const QString targetPath = targetDir.absoluteFilePath(name);
        const bool brokenLink = entry.isSymLink() && !entry.exists();
        if (!entry.isDir() && !entry.isFile() && !brokenLink)
            continue;   // pipes, sockets, devices
        qCDebug(lcN8) << "准备拷贝的文件夹:" << sourcePath;
        qCDebug(lcN8) << "拷贝到：" << targetPath;
        if (entry.isDir()) {
            if (picturesOnly && isUnusedSelection(name))
                continue;
            if (!refusedName(name, relative + name + QLatin1Char('/')))
                copyFolder(sourcePath, targetPath, relative + name + QLatin1Char('/'), visited);
            continue;
        }
        if (picturesOnly && !isPictureSuffix(name))
            continue;
        if (refusedName(name, relative + name))
            continue;
        if (!made) {
            missFile(N8MissingFiles::NotCopied, relative + name);
            continue;
        }
        QString copyFrom = sourcePath;
        if (bigImages) {
            // The finished photo of that name, full size, in place of N8's small one.
            const QString finished = finishedPhotoNamed(name);
            if (!finished.isEmpty())
                copyFrom = finished;
        }
        sendUpdateMsg(QStringLiteral("正在拷贝") + name + QStringLiteral(", 请稍后..."));
        if (!exportFile(copyFrom, targetPath, relative + name))
            return;
    }
}

bool N8thread::exportFile(const QString &source, const QString &target, const QString &name)
{
    // A layout of hundreds of megabytes goes piece by piece: the call
    // waits only while a piece does not go through, and names the side the
    // copy waits on.
    const QString targetFolder = QFileInfo(target).path();
    ShareWatch::Call call(watch, targetFolder);
    const Platform::CopySteps steps =
            call.copying(QFileInfo(source).path(), targetFolder, [this] { return !stopFlag.isStopped(); });
    const bool there = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
    if (!there && Platform::copyFile(source, target, steps))
        return true;
    if (stopFlag.isStopped())
        return false;
    steps(Platform::CopySide::Source);
    const bool readable = QFile(source).open(QIODevice::ReadOnly);
    steps(Platform::CopySide::Target);
    if (!readable) {
        missFile(N8MissingFiles::Unreadable, name);
    } else if (!QFileInfo::exists(target)) {
        missFile(N8MissingFiles::NotCopied, name);
    } else if (ImportFiles::sameContent(source, target, [&steps] { return steps(Platform::CopySide::Both); })) {
        // Exported before, the same bytes: nothing to do.
        return true;
    } else if (stopFlag.isStopped()) {
        return false;
    } else {
        // Never replaced: the earlier export stays as it is, and the report says so.
        missFile(N8MissingFiles::DiffersFromExport, name);
    }
    qCDebug(lcN8) << "Failed to copy file from" << source << "to" << target;
    return true;
}

bool N8thread::refusedName(const QString &name, const QString &shown)
{
    // A layout whose name Windows reads as a device ("NUL.jpg") would be
    // read from and written to that device there: never opened, it is
    // missing from the export.
    const QString refusal = SafePath::nameRefusal(name);
    if (refusal.isEmpty())
        return false;
    copyOk = false;
    missingFiles.addRefused(refusal, shown);
    return true;
}

void N8thread::missFile(N8MissingFiles::Reason why, const QString &name)
{
    copyOk = false;
    missingFiles.add(why, name);
}

QString N8thread::finishedPhotoNamed(const QString &name)
{
    // The order's finished photos, read once per order: looking each name up
    // on the share would read the folder again for every file.
    if (!finishedPhotosRead) {
        finishedPhotosRead = true;
        const QString folder = PathUtil::findExisting(orderPath + QStringLiteral("成品"));
        if (!orderPath.isEmpty() && !folder.isEmpty()) {
            const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
            for (const QFileInfo &file : files)
                finishedPhotos.insert(file.fileName().toLower(), file.absoluteFilePath());
        }
    }
    return finishedPhotos.value(name.toLower());
}
