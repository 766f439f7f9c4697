/*
 * Asks FileOperation to open a folder and, when that returns false, shows a warning with the
 * normalized path in native separators before returning false itself.
 */
#include "folderopener.h"

#include "appmessagebox.h"
#include "fileoperation.h"
#include "pathutil.h"

#include <QDir>

namespace FolderOpener {

QString failureText(const QString &folder)
{
    return QStringLiteral("无法打开文件夹：\n%1").arg(QDir::toNativeSeparators(PathUtil::normalize(folder)));
}

bool open(QWidget *window, const QString &folder)
{
    if (FileOperation::openFileDir(folder))
        return true;
    AppMessageBox::warning(window, QStringLiteral("警告"), failureText(folder));
    return false;
}

} // namespace FolderOpener
