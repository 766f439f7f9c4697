#include "singleimportordertree.h"

#include "sharework.h"
#include "singleimportlookup.h"
#include "singleimportnames.h"

#include <utility>

void SingleImportOrderTree::make(const QString &serverRoot, const QString &backupRoot, const Naming &naming,
                                 QThreadPool *folderWork, QObject *window, std::function<void(const Made &)> done)
{
    OrderFolderTree::Making making;
    QString refusal;
    making.relative = SingleImportNames::orderFolderRelative(naming.shotDate, naming.prefix, naming.orderNumber,
                                                             naming.appendName, naming.serviceTimes, &refusal);
    // A root written without its separator still names the folders it holds.
    making.serverRoot = SingleImportLookup::asFolder(serverRoot);
    making.backupRoot = SingleImportLookup::asFolder(backupRoot);
    making.subFolders = OrderFolderTree::singleOrderSubFolders();
    ShareWork::run(
            folderWork, window,
            [making, serverRoot, backupRoot] {
                std::pair<OrderFolderTree, OrderFolderTree::Failure> made{
                        OrderFolderTree(), OrderFolderTree::unusableRoot(serverRoot, backupRoot)};
                if (made.second == OrderFolderTree::Failure::None && !making.relative.isEmpty())
                    made.first = OrderFolderTree::make(making, &made.second);
                return made;
            },
            [done = std::move(done), refusal,
             notMade = making.serverRoot + making.relative](const std::pair<OrderFolderTree, OrderFolderTree::Failure> &made) {
                const bool unnamed = made.second == OrderFolderTree::Failure::None && made.first.serverFolder().isEmpty();
                done({made.first, made.second, unnamed ? refusal : notMade});
            });
}
