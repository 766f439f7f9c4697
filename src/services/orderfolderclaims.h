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
// A claim names who took it (a run's number), so that a run that finds the
// folder claimed can say whose run holds it.
//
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

    // Claims `folder` for `holder` (0: nobody in particular); a claim that is
    // not held when another claim holds the folder already (or the path is
    // empty).
    static OrderFolderClaim take(const QString &folder, quint64 holder = 0);
    // Whether some claim holds `folder` now.
    static bool isClaimed(const QString &folder);

    bool isHeld() const { return !m_key.isEmpty(); }
    // Held: who took it. Not held: who holds the folder (0 when none does,
    // or nobody in particular).
    quint64 holder() const { return m_holder; }
    // Gives the folder free; nothing when not held.
    void release();

private:
    static QString keyOf(const QString &folder);

    QString m_key;
    quint64 m_holder = 0;
};

#endif // ORDERFOLDERCLAIMS_H
