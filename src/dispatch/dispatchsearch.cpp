/*
 * Holds the rules of the search row for two windows: which order search each criteria entry stands
 * for, whether a value may be searched, and which action Return starts. An entry is known by its
 * position alone, so the criteria list and the combo box must have the same order. keyPress() just
 * routes to the window's actions; criteriaSearch() is the check that gives back the type to search
 * with.
 */
#include "dispatchsearch.h"

#include "dispatchfields.h"
#include "ordersearchpanel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

// Position 5 is PutUpDate here but Name in the send-out list, so an index means nothing without
// its own list.
const DispatchSearch::Criteria &DispatchSearch::putUpCriteria()
{
    static const Criteria criteria{OrderSearchType::OrderNumber, OrderSearchType::ShootDate,
                                   OrderSearchType::SelectDate,  OrderSearchType::BookDate,
                                   OrderSearchType::ShipDate,    OrderSearchType::PutUpDate,
                                   OrderSearchType::Name,        OrderSearchType::Phone};
    return criteria;
}

const DispatchSearch::Criteria &DispatchSearch::sendOutCriteria()
{
    static const Criteria criteria{OrderSearchType::OrderNumber, OrderSearchType::ShootDate,
                                   OrderSearchType::SelectDate,  OrderSearchType::BookDate,
                                   OrderSearchType::ShipDate,    OrderSearchType::Name,
                                   OrderSearchType::Phone};
    return criteria;
}

// The field and panel pointers are stored, not owned, and are used at every later call, so they
// have to outlive this object.
DispatchSearch::DispatchSearch(Criteria criteria, const Fields &fields, Actions actions,
                               const OrderSearchPanel *panel)
    : m_criteria(std::move(criteria)), m_fields(fields), m_actions(std::move(actions)), m_panel(panel)
{
}

// Out-of-range positions, such as the -1 of a combo box with no entry chosen, count as no date.
bool DispatchSearch::isDateEntry(int index) const
{
    return index >= 0 && index < m_criteria.size() && !OrderSearch::isTextSearch(m_criteria.at(index));
}

std::optional<OrderSearchType> DispatchSearch::criteriaSearch(const QString &value) const
{
    const int index = m_fields.criteria->currentIndex();
    if (index < 0 || index >= m_criteria.size())
        return std::nullopt;
    const OrderSearchType type = m_criteria.at(index);
    // A date is picked and not typed, so its warning is chosen here rather than by the keyword
    // rule.
    const QString warning =
            isDateEntry(index) ? QStringLiteral("请选择日期") : OrderSearch::emptyKeywordWarning(type);
    if (!m_panel->hasKeyword(value, warning))
        return std::nullopt;
    return type;
}

void DispatchSearch::keyPress(const QKeyEvent *event, const QWidget *focus) const
{
    if (event->key() != Qt::Key_Return)
        return;
    if (focus == m_fields.scan) {
        const QString scanned = DispatchFields::takeScan(m_fields.scan);
        if (!scanned.isEmpty())
            m_actions.scanned(scanned);
    } else if (focus == m_fields.orderNumber) {
        m_actions.orderNumberSearch();
    } else if (focus == m_fields.criteriaValue) {
        m_actions.criteriaSearch();
    }
}
