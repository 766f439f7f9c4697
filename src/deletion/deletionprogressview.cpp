#include "deletionprogressview.h"

#include "appmessagebox.h"
#include "deletionwords.h"
#include "orderphotodeleter.h"
#include "windowjobs.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

DeletionProgressView::DeletionProgressView(QGroupBox *group, QProgressBar *bar, QLabel *label, QLabel *stallLine,
                                           QObject *parent)
    : QObject(parent), m_group(group), m_bar(bar), m_label(label), m_stallLine(stallLine)
{
    // Nothing to show until a run starts.
    m_bar->setValue(0);
    m_bar->hide();
    m_label->hide();
    m_group->hide();
}

DeletionProgressView::~DeletionProgressView()
{
    // Before the view's members its handlers read go.
    if (m_jobs) {
        for (Job *job : m_jobs->jobs()) {
            if (qobject_cast<OrderPhotoDeleter *>(job))
                m_jobs->letGo(job);
        }
    }
}

OrderPhotoDeleter *DeletionProgressView::deleter() const
{
    return m_jobs && m_jobs->jobs().contains(m_deleter) ? m_deleter : nullptr;
}

OrderPhotoDeleter *DeletionProgressView::startDel(const QList<OrderInfo> &orders, const ShopContext &shop,
                                                  const Session &session, Question ask)
{
    // A window closed during a run lets it go on: it removes and logs
    // every folder it set out to.
    if (!m_jobs) {
        m_window = m_group->window();
        m_jobs = WindowJobs::of(m_window);
    }
    // The progress group shows one run, the latest: an earlier run still
    // going on leaves it, but stays with the window, which tells its end
    // (a folder it could not remove is no less told for a later click).
    delete m_display;
    m_display = new QObject(this);

    auto *deleter = new OrderPhotoDeleter(shop, session);
    m_deleter = deleter;
    m_group->show();
    m_label->show();
    // The folders lie on the shares: checking them may take a while.
    setText(QStringLiteral("正在检查订单路径..."));
    m_bar->hide();
    connect(deleter, &OrderPhotoDeleter::runStarted, m_display, [this] {
        setText(QStringLiteral("正在删除订单路径下的照片"));
        m_bar->setValue(0);
        m_bar->show();
    });
    connect(deleter, &OrderPhotoDeleter::progressChanged, m_display, [this](int done, int steps) {
        m_bar->setMaximum(steps);
        m_bar->setValue(done);
    });
    // The folders are gone; the run is not over before the back end has
    // answered for each.
    connect(deleter, &OrderPhotoDeleter::recording, m_display, [this](int logs) {
        setText(QStringLiteral("照片文件夹已删除，正在向后台记录删除（%1个订单）").arg(logs));
    });
    WindowJobs::View view;
    view.stallLine = m_stallLine;
    // Also the end of a run whose group a later run took.
    view.ended = [this, deleter] { tellEnd(deleter->result(), deleter == m_deleter); };
    m_jobs->show(deleter, WindowJobs::OnClose::GoOn, view);
    if (ask) {
        connect(deleter, &OrderPhotoDeleter::confirmNeeded, this,
                [deleter, ask](const OrderPhotoDeleter::Plan &plan) { deleter->confirm(ask(plan)); });
    }
    deleter->start(orders, bool(ask));
    return deleter;
}

void DeletionProgressView::tellEnd(const OrderDeletion::Outcome &outcome, bool shown)
{
    // While the end message is up the label says the run is over; a run
    // that removed nothing leaves the group at once.
    const QString line = DeletionWords::endLine(outcome);
    if (shown && line.isEmpty())
        m_group->hide();
    else if (shown)
        setText(line);
    if (!outcome.removedOrders.isEmpty())
        emit foldersRemoved(outcome.removedOrders);
    const DeletionWords::Box box = DeletionWords::box(outcome);
    if (box.warning)
        AppMessageBox::warning(m_window, box.title, box.text);
    else if (!box.isNull())
        AppMessageBox::information(m_window, box.title, box.text);
    if (shown) {
        m_group->hide();
        m_bar->hide();
    }
}

void DeletionProgressView::setText(const QString &text)
{
    m_label->setText(text);
}
