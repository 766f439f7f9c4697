/*
 * Copies a shop-switch reply into process-wide globals and answers two questions for the launcher:
 * may photos be deleted, and does the import root exist. deletePermission() looks only at the
 * reply it is given, so it can run before store(). missingImportRootMessage() reads the globals,
 * so it needs store() first.
 */
#include "shopconfiguration.h"

#include "backendreply.h"
#include "fileoperation.h"
#include "globals.h"

#include <QJsonArray>

namespace ShopConfiguration {

void setSortingFolderNames(const QString &shopId)
{
    // An exact text match: "77" gets "01标注" and "02底片", any other id the plain names. Both
    // branches set all three names, so nothing of the previous shop remains.
    if (shopId == QLatin1String("77") || shopId == QLatin1String("162")) {
        g_separateModeName = QStringLiteral("Selmar分件");
        g_marksFolderName = QStringLiteral("01标注");
        g_fineFolderName = QStringLiteral("02底片");
    } else {
        g_separateModeName = QStringLiteral("");
        g_marksFolderName = QStringLiteral("标注");
        g_fineFolderName = QStringLiteral("成品");
    }
}

void store(const QJsonObject &reply)
{
    // Values the back end leaves out must still replace the previous shop's.
    auto value = [&reply](const char *key) { return jsonString(reply, QLatin1String(key)); };
    g_isShowSubproduct = value("isshow_subproduct");
    g_superId = value("SUPERID");
    g_eid = value("EID");
    g_shopId = value("SHOPID");
    // Needs g_shopId from this reply, so it follows that assignment.
    setSortingFolderNames(g_shopId);
    g_n8BigImg = value("n8bigimg");
    g_n8IsDownloadAll = value("n8isdownloadall");
    g_shopName = value("SHOPNAME");
    g_yptbcp = value("yptbcp");
    g_xztp = value("xztp");
    g_sjfjxz = value("sjfjxz");
    // The loop below only appends; without clearing, the previous shop's stores would stay in the
    // lists.
    g_storeNames.clear();
    g_storeIds.clear();
    const QJsonArray stores = reply.value(QStringLiteral("stores")).toArray();
    // Each element adds one name and one id, which keeps the two lists aligned by index.
    for (const QJsonValue &element : stores) {
        const QJsonObject store = element.toObject();
        g_storeNames.append(jsonString(store, QStringLiteral("name")));
        g_storeIds.append(jsonString(store, QStringLiteral("id")));
    }
    g_picPath = value("picpath");
    g_bakPicPath = value("bakpicpath");
    g_homePicPath = value("homepicpath");
}

int deletePermission(const QJsonObject &reply)
{
    const QJsonValue flag = reply.value(QStringLiteral("is_all_del_photo"));
    // Only a JSON number counts: a missing flag, the string "1" or a fraction such as 1.5 gives 0,
    // which the launcher treats as no permission.
    return flag.isDouble() ? flag.toInt() : 0;
}

namespace {
// A drive-letter path ("X:\..."); network paths never qualify.
bool qualifies(const QString &path)
{
    // The size test keeps at(1) inside the string: "D" fails, "D:" passes.
    return path.size() > 1 && path.at(1) == QLatin1Char(':');
}
} // namespace

QString missingImportRootMessage()
{
    struct Root
    {
        const QString &path;
        const char *label;
    };
    // The order decides which root is tested: with "\\srv\a", "D:\bak" and "E:\home", only the
    // root of "D:\bak" is.
    const Root roots[] = {{g_picPath, "导片路径"}, {g_bakPicPath, "备份路径"}, {g_homePicPath, "家居效果路径"}};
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
    // Reached when no path has a drive letter; the empty text lets the import open untested.
    return QString();
}

} // namespace ShopConfiguration
