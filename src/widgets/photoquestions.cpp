/*
 * Builds the text of two yes/no questions from a list of photo names, shortened by one shared
 * helper, and returns true for a Yes answer alone.
 */
#include "photoquestions.h"

#include "appmessagebox.h"

namespace PhotoQuestions {

QString nameList(const QStringList &names)
{
    QStringList shown = names.mid(0, kShownNames);
    // Ten names give ten lines and no count; twelve give the first ten and then 等12张, eleven lines
    // in all.
    if (names.size() > kShownNames)
        shown << QStringLiteral("等%1张").arg(names.size());
    return shown.join(QLatin1Char('\n'));
}

bool confirmDeletion(QWidget *parent, const QStringList &names)
{
    // The names are filled in last, so a percent sign and digit in a file name are not taken for a
    // placeholder.
    const QString text = QStringLiteral("确定要删除选中的%1张照片吗？\n\n%2\n\n照片和缩略图将从订单文件夹中删除，删除后无法恢复。")
                             .arg(names.size())
                             .arg(nameList(names));
    return AppMessageBox::question(parent, QStringLiteral("删除照片"), text, QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::No)
           == QMessageBox::Yes;
}

bool confirmReplacing(QWidget *parent, const QStringList &names)
{
    const QString text = QStringLiteral("订单中已有%1张同名的不同照片：\n\n%2\n\n是否用新选择的照片替换它们？\n"
                                        "选择“是”替换原来的照片；选择“否”保留原来的照片，只导入其他照片。")
                             .arg(names.size())
                             .arg(nameList(names));
    return AppMessageBox::question(parent, QStringLiteral("替换照片"), text, QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::No)
           == QMessageBox::Yes;
}

} // namespace PhotoQuestions
