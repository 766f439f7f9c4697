#ifndef FILEDIALOGS_H
#define FILEDIALOGS_H

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// Every file and folder dialog of the program goes through here, so tests can
// choose files without a real dialog. An empty result means "cancelled".
// `parent` is the window the dialog belongs to: without one the modal dialog
// can end up behind the windows, out of reach.
class FileDialogs
{
public:
    enum Kind { OpenFile, OpenFiles, ExistingDirectory, SaveFile };

    struct Call
    {
        Kind kind = OpenFile;
        QString caption;
        QString dir;
        QString filter;
        QPointer<QWidget> parent;
    };

    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                                   const QString &filter = QString());
    static QStringList getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir = QString(),
                                        const QString &filter = QString());
    static QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir = QString());
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                                   const QString &filter = QString());

    // Test hook: answers every dialog (single-path dialogs take the first entry).
    using Responder = std::function<QStringList(const Call &)>;
    static void setResponder(Responder responder);
    // Sees every dialog as it is asked for, answered or not (the test
    // support checks each dialog's parent here).
    using Watcher = std::function<void(const Call &)>;
    static void setWatcher(Watcher watcher);
    static QList<Call> calls();
    static void clearCalls();
};

#endif // FILEDIALOGS_H
