#include "deletionprogressview.h"

#include "orderphotodeleter.h"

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

OrderPhotoDeleter *DeletionProgressView::deleter() const
{
    return m_deleter;
}

OrderPhotoDeleter *DeletionProgressView::startDel(const QList<OrderInfo> &orders, const ShopContext &shop,
                                                  const Session &session, OrderPhotoDeleter::Confirm confirm)
{
    // An earlier run still going on is left to finish unseen: the progress
    // group shows one run, the latest.
    if (m_deleter)
        m_deleter->disconnect(this);

    auto *deleter = new OrderPhotoDeleter(shop, session);
    deleter->setWindow(m_group ? m_group->window() : nullptr);
    m_deleter = deleter;
    m_group->show();
    m_label->show();
    // The folders lie on the shares: checking them may take a while.
    connect(deleter, &OrderPhotoDeleter::planning, this, [this] {
        m_label->setText(QStringLiteral("正在检查订单路径..."));
        m_bar->hide();
    });
    connect(deleter, &OrderPhotoDeleter::nothingToDelete, this, [this] { m_group->hide(); });
    connect(deleter, &OrderPhotoDeleter::declined, this, [this] { m_group->hide(); });
    connect(deleter, &OrderPhotoDeleter::runStarted, this, [this](int total) {
        m_label->setText(QStringLiteral("正在删除订单路径下的照片"));
        m_bar->setMaximum(total);
        m_bar->setValue(0);
        m_bar->show();
    });
    connect(deleter, &OrderPhotoDeleter::progressChanged, this, [this](int done) { m_bar->setValue(done); });
    // While the end message is up the label says the run is over.
    connect(deleter, &OrderPhotoDeleter::runEnding, this, [this](bool everyOrderDeleted) {
        m_label->setText(everyOrderDeleted ? QStringLiteral("删除成功")
                                           : QStringLiteral("删除结束，部分订单照片未能删除"));
    });
    connect(deleter, &OrderPhotoDeleter::runEnded, this, [this] {
        m_group->hide();
        m_bar->hide();
    });
    deleter->startDelLater(orders, std::move(confirm));
    return m_deleter;
}
