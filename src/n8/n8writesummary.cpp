#include "n8writesummary.h"

#include "n8share.h"

#include <QJsonObject>
#include <QList>

#include <algorithm>

N8WriteSummary::N8WriteSummary(const QJsonArray &stores, const QString &errors)
{
    QList<N8Share> shares;
    for (const QJsonValue &value : stores)
        shares << N8Share(value.toObject());
    // One line per failed store, in store order; a line that names no store
    // carries on the one before (a reason that holds a line feed).
    QStringList lines;
    for (const QString &line : errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (std::any_of(shares.cbegin(), shares.cend(), [&line](const N8Share &s) { return s.isFailureLine(line); }))
            lines << line;
    }
    int next = 0;
    for (const N8Share &share : qAsConst(shares)) {
        if (next < lines.size() && share.isFailureLine(lines.at(next))) {
            m_failed << share.name();
            ++next;
        } else {
            m_written << share.name();
        }
    }
}

QString N8WriteSummary::statusText(int kind) const
{
    const QString what = QStringLiteral(" 门店的") + (kind == 0 ? QStringLiteral("员工") : QStringLiteral("产品"));
    if (!m_written.isEmpty())
        return m_written.join(QLatin1Char(',')) + what + QStringLiteral("数据导入N8成功！");
    return m_failed.join(QLatin1Char(',')) + what + QStringLiteral("数据导入N8失败！");
}
