#ifndef CHECKDIRTHREAD_H
#define CHECKDIRTHREAD_H

#include <QString>
#include <QThread>

// Tells whether an order folder exists, off the window's thread: on a share
// that does not answer, the test can take a long time. Emits onFinishCheck
// once and ends; the starter releases it when it has finished.
class CheckDirThread : public QThread
{
    Q_OBJECT
public:
    explicit CheckDirThread(QString path);

    QString dirPath;

signals:
    void onFinishCheck(bool exists);

protected:
    void run() override;
};

#endif // CHECKDIRTHREAD_H
