#ifndef ORDERFOLDERHOLD_H
#define ORDERFOLDERHOLD_H

#include "orderfolderclaims.h"

#include <QStringList>

#include <functional>
#include <memory>

// The output order folder as a sorting order holds it: the folder's claim,
// and the product folders the order's plan made. The run and every job of
// the order that writes into the folder hold it (shared), so it ends with
// the last of them: once no copy or write of the order goes on any more.
//
// An order that stops before its end (the run stopped for a failure, its
// window closed) leaves no product folder that looks sorted: when the hold
// ends, the product folders its plan made are removed, each only while it
// is empty, deepest first; a folder that holds a photo, and one that was
// there before the plan, stay. An order that went to its end keeps them
// (keepFolders()). The removal is a call on the share: the hold hands it to
// its run (EndRunner), which runs it off the window's thread as part of the
// run's work; the removal holds the claim until it is done.
class OrderFolderHold
{
public:
    // Takes the removal of the empty product folders when the hold ends, on
    // the thread of its last holder, and runs it where no window waits.
    using EndRunner = std::function<void(std::function<void()> removal)>;

    // Without `runEnd`, the removal runs on the last holder's thread.
    explicit OrderFolderHold(std::shared_ptr<OrderFolderClaim> claim, EndRunner runEnd = {});
    ~OrderFolderHold();
    OrderFolderHold(const OrderFolderHold &) = delete;
    OrderFolderHold &operator=(const OrderFolderHold &) = delete;

    // The product folders the plan made, a parent before its sub-folders.
    void setMadeFolders(QStringList made) { m_made = std::move(made); }
    // The order has gone to its end: its folders stay as they are.
    void keepFolders() { m_made.clear(); }
    // Its end removes the product folders made that are still empty.
    bool clearsFolders() const { return !m_made.isEmpty(); }

private:
    std::shared_ptr<OrderFolderClaim> m_claim;
    EndRunner m_runEnd;
    QStringList m_made;
};

#endif // ORDERFOLDERHOLD_H
