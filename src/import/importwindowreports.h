#ifndef IMPORTWINDOWREPORTS_H
#define IMPORTWINDOWREPORTS_H

#include "importkind.h"
#include "session.h"
#include "shopcontext.h"

#include <QString>
#include <QStringList>

#include <functional>

class ImportOrderModel;
class QLabel;
class QWidget;

// What the batch import window tells the back end itself, outside a run: an
// order whose import starts over ("重新导片") and the video list of an
// order's selection system. Each is a request of the window: a network error
// is shown in a box over it, as for its other requests; a run's reports are
// the run's (ImportRunReports).
namespace ImportWindowReports {

// What an order's video folder holds, for the video list report.
struct VideoListing
{
    enum Status { NoOrderFolder, FolderMissing, Listed } status = NoOrderFolder;
    QString folder;      // the order's video folder of the type, ending in "/"
    QStringList names;   // its plain files, as the file system lists them
    QStringList paths;   // their absolute paths
};

// The order's video folder of a video type. (A call on the share: for a worker.)
VideoListing listVideos(const QString &orderFolder, ImportKind importType);

// Reports the video list of `order`'s selection system; `answered` gets the
// back end's "message".
void sendVideoList(const ImportOrderModel &order, ImportKind importType, const QString &videofiles,
                   const QString &videopaths, const ShopContext &shop, const Session &session, QWidget *window,
                   std::function<void(const QString &message)> answered);

// `order`'s import of the type starts over (not while a run goes): its
// folders are forgotten, so a report of an earlier import into them that the
// back end did not take can no longer be counted, nor can any count of the
// type still owed for the order (ImportReset: of both imports, wherever the
// program holds it); the back end is told the order holds none, and the
// next import counts every file. Picks of photos go too (video and N8 picks
// stay as they are). The reset is a job of the program that the window
// shows until it has ended (WindowJobs): a request that does not answer is
// named on `stallLine` (when given), a network error shown over the window
// while it is there.
void reset(ImportOrderModel *order, ImportKind importType, const ShopContext &shop, const Session &session,
           QWidget *window, QLabel *stallLine = nullptr);

} // namespace ImportWindowReports

#endif // IMPORTWINDOWREPORTS_H
