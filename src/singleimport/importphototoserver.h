#ifndef IMPORTPHOTOTOSERVER_H
#define IMPORTPHOTOTOSERVER_H

#include "orderinfo.h"
#include "session.h"
#include "shopcontext.h"
#include "singleimportkind.h"
#include "singleimportoutcomes.h"
#include "singleimportpick.h"
#include "singleimportruntail.h"
#include "thumbnailthread1.h"

#include <QMainWindow>
#include <QFileInfo>
#include <QModelIndex>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QVector>

#include <functional>
#include <memory>

class IconBatch;
class PhotoStore;
class QAction;
class QButtonGroup;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QNetworkAccessManager;
class QNetworkReply;
class QStandardItemModel;
class WindowRelay;

namespace Ui {
class ImportPhotoToServer;
}
namespace SingleImportNames {
struct KindFolderListing;
}
namespace SingleImportListing {
struct Listing;
}

// The single-order import: the photos, finished photos or design images of
// one order go into its folder on the server (and, for photos, the backup),
// numbered on from the photos already there, each stored upright with its
// three thumbnails through the photo store, and the back end is told the
// folder and how many were added. The window also lists the photos already
// imported as icons, deletes some of them, changes the order's photo date,
// and opens the RAW download for the order's folder.
//
// It works on the order it is handed, a row of a sorting window's result
// list, and keeps its own copy of it: whatever the sorting window does
// meanwhile, a later search or run, changes nothing here. Its workers
// run on its own pools and never call it once it is closed; the window waits
// for none of them when it goes (RetiredPools). Each photo of a run reports whether it
// was stored: the end box names the ones that were not, and the back end
// hears only of the stored ones; the end box comes once the back end has
// answered, and says so when it has no record of them. Finished photos and
// design images replace different photos of their names only where the user
// agreed to it before the run. Closed during a run, the window asks first,
// then closes at once: the photos in work finish without it, the others are
// not stored, and the run's records and its report of what was stored follow
// (SingleImportRunTail).
//
// The order's folders lie on the server, where every file looked at,
// listed, made, written, removed or counted waits for it: the window does
// none of that on its thread. Its folder pool does it (the order folder's
// listing, the tree of a new order, the counts before and after a run, the
// run's shooting-time records, the removals), one piece after the other in
// the order asked, and the window goes on when the answer comes.
//
// What picked photos are to the order (held already, picked twice, taking a
// different photo's place) is read on the pool too: it compares them byte
// for byte with the order's on the share. An answer that comes after its
// pick went (a new pick, another kind, the window closed) is dropped.
class ImportPhotoToServer : public QMainWindow, public SingleImportWorkerReceiver
{
    Q_OBJECT
public:
    // Works on `order` for `shop` and the user of `session`: a sorting window
    // opens it with one of its rows, the shop it was opened for and its session.
    ImportPhotoToServer(QWidget *parent, const ShopContext &shop, const Session &session, const OrderInfo &order);
    ~ImportPhotoToServer() override;

    // The order of the window; its shooting date follows an accepted change.
    const OrderInfo &order() const { return m_order; }
    const SingleImportKind &kind() const { return m_kind; }
    bool isRunning() const { return m_running; }
    // The photos just picked are still being read; "导入" waits for them.
    bool isReadingPick() const { return m_pickRead != nullptr; }
    QThreadPool *pool() { return m_pool; }

    // Steps of the window, each described where it is defined.
    void initPhotoTable();
    void initPhotoList();
    void initImportTypeButtons();
    void fillPhotoList(QStringList files);
    void loadThumbnails(QStringList files);
    void refreshBtn(bool wait);
    static QString currentTimeText();
    void queryOrderPath();
    void refreshOrderPhotos(QString path);
    void postPhotoDate();
    void showSelectPhotos();
    static int photoNumber(QFileInfo file);
    static int countJpgFiles(QString dir);
    void createOrderDir(QString serverRoot, QString backupRoot);
    void queryServerPath();
    void import();
    QNetworkReply *postPicPath2(QString path);
    QNetworkReply *postOrderPath(QString path, int picNumber, int picBakNumber);
    bool writeImageTime(QString text);

    // The window's members, by the names the rest of the system knows them.
    QButtonGroup *kindGroup = nullptr;
    bool picAppendNameEdited = false;
    int orderPhotoCount = 0;
    QAction *openSelfDirAction = nullptr;
    QAction *openOrderDirAction = nullptr;
    QAction *deletePhotosAction = nullptr;
    QAction *rawDownloadAction = nullptr;
    QMenu *tableMenu = nullptr;
    QMenu *listMenu = nullptr;
    const ShopContext m_shop;
    const Session m_session;
    Ui::ImportPhotoToServer *ui = nullptr;
    QStandardItemModel *photoModel = nullptr;
    QStringList *newNames = nullptr;
    QStringList selectedFiles;
    QListWidget *photoList = nullptr;
    QLabel *loadingLabel = nullptr;
    // The order's folders as every step of the window reads them
    // (PathUtil::readFolder), and as the back end spells them: what the
    // reports give back to it.
    QString orderPath;
    QString orderBakPath;
    QString sentOrderPath;
    QString sentOrderBakPath;
    QString serverPicPath;
    QString serverBakPicPath;
    QString selectDir;
    QString picNameInfix;
    int importedCount = 0;
    int oriOrderPicCount = 0;
    int oriBackPicCount = 0;
    QNetworkAccessManager *manager = nullptr;
    QString imageTimeText;

signals:
    void showSearch();
    void refreshSearchTable();

public slots:
    void updateThumbIcon(int index, QPixmap pic) override;
    void onIsPathExist(bool exist) override;

private slots:
    void importBtnAction();
    void clickImportPhoto();
    void clickSelectPhoto();
    void clickClearPhoto();
    void selectRow(QModelIndex index);
    void selectItem(QListWidgetItem *item);
    void onFinishImportImage(QString imageTime) override;
    void onImportOutcome(QString imageTime, QString source, QString storedName, QString failure,
                         bool alreadyThere) override;
    void submitPicPath(QNetworkReply *reply);
    void backServerPath(QNetworkReply *reply);
    void backOrderPath(QNetworkReply *reply);
    void openSelfPhotoDir();
    void openOrderPhotoDir();
    void delListPhotoAction();
    void delListFiles(const QStringList *files);
    void tableShowMouseRightButton(QPoint pos);
    void listShowMouseRightButton(QPoint pos);
    void on_reimportButton_clicked();
    void on_refreshPushButton_clicked();
    void on_pushButton_photodate_clicked();
    void on_newPhotoDateDate(QString date);
    void queryPostPhotoDate(QNetworkReply *reply);
    void on_lineEdit_folderAppendName_textChanged(QString text);
    void on_lineEdit_folderAppendName_editingFinished();
    void on_lineEdit_picAppendName_editingFinished();
    void submitPicPath_2(QNetworkReply *reply);
    void openRawDownload();
    void onPickRead(SingleImportPick::Reading reading);
    void onReplacingRead(SingleImportPick::Replacing replacing);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Posts a request of the window; its reply goes to `slot`. With labels
    // the address and the body are logged after them.
    QNetworkReply *post(const QString &url, const QByteArray &body, void (ImportPhotoToServer::*slot)(QNetworkReply *),
              const char *urlLabel = nullptr, const char *bodyLabel = nullptr);
    // The order folder as the back end or the folder tree gave it, ending
    // with one separator; empty stays empty.
    static QString asFolder(const QString &path);
    // The order's folders as the back end spells them (or empty): read once
    // for the window's steps, kept as they are for its reports.
    void setOrderFolders(const QString &server, const QString &backup);
    void setKindControls();
    // The append names as the order's folder and the first photo of its
    // kind folder give them.
    void writeOrderAppendPath(const SingleImportNames::KindFolderListing &photos);
    // Reads the order folder on the folder pool for the chosen kind, then
    // shows it; `lookupEnd`: the end of a lookup, which looks for the folder
    // first and reads the append names from it.
    void listOrder(bool lookupEnd);
    void showListing(const SingleImportListing::Listing &found, bool lookupEnd);
    void restoreRunControls();
    // A folder lookup that failed (the box is shown): the kind buttons are
    // free again, and choosing the kind once more looks again.
    void lookupFailed();
    // No icons (the workers of the last listing stopped) and `heading` over
    // the empty list.
    void clearListing(const QString &heading);
    void startIconWorkers(const QStringList &files);
    // Runs `work` (given a SingleImportPick::Stopped) on the pool, ahead of
    // the icons; its answer reaches `answer` through the relay returned, which
    // the window cuts when it no longer wants it (that also stops the work).
    template <typename Work, typename Answer>
    std::shared_ptr<WindowRelay> readOnPool(Work work, void (ImportPhotoToServer::*answer)(Answer));
    // Cuts the relay of a read; true when one was under way.
    static bool dropRead(std::shared_ptr<WindowRelay> &read);
    // A run, or its start or end, is under way: no other starts.
    bool runUnderWay() const
    {
        return m_running || m_runStarting || m_runEnding || m_endPending || m_replacingCheck;
    }
    // Before a run of finished photos or design images: which of them would
    // replace a different photo of the order, then the question, then the run.
    void checkReplacing();
    using KindCounts = SingleImportCounts;
    using RunEnd = SingleImportRunEnd;
    // The count of the run's folders, as they are when it is called, for
    // the folder pool: it holds copies of the folders, never the window.
    std::function<KindCounts()> kindCounter() const;
    // The run on its pick: the picks in `leftOut` are not stored, the
    // names in `mayReplace` may replace the order's photos of theirs. The
    // folders are counted first; runCounted starts the photos.
    void startRun(const QSet<int> &leftOut, const QSet<QString> &mayReplace);
    void runCounted(const QSet<int> &leftOut, const QSet<QString> &mayReplace, const KindCounts &before);
    void settle(int pick, const SingleImportOutcomes::Photo &photo);
    // The run's records and the counts after it go to the folder pool;
    // runEnded takes the answer.
    void finishRun();
    void runEnded(const RunEnd &end);
    void trackRunReport(QNetworkReply *reply);
    void showRunEndWhenReported();
    // The box text of the folder counts before and after the run, and what
    // the run added to the kind folder and the backup (no more than it
    // stored).
    QString runCounts(const KindCounts &after, int *picNumber, int *picBakNumber) const;
    // Asked when the window closes during a run; true to close.
    bool confirmCloseDuringRun();
    // The run goes on without the window, which closes (see
    // SingleImportRunTail): its records are written and the back end is told
    // what it stored, by a request that outlives the window.
    void handOverRun();
    // Makes the order's folder tree below the photo roots on the folder
    // pool, the window saying so meanwhile; then, with `thenRun`, the run
    // starts. A tree that cannot be made is named in a box.
    void buildOrderTree(const QString &serverRoot, const QString &backupRoot, bool thenRun);
    void treeBuilt(const OrderFolderTree &tree, OrderFolderTree::Failure failure, const QString &serverRoot,
                   const QString &backupRoot, const QString &notMade, bool thenRun);

    OrderInfo m_order;
    SingleImportKind m_kind;
    // The window's pools (icons, picks, photos; the work on the order's
    // folders). Their work may wait on the share: the window that goes
    // retires them instead of waiting (RetiredPools).
    QThreadPool *const m_pool;
    // The folder lookups: each new one makes the answers of the earlier ones stale.
    int m_lookup = 0;
    // The listings of the order folder, likewise.
    int m_listing = 0;
    // The receiver of the icons of the latest listing; retired by the next.
    QPointer<IconBatch> m_iconBatch;
    // The window's work on the order's folders: one piece at a time, in the
    // order asked; never cleared, and finished after the window went.
    QThreadPool *const m_folderWork;
    bool m_running = false;
    bool m_runStarting = false;  // the folders are counted before the run
    bool m_runEnding = false;    // the run's records and counts are on the folder pool
    bool m_closing = false;  // the window closed during a run and handed it over
    bool m_askingToClose = false;  // the close question is open
    bool m_runEndHeld = false;     // the run ended while the question was open
    bool m_lookupFailed = false;   // the latest folder lookup failed
    SingleImportOutcomes m_outcomes;  // of the photos of the current run
    std::shared_ptr<PhotoStore> m_runStore;
    // Where the run's photo workers report; it ends the run for a closed window.
    SingleImportRunTail *m_runTail = nullptr;
    int m_runWorkers = 0;    // photo workers the run started
    int m_workerReports = 0; // of those that reported
    // Per selected photo: the earlier selected photo with the same bytes, -1
    // for none. The run's own copy, with its picked files.
    QVector<int> m_sameAs;
    QVector<int> m_runSameAs;
    QStringList m_runSources;
    QStringList m_runNames;
    // The reading of the latest pick, and the check of what a run about to
    // start would replace, while they are under way.
    std::shared_ptr<WindowRelay> m_pickRead;
    std::shared_ptr<WindowRelay> m_replacingCheck;
    // The run's end: its counts, and its box waiting for the answers to the
    // run's reports to the back end.
    QString m_endCounts;
    bool m_endPending = false;
    int m_pendingReports = 0;
    bool m_reportAccepted = false;  // the back end took the run's counts
};

#endif // IMPORTPHOTOTOSERVER_H
