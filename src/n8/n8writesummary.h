#ifndef N8WRITESUMMARY_H
#define N8WRITESUMMARY_H

#include <QJsonArray>
#include <QString>
#include <QStringList>

// What a write of the staff or product list did to each store, read back from
// the error text the worker ends the run with: a store that text names (one
// line each, in store order) was not written, every other store was.
class N8WriteSummary
{
public:
    N8WriteSummary(const QJsonArray &stores, const QString &errors);

    // Store names, in store order.
    QStringList written() const { return m_written; }
    QStringList failed() const { return m_failed; }

    // The status line at the end of the run: the stores written, or, when
    // none was, the stores that failed. `kind` 0 is staff, 1 products.
    QString statusText(int kind) const;

private:
    QStringList m_written;
    QStringList m_failed;
};

#endif // N8WRITESUMMARY_H
