#ifndef SINGLEIMPORTORDERTREE_H
#define SINGLEIMPORTORDERTREE_H

#include "orderfoldertree.h"

#include <QString>

#include <functional>

class WindowWork;

// The folder tree of an order that has none yet, for the single-order
// import: below the shop's photo roots, named from the order's shooting
// date, its prefix, its number, the append name and the service count. A
// name that cannot be a folder, or a root that cannot hold order folders
// (missing, empty or relative, it would put the order into the program's
// working folder), is refused before anything is made. The roots lie on
// the server: the tree is made by the window's folder work, and once asked
// it is made also when the window closes meanwhile.
namespace SingleImportOrderTree {

struct Naming
{
    QString shotDate;
    QString prefix;
    QString orderNumber;
    QString appendName;
    QString serviceTimes;
};

struct Made
{
    OrderFolderTree tree;  // empty when none was made
    OrderFolderTree::Failure failure = OrderFolderTree::Failure::None;
    // Why none was made: the refusal of the tree's name (failure None, no
    // tree), else the folder the share refused.
    QString notMade;
};

// Makes the tree by `folderWork`; `done` takes the answer on its window's
// thread (not once the window closed).
void make(const QString &serverRoot, const QString &backupRoot, const Naming &naming, WindowWork *folderWork,
          std::function<void(const Made &)> done);

} // namespace SingleImportOrderTree

#endif // SINGLEIMPORTORDERTREE_H
