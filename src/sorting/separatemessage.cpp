#include "separatemessage.h"

#include "pathutil.h"
#include "separateoutputtree.h"
#include "sortinglog.h"

#include <QPair>

QString SeparateMessage::reportText(const QList<SeparateMessage> &messages)
{
    qCDebug(lcSorting) << "m_messageList.count()" << messages.count();
    QString text;
    for (const SeparateMessage &m : messages) {
        const QString missing = m.missingPhotos.join(QStringLiteral("、"));
        const QString empty = m.emptyProducts.join(QStringLiteral("、"));
        qCDebug(lcSorting) << "for_m_messageList" << m.orderLabel << empty << missing;
        if (missing.isEmpty() && empty.isEmpty() && !m.hasFailure() && m.placement.isEmpty())
            continue;
        text += QStringLiteral("订单") + m.orderLabel + QStringLiteral(":");
        if (!m.placement.isEmpty())
            text += QLatin1Char('\n') + m.placement.join(QLatin1Char('\n'));
        if (!m.failure.isEmpty())
            text += QStringLiteral("\n分件失败:") + m.failure;
        if (!missing.isEmpty())
            text += QStringLiteral("\n不存在的照片:") + missing;
        if (!empty.isEmpty())
            text += QStringLiteral("\n空产品:") + empty;
        // Paths are long: one line each.
        if (!m.failedCopies.isEmpty())
            text += QStringLiteral("\n复制失败的照片:\n") + m.failedCopies.join(QLatin1Char('\n'));
        if (!m.unsavedFiles.isEmpty())
            text += QStringLiteral("\n没有写成的文件:\n") + m.unsavedFiles.join(QLatin1Char('\n'));
        text += QStringLiteral("\n\n");
    }
    qCDebug(lcSorting) << "message" << text;
    return text;
}

namespace {

// A folder below `orderFolder` as the report names it: from the order
// folder down, without the separator at its end.
QString below(const QString &orderFolder, const QString &folder)
{
    QString rel = folder.startsWith(orderFolder) ? folder.mid(orderFolder.size()) : folder;
    while (rel.endsWith(QLatin1Char('/')) || rel.endsWith(QLatin1Char('\\')))
        rel.chop(1);
    return rel;
}

// The folder part (ending with "/") and the name of a path.
QPair<QString, QString> split(const QString &path)
{
    const QString p = PathUtil::normalize(path);
    const int slash = qMax(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
    return {p.left(slash + 1), p.mid(slash + 1)};
}

} // namespace

SeparateMessage SeparateMessage::sortedAgain(const QString &label, const QString &orderFolder,
                                            const QList<QPair<QString, QString>> &earlier)
{
    SeparateMessage m;
    m.orderLabel = label;
    m.placement << QStringLiteral("今天已分件到这个分件路径，本次仍分到订单文件夹 %1")
                           .arg(split(below(QString(), orderFolder)).second);
    QStringList beside;
    QStringList again;
    for (const QPair<QString, QString> &folder : earlier) {
        if (folder.first == folder.second)
            again << below(orderFolder, folder.first);
        else
            beside << QStringLiteral("%1（原文件夹：%2）").arg(below(orderFolder, folder.second), below(orderFolder, folder.first));
    }
    if (!beside.isEmpty())
        m.placement << QStringLiteral("已有的产品文件夹保持不变（不覆盖已分好的照片），本次的产品照片放在新的文件夹：")
                    << beside;
    if (!again.isEmpty())
        m.placement << QStringLiteral("以下产品文件夹用已有的，同名的照片另存为新名字：") << again;
    m.placement << QStringLiteral("成品等照片和制作单写在原来的位置，替换了同名的文件。");
    return m;
}

QString SeparateMessage::failedCopy(const QString &source, const QString &target, const QString &reason)
{
    return split(source).second + QStringLiteral(" 未复制到 ") + split(target).first + QStringLiteral("：") + reason;
}

QString SeparateMessage::unsavedFile(const QString &file, const QString &reason)
{
    const auto parts = split(file);
    return parts.second + QStringLiteral(" 未能写入 ") + parts.first + QStringLiteral("：") + reason;
}

QString SeparateMessage::reportFileName(const SeparateOutputTree &tree, const QList<SeparateMessage> &messages)
{
    QStringList labels;
    for (const SeparateMessage &m : messages)
        labels << m.orderLabel;
    return tree.reportFile(labels);
}
