#ifndef SINGLEIMPORTFOLDERCHECK_H
#define SINGLEIMPORTFOLDERCHECK_H

#include "windowrelay.h"

#include <QRunnable>
#include <QString>

// What the single-order import window learns of a folder it had checked,
// on its thread.
class SingleImportFolderReceiver
{
public:
    virtual ~SingleImportFolderReceiver() = default;
    // Whether `folder` is there.
    virtual void folderChecked(QString folder, bool exists) = 0;
};

// Checks on the window's pool whether one folder is there (on a share a
// round trip, which may not return for a long while), and reports it
// through the relay of the window it was started for, while that relay is
// not cut. The pool deletes the worker after run().
class SingleImportFolderCheck : public QRunnable
{
public:
    SingleImportFolderCheck(QString folder, RelayTo<SingleImportFolderReceiver> window);

    void run() override;

private:
    const QString m_folder;
    const RelayTo<SingleImportFolderReceiver> m_window;
};

#endif // SINGLEIMPORTFOLDERCHECK_H
