#ifndef ENDINGWINDOW_H
#define ENDINGWINDOW_H

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The small window that stays when the user closed the program's last
// window while jobs still run: it lists what each job still does ("导片工具：
// A1001-1 导入 3/5", a share that does not answer) and closes by itself once
// the last has ended, which ends the program. "立即退出" ends the program at
// once, after a question that names what would then not be recorded and
// what the state folder keeps for the next start (Job::kept), and the log
// names both too; closing the window asks the same.
class EndingWindow : public QWidget
{
    Q_OBJECT
public:
    // What ends the program at once (Platform::leaveNow in the program).
    using Leave = std::function<void()>;

    explicit EndingWindow(Leave leave, QWidget *parent = nullptr);

    // The lines the window shows, one per active job (and its share that
    // does not answer): for the tests and the log.
    QStringList lines() const;

    // The button: asks, and ends the program when the user agrees.
    void leaveAtOnce();
    // Every job has ended: the window closes without asking. While its
    // question is open, the question closes first and then the window.
    void jobsEnded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();
    // Asks, and ends the program when the user agrees; true when the jobs
    // ended while the question was open (the window is to close then).
    bool askToLeave();

    const Leave m_leave;
    QLabel *m_jobs = nullptr;
    QPushButton *m_leaveButton = nullptr;
    bool m_asking = false;
    bool m_jobsEnded = false;
};

#endif // ENDINGWINDOW_H
