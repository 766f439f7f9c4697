#include "endingwindow.h"

#include "appmessagebox.h"
#include "job.h"
#include "jobtracker.h"
#include "launcherlog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

EndingWindow::EndingWindow(Leave leave, QWidget *parent) : QWidget(parent), m_leave(std::move(leave))
{
    setWindowTitle(QStringLiteral("程序正在退出"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("以下任务还没有结束，全部结束后程序自动退出："), this));
    m_jobs = new QLabel(this);
    m_jobs->setObjectName(QStringLiteral("jobsLabel"));
    m_jobs->setTextFormat(Qt::PlainText);
    m_jobs->setWordWrap(true);
    layout->addWidget(m_jobs);
    m_leaveButton = new QPushButton(QStringLiteral("立即退出"), this);
    m_leaveButton->setObjectName(QStringLiteral("leaveButton"));
    layout->addWidget(m_leaveButton, 0, Qt::AlignRight);
    connect(m_leaveButton, &QPushButton::clicked, this, &EndingWindow::leaveAtOnce);
    connect(&JobTracker::instance(), &JobTracker::changed, this, &EndingWindow::refresh);
    refresh();
    resize(480, sizeHint().height());
}

QStringList EndingWindow::lines() const
{
    QStringList lines;
    for (const Job *job : JobTracker::instance().active()) {
        QString line = job->title();
        if (!job->doing().isEmpty())
            line += QStringLiteral("：") + job->doing();
        lines << line;
        if (!job->stall().isEmpty())
            lines << QStringLiteral("    ") + job->stall();
    }
    return lines;
}

void EndingWindow::refresh()
{
    m_jobs->setText(lines().join(QLatin1Char('\n')));
}

void EndingWindow::leaveAtOnce()
{
    if (askToLeave())
        close();
}

bool EndingWindow::askToLeave()
{
    if (m_asking)
        return false;
    QStringList unrecorded;
    QStringList kept;
    for (const Job *job : JobTracker::instance().active()) {
        unrecorded << job->unrecorded();
        kept << job->kept();
    }
    QString text;
    if (!unrecorded.isEmpty())
        text += QStringLiteral("立即退出后，以下内容不会记录：\n%1\n\n").arg(unrecorded.join(QLatin1Char('\n')));
    if (!kept.isEmpty())
        text += QStringLiteral("以下导入数量已保存，下次启动后登录该门店时提交到后台：\n%1\n\n")
                    .arg(kept.join(QLatin1Char('\n')));
    text += text.isEmpty() ? QStringLiteral("任务还没有结束，立即退出吗？") : QStringLiteral("确定立即退出吗？");
    m_asking = true;
    const QMessageBox::StandardButton answer =
        AppMessageBox::question(this, QStringLiteral("温馨提示"), text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No);
    m_asking = false;
    // The jobs ended while the user read the question: nothing is left
    // unrecorded, so the window closes as it does at the jobs' end.
    if (m_jobsEnded)
        return true;
    if (answer != QMessageBox::Yes)
        return false;
    if (unrecorded.isEmpty() && kept.isEmpty())
        qCWarning(lcLauncher) << "ended at once by the user while jobs still ran:" << lines();
    if (!unrecorded.isEmpty())
        qCWarning(lcLauncher) << "ended at once by the user; not recorded:" << unrecorded;
    if (!kept.isEmpty())
        qCWarning(lcLauncher) << "ended at once by the user; kept and sent to the back end at the next start:"
                              << kept;
    m_leave();
    return false;
}

void EndingWindow::jobsEnded()
{
    m_jobsEnded = true;
    if (!m_asking) {
        close();
        return;
    }
    // The open question is a box on the stack of askToLeave(), in its own
    // loop, and a child of this window: closing the window now would delete
    // it under that loop. It is closed instead; askToLeave() closes the
    // window once the question has returned.
    for (QMessageBox *box : findChildren<QMessageBox *>(QString(), Qt::FindDirectChildrenOnly))
        box->reject();
}

void EndingWindow::closeEvent(QCloseEvent *event)
{
    // Closed by the user: the same as the button, and it stays when the
    // user does not agree.
    if (m_jobsEnded || askToLeave())
        event->accept();
    else
        event->ignore();
}
