#include "singleimportordertree.h"

#include "singleimportlookup.h"
#include "singleimportnames.h"
#include "windowwork.h"

#include <utility>

void SingleImportOrderTree::make(const QString &serverRoot, const QString &backupRoot, const Naming &naming,
                                 WindowWork *folderWork, std::function<void(const Made &)> done)
{
    OrderFolderTree::Making making;
    QString refusal;
    making.relative = SingleImportNames::orderFolderRelative(naming.shotDate, naming.prefix, naming.orderNumber,
                                                             naming.appendName, naming.serviceTimes, &refusal);
    // A root written without its separator still names the folders it holds.
    making.serverRoot = SingleImportLookup::asFolder(serverRoot);
    making.backupRoot = SingleImportLookup::asFolder(backupRoot);
    making.subFolders = OrderFolderTree::singleOrderSubFolders();
    folderWork->run(
            QStringLiteral("创建订单目录"), making.serverRoot,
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
            },
            0, JobPiece::OnStop::Finish);
}
