#ifndef ICONBATCH_H
#define ICONBATCH_H

#include <QObject>
#include <QPixmap>

#include <atomic>
#include <functional>
#include <memory>

// The receiver of one listing's icon workers. A new listing retires the
// batch before: its workers skip what they have not done yet, and icons
// they still send are dropped here instead of landing on the new list's rows.
class IconBatch : public QObject
{
    Q_OBJECT
public:
    using Apply = std::function<void(int, const QPixmap &)>;
    IconBatch(Apply apply, QObject *parent) : QObject(parent), m_apply(std::move(apply)) {}

    // Read by the workers before their work and before their report.
    std::shared_ptr<const std::atomic<bool>> liveFlag() const { return m_live; }
    void retire() { *m_live = false; }
    bool isLive() const { return *m_live; }

public slots:
    void updateThumbIcon(int index, QPixmap pic)
    {
        if (*m_live)
            m_apply(index, pic);
    }

private:
    Apply m_apply;
    std::shared_ptr<std::atomic<bool>> m_live = std::make_shared<std::atomic<bool>>(true);
};

#endif // ICONBATCH_H
