#ifndef FILEDIALOGS_H
#define FILEDIALOGS_H

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Every file and folder dialog of the program goes through here, so tests can
// choose files without a real dialog. An empty result means "cancelled".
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
    static QList<Call> calls();
    static void clearCalls();
};

#endif // FILEDIALOGS_H
