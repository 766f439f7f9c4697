#ifndef DELETIONPROGRESSVIEW_H
#define DELETIONPROGRESSVIEW_H

#include "orderinfo.h"
#include "orderphotodeleter.h"
#include "session.h"
#include "shopcontext.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QGroupBox;
class QLabel;
class QProgressBar;

// Starts order-photo deletions for a window and shows the latest one on the
// window's progress group, hidden until a run starts. The runs themselves
// belong to no window (see OrderPhotoDeleter); when the window goes, its view
// goes with it and the runs carry on unseen.
class DeletionProgressView : public QObject
{
    Q_OBJECT
public:
    DeletionProgressView(QGroupBox *group, QProgressBar *bar, QLabel *label, QObject *parent);

    // Removes the folders of the ticked orders, for `shop`, logging them
    // through `session`; the view follows this run from now on. The folders
    // are checked off the window's thread while the view says so; `confirm`,
    // when given, is asked with the plan before anything is removed (see
    // OrderPhotoDeleter::startDelLater). Returns the run while it lasts.
    OrderPhotoDeleter *startDel(const QList<OrderInfo> &orders, const ShopContext &shop, const Session &session,
                                OrderPhotoDeleter::Confirm confirm = OrderPhotoDeleter::Confirm());

    // The run the view follows, null once it is over.
    OrderPhotoDeleter *deleter() const;

private:
    QPointer<QGroupBox> m_group;
    QPointer<QProgressBar> m_bar;
    QPointer<QLabel> m_label;
    QPointer<OrderPhotoDeleter> m_deleter;
};

#endif // DELETIONPROGRESSVIEW_H
