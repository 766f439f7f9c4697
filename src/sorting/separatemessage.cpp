#include "separatemessage.h"

#include "separateoutputtree.h"

#include <QDebug>

QString SeparateMessage::reportText(const QList<SeparateMessage> &messages)
{
    qDebug() << "m_messageList.count()" << messages.count();
    QString text;
    for (const SeparateMessage &m : messages) {
        const QString missing = m.missingPhotos.join(QStringLiteral("、"));
        const QString empty = m.emptyProducts.join(QStringLiteral("、"));
        qDebug() << "for_m_messageList" << m.orderLabel << empty << missing;
        if (missing.isEmpty() && empty.isEmpty() && m.failure.isEmpty())
            continue;
        text += QStringLiteral("订单") + m.orderLabel + QStringLiteral(":");
        if (!m.failure.isEmpty())
            text += QStringLiteral("\n分件失败:") + m.failure;
        if (!missing.isEmpty())
            text += QStringLiteral("\n不存在的照片:") + missing;
        if (!empty.isEmpty())
            text += QStringLiteral("\n空产品:") + empty;
        text += QStringLiteral("\n\n");
    }
    qDebug() << "message" << text;
    return text;
}

QString SeparateMessage::reportFileName(const SeparateOutputTree &tree, const QList<SeparateMessage> &messages)
{
    QStringList labels;
    for (const SeparateMessage &m : messages)
        labels << m.orderLabel;
    return tree.reportFile(labels);
}
