/*
 * Runs each file or folder dialog through answered() first, and opens the real QFileDialog only
 * when no responder has supplied the paths. The responder, the watcher and the list of calls are
 * shared by the four dialog functions; the hooks stay until replaced and the calls until
 * clearCalls().
 */
#include "filedialogs.h"

#include <QFileDialog>

namespace {
FileDialogs::Responder s_responder;
FileDialogs::Watcher s_watcher;
QList<FileDialogs::Call> s_calls;

// Records the call; returns true and fills *answer when a test answers it.
bool answered(QWidget *parent, FileDialogs::Kind kind, const QString &caption, const QString &dir,
              const QString &filter, QStringList *answer)
{
    FileDialogs::Call call{kind, caption, dir, filter, parent};
    // Recorded before either hook runs, so a hook that reads calls() already finds this dialog as
    // the last entry.
    s_calls.append(call);
    if (s_watcher)
        s_watcher(call);
    // *answer stays untouched here; the false return sends the caller on to the real dialog.
    if (!s_responder)
        return false;
    *answer = s_responder(call);
    return true;
}
} // namespace

QString FileDialogs::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                     const QString &filter)
{
    QStringList answer;
    // value(0) turns an empty answer into an empty string, the same result as a cancelled dialog.
    if (answered(parent, OpenFile, caption, dir, filter, &answer))
        return answer.value(0);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList FileDialogs::getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                          const QString &filter)
{
    QStringList answer;
    if (answered(parent, OpenFiles, caption, dir, filter, &answer))
        return answer;
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString FileDialogs::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    QStringList answer;
    // A folder dialog has no filter, so the recorded call carries an empty one.
    if (answered(parent, ExistingDirectory, caption, dir, QString(), &answer))
        return answer.value(0);
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QString FileDialogs::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                     const QString &filter)
{
    QStringList answer;
    if (answered(parent, SaveFile, caption, dir, filter, &answer))
        return answer.value(0);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

void FileDialogs::setResponder(Responder responder) { s_responder = std::move(responder); }
void FileDialogs::setWatcher(Watcher watcher) { s_watcher = std::move(watcher); }
QList<FileDialogs::Call> FileDialogs::calls() { return s_calls; }
void FileDialogs::clearCalls() { s_calls.clear(); }
