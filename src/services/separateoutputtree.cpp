/*
 * Composes the paths of the tree as plain strings, without touching the disk. The constructor ends
 * the root with a separator once, and each level below goes through folder(), which closes it with
 * a slash. So one call's result can be the parent passed to the next, from root to dated folder to
 * order folder to destination.
 */
#include "separateoutputtree.h"

#include "pathutil.h"
#include "safepath.h"

const QString SeparateOutputTree::rejected = QStringLiteral("汰片/");
const QString SeparateOutputTree::design = QStringLiteral("设计/");
const QString SeparateOutputTree::workSheetThumbs = QStringLiteral("制作单缩略图/");
const QString SeparateOutputTree::markedCopies = QStringLiteral("marks/");

namespace {

// `parent` must already end with its separator, as none is put between the two: "D:/out/" and "A1"
// give "D:/out/A1/".
QString folder(const QString &parent, const QString &name)
{
    return parent + name + QLatin1Char('/');
}

} // namespace

SeparateOutputTree::SeparateOutputTree(const QString &saveRoot, const QDate &date)
    : m_root(PathUtil::withSeparator(saveRoot))
    , m_date(date)
{
}

QString SeparateOutputTree::dateFolderName(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString SeparateOutputTree::datedFolder() const
{
    return folder(m_root, dateFolderName(m_date));
}

QString SeparateOutputTree::orderFolder(const QString &orderFolderName) const
{
    return folder(datedFolder(), orderFolderName);
}

QString SeparateOutputTree::reportFile(const QStringList &orderLabels) const
{
    // An order with several report records is named once. The numbers come
    // from the back end: a separator in one would make the name a path.
    QStringList orders;
    for (const QString &label : orderLabels)
        orders << SafePath::withoutSeparators(label);
    // Runs after the separators are replaced, so labels that become equal only then also count
    // once: "12/3", "7", "12_3" give "12_3、7".
    orders.removeDuplicates();
    return datedFolder() + orders.join(QStringLiteral("、")) + QStringLiteral("分件结果.txt");
}

QString SeparateOutputTree::n8OrderFolderName(const QString &orderPayForKey, const QString &serviceTimes,
                                              const QString &customerNames)
{
    return orderPayForKey + QStringLiteral("-服务次") + serviceTimes + QLatin1Char(' ') + customerNames;
}

QString SeparateOutputTree::n8ResultFolder(const QString &orderFolder)
{
    return folder(orderFolder, QStringLiteral("选版结果"));
}

QString SeparateOutputTree::n8DesignSyncName(const QString &relative)
{
    // The ending lands on the last level of a nested `relative`: "a/b" names a folder beside
    // "a/b", not one inside it.
    return relative + QStringLiteral("_待N8设计同步用数据");
}

QString SeparateOutputTree::n8DesignSyncFolder(const QString &orderFolder, const QString &relative)
{
    return folder(orderFolder, n8DesignSyncName(relative));
}

QString SeparateOutputTree::destination(const QString &orderFolder, bool otherLevel)
{
    return otherLevel ? folder(orderFolder, QStringLiteral("其它")) : orderFolder;
}

QString SeparateOutputTree::shopFolder(const QString &destination, const QString &name)
{
    return folder(destination, name);
}

QString SeparateOutputTree::sheetFile(const QString &destination, Sheet sheet)
{
    // Indexed by the Sheet value, so the names must stay in the enum's order.
    static const char *const kNames[] = {"条形码.jpg", "明细制作单.html", "明细制作单.pdf", "快递产品信息.pdf"};
    return destination + QLatin1Char('/') + QString::fromUtf8(kNames[sheet]);
}
