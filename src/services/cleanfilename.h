#ifndef CLEANFILENAME_H
#define CLEANFILENAME_H

#include <QString>

// Makes a text safe as one Windows file or folder name: drops <>:"/\|?* and
// control characters, trims, and removes trailing dots. Order folders are
// named with it, so it lives with the file services.
QString cleanFileName(const QString &name);

#endif // CLEANFILENAME_H
