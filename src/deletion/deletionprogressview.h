#ifndef DELETIONPROGRESSVIEW_H
#define DELETIONPROGRESSVIEW_H

#include "orderinfo.h"
#include "orderphotodeleter.h"
#include "session.h"
#include "shopcontext.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QWidget;
class WindowJobs;

// Starts order-photo deletions for a window and shows the latest one on the
// window's progress group, hidden until a run starts: what it does from its
// first moment (the check of the folders, the removals, the logs it waits
// for), its progress, which is full only once every log is answered, and
// on the window's stall line a share or a log request that does not answer
// (Job::stall). Every run of the window tells its end over it in one box
// (DeletionWords), also one whose group a later run took. The runs are jobs
// of the program (see OrderPhotoDeleter) that the window shows (WindowJobs):
// when it closes, they go on alone, and their end goes to the log.
class DeletionProgressView : public QObject
{
    Q_OBJECT
public:
    // `stallLine` names what a run waits on (StallLine); the window's own,
    // shared with its other jobs.
    DeletionProgressView(QGroupBox *group, QProgressBar *bar, QLabel *label, QLabel *stallLine, QObject *parent);
    ~DeletionProgressView() override;

    // Removes the folders of the ticked orders, for `shop`, logging them
    // through `session`; the view follows this run from now on. The folders
    // are checked off the window's thread while the view says so; `ask`,
    // when given, is the window's question with the plan before anything is
    // removed, and its answer the run's (OrderPhotoDeleter::confirmNeeded).
    // Returns the run while it lasts.
    using Question = std::function<bool(const OrderPhotoDeleter::Plan &)>;
    OrderPhotoDeleter *startDel(const QList<OrderInfo> &orders, const ShopContext &shop, const Session &session,
                                Question ask = Question());

    // The run the view follows, null once it is over.
    OrderPhotoDeleter *deleter() const;

signals:
    // A run of the window has ended having removed the folders of `orders`
    // (before its end is told): the window's rows of them say so.
    void foldersRemoved(const QList<OrderInfo> &orders);

private:
    // A run has ended: its end in words; `shown` when its run is the one
    // the group shows.
    void tellEnd(const OrderDeletion::Outcome &outcome, bool shown);
    void setText(const QString &text);

    QPointer<QGroupBox> m_group;
    QPointer<QProgressBar> m_bar;
    QPointer<QLabel> m_label;
    QPointer<QLabel> m_stallLine;
    QPointer<QWidget> m_window;
    // The window's holder (WindowJobs), and the run the group shows.
    QPointer<WindowJobs> m_jobs;
    QPointer<OrderPhotoDeleter> m_deleter;
    // The context of the group's connections to the run it shows.
    QObject *m_display = nullptr;
};

#endif // DELETIONPROGRESSVIEW_H
