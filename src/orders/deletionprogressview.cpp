#include "deletionprogressview.h"

#include "appmessagebox.h"
#include "deletionwords.h"
#include "orderphotodeleter.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

DeletionProgressView::DeletionProgressView(QGroupBox *group, QProgressBar *bar, QLabel *label, QObject *parent)
    : QObject(parent), m_group(group), m_bar(bar), m_label(label)
{
    // Nothing to show until a run starts.
    m_bar->setValue(0);
    m_bar->hide();
    m_label->hide();
    m_group->hide();
}

DeletionProgressView::~DeletionProgressView()
{
    letGo();
}

OrderPhotoDeleter *DeletionProgressView::deleter() const
{
    return m_deleter;
}

OrderPhotoDeleter *DeletionProgressView::startDel(const QList<OrderInfo> &orders, const ShopContext &shop,
                                                  const Session &session, OrderPhotoDeleter::Confirm confirm)
{
    if (!m_window) {
        m_window = m_group->window();
        m_window->installEventFilter(this);
    }
    // The progress group shows one run, the latest: an earlier run still
    // going on leaves it, but stays with the window, which tells its end
    // (a folder it could not remove is no less told for a later click).
    delete m_display;
    m_display = new QObject(this);
    m_runs.removeAll(nullptr);

    auto *deleter = new OrderPhotoDeleter(shop, session);
    deleter->attach(m_window);
    m_deleter = deleter;
    m_runs.append(deleter);
    m_group->show();
    m_label->show();
    // The folders lie on the shares: checking them may take a while.
    setText(QStringLiteral("正在检查订单路径..."));
    m_bar->hide();
    connect(deleter, &OrderPhotoDeleter::runStarted, m_display, [this](int total) {
        setText(QStringLiteral("正在删除订单路径下的照片"));
        m_bar->setMaximum(total);
        m_bar->setValue(0);
        m_bar->show();
    });
    connect(deleter, &OrderPhotoDeleter::progressChanged, m_display, [this](int done) { m_bar->setValue(done); });
    connect(deleter, &Job::doingChanged, m_display, [this] { showText(); });
    // Also the end of a run whose group a later run took.
    connect(deleter, &Job::ended, this, [this, deleter, display = QPointer<QObject>(m_display)] {
        const OrderDeletion::Outcome outcome = deleter->result();
        tellEnd(outcome, display && display == m_display);
    });
    deleter->start(orders, std::move(confirm));
    return m_deleter;
}

bool DeletionProgressView::eventFilter(QObject *watched, QEvent *event)
{
    // A window is closed when the program hides it (a minimized one is not).
    if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous())
        letGo();
    return false;
}

void DeletionProgressView::letGo()
{
    // Their connections to the window and its parts go with them.
    for (const QPointer<OrderPhotoDeleter> &run : qAsConst(m_runs)) {
        if (run)
            run->release();
    }
    m_runs.clear();
    m_deleter.clear();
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
    for (const DeletionWords::Box &box : DeletionWords::boxes(outcome))
        AppMessageBox::information(m_window, box.title, box.text);
    if (shown) {
        m_group->hide();
        m_bar->hide();
    }
}

void DeletionProgressView::setText(const QString &text)
{
    m_text = text;
    showText();
}

void DeletionProgressView::showText()
{
    const QString stall = m_deleter ? m_deleter->stall() : QString();
    m_label->setText(stall.isEmpty() ? m_text : m_text + QLatin1Char('\n') + stall);
}
