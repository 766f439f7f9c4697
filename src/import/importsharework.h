#ifndef IMPORTSHAREWORK_H
#define IMPORTSHAREWORK_H

#include "sharework.h"

#include <QObject>
#include <QThreadPool>

#include <utility>

// The batch import window's own calls on the shares: checking the roots of
// orders handed over, counting their folders, removing imported photos,
// listing an order's videos. Each waits for the server, so each runs on one
// pool, one after the other, and answers on the window's thread through the
// window's relay. Its own class so that every part of the window that
// touches a root goes through the same pool and the same count of answers
// still to come (the window waits on the share while there are any), and
// none can forget either. The pool is never waited for: it goes to
// LeftoverWork with the window.
class ImportShareWork : public QObject
{
public:
    // Answers reach `window` (also the parent) through its relay.
    explicit ImportShareWork(QObject *window);
    ~ImportShareWork() override;

    // Runs `work` on the pool, then `answer` with its result on the
    // window's thread, unless the window went meanwhile.
    template <class Work, class Answer>
    void run(Work work, Answer answer)
    {
        ++m_pending;
        ShareWork::run(m_pool, m_window, std::move(work),
                       [this, answer = std::move(answer)](auto &&...result) mutable {
                           --m_pending;
                           answer(std::forward<decltype(result)>(result)...);
                       });
    }

    // An answer from the shares is still to come.
    bool isWaiting() const { return m_pending > 0; }

private:
    QObject *const m_window;
    QThreadPool *m_pool = nullptr;
    int m_pending = 0;
};

#endif // IMPORTSHAREWORK_H
