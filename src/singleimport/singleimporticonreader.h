#ifndef SINGLEIMPORTICONREADER_H
#define SINGLEIMPORTICONREADER_H

#include "windowrelay.h"

#include <QPixmap>
#include <QRunnable>
#include <QString>

// What the single-order import window learns of the icons it has read, on
// its thread.
class SingleImportIconReceiver
{
public:
    virtual ~SingleImportIconReceiver() = default;
    // The square icon of row `index`; null when the picture cannot be read.
    virtual void iconRead(int index, QPixmap icon) = 0;
};

// Reads one picture of an order folder as a square icon, on the window's
// pool, and reports it through the relay of the window it was started for
// (none once that relay is cut: a worker not started by then reads
// nothing). The pool deletes the worker after run().
class SingleImportIconReader : public QRunnable
{
public:
    // The picture at `path` for row `index`, `size` pixels square.
    SingleImportIconReader(QString path, int index, int size, RelayTo<SingleImportIconReceiver> window);

    // A smaller picture of the same photo, read instead when it can be.
    void setSmallPath(QString path) { m_smallPath = std::move(path); }

    void run() override;

private:
    const QString m_path;
    const int m_index;
    const int m_size;
    const RelayTo<SingleImportIconReceiver> m_window;
    QString m_smallPath;
};

#endif // SINGLEIMPORTICONREADER_H
