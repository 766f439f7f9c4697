#ifndef ORDERFOLDERCLAIMS_H
#define ORDERFOLDERCLAIMS_H

#include <QString>

// The output order folders that sorting runs of this program are writing
// now. Each sorting window runs on its own, and two of them sorting one
// order into one save folder the same day would share its folder: one run's
// finished-photo copies replace the files the other's product copies read,
// and photos go missing from its product folders. So a run claims the order
// folder before it writes into it and holds it until the order is done; a
// run that finds the folder claimed leaves that order alone.
//
// Folders are compared as the shares see them: either separator, letter case
// ignored, links and "." or ".." levels resolved as far as the folder exists.
// Thread-safe; the claims are the process's own (another computer's runs are
// not seen).
class OrderFolderClaim
{
public:
    OrderFolderClaim() = default;
    ~OrderFolderClaim();
    OrderFolderClaim(OrderFolderClaim &&other) noexcept;
    OrderFolderClaim &operator=(OrderFolderClaim &&other) noexcept;
    OrderFolderClaim(const OrderFolderClaim &) = delete;
    OrderFolderClaim &operator=(const OrderFolderClaim &) = delete;

    // Claims `folder` for the caller; a claim that is not held when another
    // claim holds the folder already (or the path is empty).
    static OrderFolderClaim take(const QString &folder);
    // Whether some claim holds `folder` now.
    static bool isClaimed(const QString &folder);

    bool isHeld() const { return !m_key.isEmpty(); }
    // Gives the folder free; nothing when not held.
    void release();

private:
    static QString keyOf(const QString &folder);

    QString m_key;
};

#endif // ORDERFOLDERCLAIMS_H
