#include "orderfolderhold.h"

#include "sortinglog.h"

#include <QDir>

OrderFolderHold::OrderFolderHold(std::shared_ptr<OrderFolderClaim> claim, EndRunner runEnd)
    : m_claim(std::move(claim)), m_runEnd(std::move(runEnd))
{
}

OrderFolderHold::~OrderFolderHold()
{
    if (m_made.isEmpty())
        return;
    // No other run takes the folder before the removal is done.
    auto removal = [claim = m_claim, made = m_made] {
        for (auto folder = made.crbegin(); folder != made.crend(); ++folder) {
            // Removes an empty folder only: one that holds anything stays.
            if (QDir().rmdir(*folder))
                qCDebug(lcSorting) << "empty product folder of a stopped order removed:" << *folder;
        }
    };
    if (m_runEnd)
        m_runEnd(std::move(removal));
    else
        removal();
}
