#include "orderfolderhold.h"

#include "leftoverwork.h"
#include "sortinglog.h"

#include <QDir>

OrderFolderHold::OrderFolderHold(std::shared_ptr<OrderFolderClaim> claim)
    : m_claim(std::move(claim))
{
}

OrderFolderHold::~OrderFolderHold()
{
    if (m_made.isEmpty())
        return;
    // The last holder may be the window's thread (the run itself); the
    // share is asked elsewhere. No other run takes the folder meanwhile.
    LeftoverWork::release([claim = m_claim, made = m_made] {
        for (auto folder = made.crbegin(); folder != made.crend(); ++folder) {
            // Removes an empty folder only: one that holds anything stays.
            if (QDir().rmdir(*folder))
                qCDebug(lcSorting) << "empty product folder of a stopped order removed:" << *folder;
        }
    });
}
