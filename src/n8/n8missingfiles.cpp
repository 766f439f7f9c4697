/*
 * Collects the names of files an export lacks and words them as one line. Names with a fixed
 * reason go into an array indexed by that reason, names with a refusal text into groups made as
 * new texts turn up. One count covers both stores, so each add raises it and a clear resets all
 * three.
 */
#include "n8missingfiles.h"

#include <algorithm>

namespace {

// How many names of one reason the report line spells out.
constexpr int kNamed = 3;

QString reasonText(int reason)
{
    switch (reason) {
    case N8MissingFiles::Unreadable:
        return QStringLiteral("读取失败");
    case N8MissingFiles::NotCopied:
        return QStringLiteral("拷贝失败");
    default:
        return QStringLiteral("与已导出文件不同");
    }
}

} // namespace

void N8MissingFiles::add(Reason reason, const QString &name)
{
    // The reason is the array index, so the enumerators must stay within 0 to kReasons - 1.
    m_names[reason] << name;
    ++m_count;
}

void N8MissingFiles::addRefused(const QString &refusal, const QString &name)
{
    auto group = std::find_if(m_refused.begin(), m_refused.end(),
                              [&refusal](const QPair<QString, QStringList> &g) { return g.first == refusal; });
    // insert() returns the new group's position, which keeps `group` valid for the append below.
    if (group == m_refused.end())
        group = m_refused.insert(m_refused.end(), {refusal, {}});
    group->second << name;
    ++m_count;
}

void N8MissingFiles::clear()
{
    for (QStringList &names : m_names)
        names.clear();
    m_refused.clear();
    m_count = 0;
}

QStringList N8MissingFiles::names(Reason reason) const
{
    return m_names[reason];
}

QString N8MissingFiles::text() const
{
    QStringList parts;
    const auto addPart = [&parts](const QString &why, const QStringList &names) {
        if (names.isEmpty())
            return;
        QString part = why + QStringLiteral("：") + names.mid(0, kNamed).join(QStringLiteral("、"));
        // The number is the reason's total: five names give three spelled out, then "…等5个".
        if (names.size() > kNamed)
            part += QStringLiteral("…等%1个").arg(names.size());
        parts << part;
    };
    for (int reason = 0; reason < kReasons; ++reason)
        addPart(reasonText(reason), m_names[reason]);
    for (const auto &group : m_refused)
        addPart(group.first, group.second);
    // arg() fills the count before the names are appended, so a "%1" in a file name stays as it
    // is.
    return QStringLiteral("%1个文件未导出（").arg(m_count) + parts.join(QStringLiteral("；")) + QStringLiteral("）");
}
