#ifndef ICONBATCH_H
#define ICONBATCH_H

#include "singleimporticonreader.h"
#include "windowrelay.h"

#include <QObject>
#include <QPixmap>

#include <functional>

// The receiver of one listing's icon workers, which report through its relay.
// A new listing retires the batch before: its workers skip what they have
// not done yet, and icons they still send are dropped instead of landing on
// the new list's rows.
class IconBatch : public QObject, public SingleImportIconReceiver
{
    Q_OBJECT
public:
    using Apply = std::function<void(int, const QPixmap &)>;
    IconBatch(Apply apply, QObject *parent) : QObject(parent), m_apply(std::move(apply)) {}

    void retire() { WindowRelay::of(this)->cut(); }

    void iconRead(int index, QPixmap icon) override { m_apply(index, icon); }

private:
    Apply m_apply;
};

#endif // ICONBATCH_H
