// The copy is made for thousands of layouts and gigabytes on a slow share:
// every file is written under a temporary name beside its target and takes
// its name only when whole, an existing file is never replaced, and a stop
// is looked at before every file and every few megabytes of one, so a
// window that closes mid-export waits for a moment, not for the export.
// An order is reported complete only when every file its export should hold
// is there with the selection's bytes: a file already exported the same day
// counts when its bytes are the same (sizes first, so a changed layout costs
// no reading), and every other one is named.

#include "n8selectionexport.h"

#include "fileoperation.h"
#include "importfiles.h"
#include "n8log.h"
#include "pathutil.h"
#include "platform.h"
#include "safepath.h"
#include "separateoutputtree.h"
#include "sharewatch.h"
#include "shopcontext.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace N8SelectionExport {

namespace {

using Part = OrderExport::Part;
using Refusal = OrderExport::Refusal;

// What a shop that exports the selection's pictures only takes of it.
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

// The export of one order: its checks, its folders and its copies.
class OrderCopy
{
public:
    OrderCopy(const Request &request, const OrderInfo &order, const StopToken &stop, ShareWatch *watch,
              const std::function<void(const Step &)> &step)
        : m_request(request), m_order(order), m_stop(stop), m_watch(watch), m_step(step)
    {
        m_done.orderKey = order.orderPayForKey;
        m_done.serviceTimes = order.serviceTimes;
    }

    // What became of the order; false when a stop ended it first.
    bool run(const SeparateOutputTree &tree);
    const OrderExport &done() const { return m_done; }

private:
    void tell(Step::Kind kind, const QString &file = QString()) const
    {
        if (m_step)
            m_step(Step{kind, m_order.orderPayForKey, m_order.serviceTimes, file});
    }
    // Refused before anything was copied.
    bool refused(Refusal why)
    {
        m_done.refusal = why;
        return true;
    }
    // Copies the content of `source` into `target` (made with its parents):
    // sub-folders alike. Ends early on a stop.
    void copyDirectory(const QString &source, const QString &target);
    // `relative`: the folder's path below the copied one, ending in "/"
    // (empty for that one itself), to name what goes missing.
    void copyFolder(const QString &source, const QString &target, const QString &relative, QSet<QString> &visited);
    // One file of the copy, `name` below the copied folder: copied, or kept
    // when already there with the same bytes, or noted as missing. False
    // only when a stop ended it.
    bool exportFile(const QString &source, const QString &target, const QString &name);
    // True when the copy's entry `name` is no name Windows can open (a
    // device name): it is then missing from the export as `shown`.
    bool refusedName(const QString &name, const QString &shown);
    // The order's finished photo of that name (any letter case), or "".
    QString finishedPhotoNamed(const QString &name);

    const Request &m_request;
    const OrderInfo &m_order;
    const StopToken m_stop;
    ShareWatch *const m_watch;
    const std::function<void(const Step &)> &m_step;
    OrderExport m_done;
    QHash<QString, QString> m_finishedPhotos;   // lower-case name -> path
    bool m_finishedPhotosRead = false;
};

bool OrderCopy::run(const SeparateOutputTree &tree)
{
    const QString &orderPath = m_order.orderPath;
    // Said before the first call on the share, which may wait.
    tell(Step::Kind::Preparing);
    m_done.finishedPhotos = !orderPath.isEmpty() && FileOperation::isDirExist(orderPath + QStringLiteral("成品"));

    // Where N8 left the customer's selection, and whether it is finished.
    const QString selected = m_order.n8SelectedPath;
    if (selected.isEmpty())
        return refused(Refusal::NoSelection);
    // The path is the store's share and the order's N8 folder as the back
    // end names them: with "." or ".." levels it leads out of the share, a
    // relative one into the working folder.
    m_done.pathRefusal = SafePath::rootRefusal(selected);
    if (!m_done.pathRefusal.isEmpty())
        return refused(Refusal::SelectionRefused);
    if (!FileOperation::isDirExist(selected))
        return refused(Refusal::SelectionNotReached);
    const QString resultSource = selected + QStringLiteral("\\选版结果");
    const QString resultFound = PathUtil::findExisting(resultSource);
    if (resultFound.isEmpty() || !QFileInfo(resultFound).isDir()
        || QDir(resultFound).entryList({QStringLiteral("*.ok")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)
                   .isEmpty())
        return refused(Refusal::SelectionUnfinished);

    // The export tree. An empty export folder would put it at the drive root.
    if (tree.isEmpty() || !FileOperation::makeDir(tree.datedFolder()))
        return refused(Refusal::NoDatedFolder);
    const QString orderName = SeparateOutputTree::n8OrderFolderName(m_order.orderPayForKey, m_order.serviceTimes,
                                                                    m_order.customerName);
    const QString orderFolder = tree.orderFolder(orderName);
    // The folder is named from the back end's texts: one plain level or none.
    if (!SafePath::isPlainName(orderName) || !FileOperation::makeDir(orderFolder))
        return refused(Refusal::NoOrderFolder);

    const QString resultFolder = SeparateOutputTree::n8ResultFolder(orderFolder);
    if (FileOperation::makeDir(resultFolder)) {
        tell(Step::Kind::Result);
        copyDirectory(resultSource, resultFolder);
        m_done.result = Part::Copied;
    } else {
        m_done.result = Part::NoFolder;
    }
    if (m_stop.isStopped())
        return false;

    // The shop that takes everything also takes N8's design-sync data.
    if (m_request.designSync) {
        const QString designSync = SeparateOutputTree::n8DesignSyncName(m_order.n8RelativePath);
        const QString source = selected + QLatin1Char('/') + designSync;
        const QString target = SeparateOutputTree::n8DesignSyncFolder(orderFolder, m_order.n8RelativePath);
        if (!FileOperation::isDirExist(source)) {
            m_done.designSync = Part::NoSource;
        } else if (!SafePath::relativeRefusal(designSync).isEmpty() || !FileOperation::makeDir(target)) {
            m_done.designSync = Part::NoFolder;
        } else {
            tell(Step::Kind::DesignSync);
            copyDirectory(source, target);
            m_done.designSync = Part::Copied;
        }
    }
    return !m_stop.isStopped();
}

void OrderCopy::copyDirectory(const QString &source, const QString &target)
{
    QSet<QString> visited;
    copyFolder(source, target, QString(), visited);
}

void OrderCopy::copyFolder(const QString &source, const QString &target, const QString &relative,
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
        m_done.missing.add(N8MissingFiles::Unreadable,
                           relative.isEmpty() ? QFileInfo(from).fileName() + QLatin1Char('/') : relative);
        return;
    }
    // A folder that cannot be made is still walked: its files are named as
    // not copied.
    const QString to = PathUtil::normalize(target);
    const bool made = QDir().mkpath(to);
    if (made)
        visited.insert(QFileInfo(to).canonicalFilePath());

    // System entries are listed for the links that lead nowhere: a layout
    // whose file is gone cannot be read and is not to be passed over.
    const QFileInfoList entries =
            QDir(from).entryInfoList(QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    const QDir targetDir(to);
    for (const QFileInfo &entry : entries) {
        if (m_stop.isStopped())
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
            if (m_request.picturesOnly && isUnusedSelection(name))
                continue;
            if (!refusedName(name, relative + name + QLatin1Char('/')))
                copyFolder(sourcePath, targetPath, relative + name + QLatin1Char('/'), visited);
            continue;
        }
        if (m_request.picturesOnly && !isPictureSuffix(name))
            continue;
        if (refusedName(name, relative + name))
            continue;
        if (!made) {
            m_done.missing.add(N8MissingFiles::NotCopied, relative + name);
            continue;
        }
        QString copyFrom = sourcePath;
        if (m_request.finishedPhotos) {
            // The finished photo of that name, full size, in place of N8's small one.
            const QString finished = finishedPhotoNamed(name);
            if (!finished.isEmpty())
                copyFrom = finished;
        }
        tell(Step::Kind::File, name);
        if (!exportFile(copyFrom, targetPath, relative + name))
            return;
    }
}

bool OrderCopy::exportFile(const QString &source, const QString &target, const QString &name)
{
    // A layout of hundreds of megabytes goes piece by piece: the call
    // waits only while a piece does not go through, and names the side the
    // copy waits on.
    const QString targetFolder = QFileInfo(target).path();
    ShareWatch::Call call(m_watch, targetFolder);
    const StopToken stop = m_stop;
    const Platform::CopySteps steps =
            call.copying(QFileInfo(source).path(), targetFolder, [stop] { return !stop.isStopped(); });
    const bool there = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
    if (!there && Platform::copyFile(source, target, steps))
        return true;
    if (m_stop.isStopped())
        return false;
    steps(Platform::CopySide::Source);
    const bool readable = QFile(source).open(QIODevice::ReadOnly);
    steps(Platform::CopySide::Target);
    if (!readable) {
        m_done.missing.add(N8MissingFiles::Unreadable, name);
    } else if (!QFileInfo::exists(target)) {
        m_done.missing.add(N8MissingFiles::NotCopied, name);
    } else if (ImportFiles::sameContent(source, target, [&steps] { return steps(Platform::CopySide::Both); })) {
        // Exported before, the same bytes: nothing to do.
        return true;
    } else if (m_stop.isStopped()) {
        return false;
    } else {
        // Never replaced: the earlier export stays as it is, and the report says so.
        m_done.missing.add(N8MissingFiles::DiffersFromExport, name);
    }
    qCDebug(lcN8) << "Failed to copy file from" << source << "to" << target;
    return true;
}

bool OrderCopy::refusedName(const QString &name, const QString &shown)
{
    // A layout whose name Windows reads as a device ("NUL.jpg") would be
    // read from and written to that device there: never opened, it is
    // missing from the export.
    const QString refusal = SafePath::nameRefusal(name);
    if (refusal.isEmpty())
        return false;
    m_done.missing.addRefused(refusal, shown);
    return true;
}

QString OrderCopy::finishedPhotoNamed(const QString &name)
{
    // The order's finished photos, read once per order: looking each name up
    // on the share would read the folder again for every file.
    if (!m_finishedPhotosRead) {
        m_finishedPhotosRead = true;
        const QString &orderPath = m_order.orderPath;
        const QString folder = PathUtil::findExisting(orderPath + QStringLiteral("成品"));
        if (!orderPath.isEmpty() && !folder.isEmpty()) {
            const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
            for (const QFileInfo &file : files)
                m_finishedPhotos.insert(file.fileName().toLower(), file.absoluteFilePath());
        }
    }
    return m_finishedPhotos.value(name.toLower());
}

} // namespace

bool OrderExport::whole() const
{
    return missing.isEmpty() && result == Part::Copied && (designSync == Part::NotAsked || designSync == Part::Copied);
}

Request Request::forShop(const QString &folder, const QList<OrderInfo> &orders, const ShopContext &shop)
{
    Request request;
    request.folder = folder;
    request.orders = orders;
    request.picturesOnly = shop.n8IsDownloadAll == QLatin1String("0");
    request.designSync = shop.n8IsDownloadAll == QLatin1String("1");
    request.finishedPhotos = shop.n8BigImg == QLatin1String("1");
    return request;
}

Answer run(const Request &request, const StopToken &stop, ShareWatch *watch,
           const std::function<void(const Step &)> &step)
{
    Answer answer;
    // One date for the whole run, even past midnight.
    const SeparateOutputTree tree(request.folder, QDate::currentDate());
    for (const OrderInfo &order : request.orders) {
        if (stop.isStopped()) {
            answer.stopped = true;
            break;
        }
        if (!order.checked)
            continue;
        // The order's checks, listings and folders are calls on the shares
        // too; each file copied inside moves the call on.
        ShareWatch::Call call(watch, order.orderPath);
        OrderCopy copy(request, order, stop, watch, step);
        if (!copy.run(tree)) {
            answer.stopped = true;
            break;
        }
        answer.orders << copy.done();
    }
    return answer;
}

} // namespace N8SelectionExport
