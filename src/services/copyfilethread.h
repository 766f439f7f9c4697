#ifndef COPYFILETHREAD_H
#define COPYFILETHREAD_H

#include <QRunnable>
#include <QString>

// Moves or deletes one file off the calling thread. Auto-deleted by the pool
// that ran it; reports nothing. Nothing in the program starts it.
class CopyFileThread : public QRunnable
{
public:
    CopyFileThread(QString source, QString target);  // move
    explicit CopyFileThread(QString path);            // delete

    void run() override;
    ~CopyFileThread() override;

private:
    enum Mode { Move = 0, Delete = 1, Nothing = 2 };

    QString m_source;
    QString m_target;
    int m_mode;
};

#endif // COPYFILETHREAD_H
