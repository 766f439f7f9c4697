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
        if (missing.isEmpty() && empty.isEmpty() && !m.hasFailure())
            continue;
        text += QStringLiteral("订单") + m.orderLabel + QStringLiteral(":");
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

// The folder part (ending with "/") and the name of a path.
QPair<QString, QString> split(const QString &path)
{
    const QString p = PathUtil::normalize(path);
    const int slash = qMax(p.lastIndexOf(QLatin1Char('/')), p.lastIndexOf(QLatin1Char('\\')));
    return {p.left(slash + 1), p.mid(slash + 1)};
}

} // namespace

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
