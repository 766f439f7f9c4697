#ifndef IMPORTSEARCHWINDOWS_H
#define IMPORTSEARCHWINDOWS_H

#include "importordermodel.h"
#include "session.h"
#include "shopcontext.h"

#include <QList>
#include <QObject>
#include <QPointer>

class SearchOrderWindow;

// The order search windows a batch import window opened. One at a time:
// asked again, the open one comes forward (also from behind the import
// window or minimized). They hand their orders to this import window only,
// so they close with it. Its own class because the search windows are top
// levels of their own whose life follows the import window's, not its
// layout.
class ImportSearchWindows : public QObject
{
    Q_OBJECT

public:
    ImportSearchWindows(const ShopContext &shop, const Session &session, QObject *parent);

    // Opens the search window, or brings the open one forward.
    void open();
    void closeAll();

signals:
    // Orders a search window hands over; they are the receiver's from then on.
    void ordersHanded(QList<ImportOrderModel *> orders);

private:
    const ShopContext m_shop;
    const Session m_session;
    QList<QPointer<SearchOrderWindow>> m_windows;
};

#endif // IMPORTSEARCHWINDOWS_H
