#ifndef FOLDEROPENER_H
#define FOLDEROPENER_H

#include <QString>

class QWidget;

// Every "open the folder" of the windows. Where nothing opens the folder (no
// file manager set up, explorer not started) a click must not pass without a
// trace: the window says which folder could not be opened.
namespace FolderOpener {

// Opens `folder` in the file manager; on failure a box over `window` names
// the folder. True when it opened.
bool open(QWidget *window, const QString &folder);

// The text of that box.
QString failureText(const QString &folder);

} // namespace FolderOpener

#endif // FOLDEROPENER_H
