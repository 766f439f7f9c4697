/*
 * Decides whether the import tool may open by testing one drive root on disk. The candidates are
 * tried in the order import, backup, home-effect, and the first one with a drive letter settles
 * the result either way.
 */
#include "shopconfiguration.h"

#include "fileoperation.h"

namespace ShopConfiguration {

namespace {
// A drive-letter path ("X:\..."); network paths never qualify.
bool qualifies(const QString &path)
{
    return path.size() > 1 && path.at(1) == QLatin1Char(':');
}
} // namespace

QString missingImportRootMessage(const ShopContext &shop)
{
    struct Root
    {
        // Refers into `shop`, so an entry must not outlive the argument.
        const QString &path;
        const char *label;
    };
    const Root roots[] = {{shop.picPath, "导片路径"}, {shop.bakPicPath, "备份路径"}, {shop.homePicPath, "家居效果路径"}};
    for (const Root &candidate : roots) {
        if (!qualifies(candidate.path))
            continue;
        // Only the first drive-letter root is tested.
        const QString root = FileOperation::getRootPath(candidate.path);
        if (FileOperation::isDirExist(root))
            return QString();
        return QString::fromUtf8(candidate.label)
               + QStringLiteral(" \"%1\" 中的根目录 \"%2\" 不存在 \n%3")
                     .arg(candidate.path, root, QStringLiteral("(请到店铺后台重新设置)"));
    }
    // No candidate has a drive letter, for example when all are network paths or empty, so nothing
    // was tested.
    return QString();
}

} // namespace ShopConfiguration
