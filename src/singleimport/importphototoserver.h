#ifndef IMPORTPHOTOTOSERVER_H
#define IMPORTPHOTOTOSERVER_H

#include "orderfoldertree.h"
#include "orderinfo.h"
#include "session.h"
#include "shopcontext.h"
#include "singleimportkind.h"
#include "singleimportlisting.h"
#include "singleimportlookup.h"
#include "singleimportordertree.h"
#include "singleimportpick.h"
#include "singleimportreset.h"
#include "singleimportrun.h"

#include <QMainWindow>
#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QButtonGroup;
class QLabel;
class QListWidget;
class QMenu;
class QNetworkAccessManager;
class QNetworkReply;
class QStandardItemModel;
class QThreadPool;
class SingleImportClosing;
class SingleImportOrderPanel;
class SingleImportSelection;
class WindowJobs;
class WindowWork;

namespace Ui {
class ImportPhotoToServer;
}
namespace SingleImportNames {
struct KindFolderListing;
}

// The single-order import: the photos, finished photos or design images of
// one order go into its folder on the server (and, for photos, the backup),
// numbered on from the photos already there, each stored upright with its
// three thumbnails through the photo store, and the back end is told the
// folder and how many were added. The window also lists the photos already
// imported as icons, deletes some of them, changes the order's photo date,
// and opens the RAW download for the order's folder.
//
// Who does what (each an object of its own that a test can drive):
//  - SingleImportLookup      the order's folders at the back end, refused
//                            when they are no usable root
//  - SingleImportOrderPanel  the icons of what the order holds, their count,
//                            the removal of some of them
//  - SingleImportSelection   the photos picked, what they are to the order
//                            and their names; what a run would replace
//  - SingleImportRun         the run, a job: counts, photo workers,
//                            outcomes, records, reports, its end; it ends
//                            by itself for a window that closed
//  - SingleImportReset       "重新导入", a job: the records go, the back
//                            end forgets the folder
//  - SingleImportOrderTree   the folder tree of an order that has none
//  - SingleImportClosing     the close: the question during a run, and the
//                            work dropped or let go
// The window wires them to its form and words every text and box. Its
// sources: importphototoserver.cpp (the form, the close), _folder.cpp (the
// kind, the lookup's answer, the icons, the photo date, the deletion),
// _pick.cpp (the pick), _run.cpp (the order folder tree, the run and its
// end box, the re-import) and _shared.cpp (the steps they share, which call
// into none of them).
//
// It works on the order it is handed, a row of a sorting window's result
// list, and keeps its own copy of it: whatever the sorting window does
// meanwhile, a later search or run, changes nothing here. Its own work
// (icons, picks, listings, removals) is a job of the program (WindowWork)
// and never calls it once it is closed; the window waits for none of it when
// it goes, and a removal or a folder tree asked is done without it.
// Each photo of a run reports whether it was stored: the end box names the
// ones that were not, and the back end hears only of the stored ones; the
// end box comes once the back end has answered, and says so when it has no
// record of them. Finished photos and design images replace different
// photos of their names only where the user agreed to it before the run.
// Closed during a run, the window asks first, then closes at once: the run
// goes on as a job of the program, the photos in work finish without it,
// the others are not stored, and the run's records and its report of what
// was stored follow before the job ends (and the program with it, when the
// window was its last). A call on the share that does not return is named
// under the progress bar.
//
// The order's folders lie on the server, where every file looked at,
// listed, made, written, removed or counted waits for it: the window does
// none of that on its thread. Its folder work does it (the order folder's
// listing, the tree of a new order, the removals), one piece after the
// other in the order asked, and the window goes on when the answer comes;
// the run's counts and records are the run's, on its own pools. The RAW
// download is a job of its own (RawDownload), shown by its small window.
class ImportPhotoToServer : public QMainWindow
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
    bool isRunning() const;
    // The photos just picked are still being read; "导入" waits for them.
    bool isReadingPick() const;
    // The pool of the window's reading (icons, picks).
    QThreadPool *pool();
    SingleImportSelection *selection() { return m_selection; }
    SingleImportRun *run() { return m_run; }
    SingleImportOrderPanel *orderPanel() { return m_panel; }

    // Makes the order's folder tree below the two photo roots (without a run).
    void createOrderDir(QString serverRoot, QString backupRoot);
    // The run on the photos picked and read, into the order's folders.
    void import();

    // The widgets and folders the tests and benches look at.
    QListWidget *photoList = nullptr;       // the icons of what the order holds
    QLabel *loadingLabel = nullptr;         // "正在加载..." while a lookup goes
    QLabel *stallLabel = nullptr;           // a call of the jobs on the share that does not return
    QStandardItemModel *photoModel = nullptr;  // the names of the photos picked
    QAction *rawDownloadAction = nullptr;
    QNetworkAccessManager *manager = nullptr;
    // The order's folders as every step of the window reads them
    // (PathUtil::readFolder); the reports give the back end its own spelling.
    QString orderPath;
    QString orderBakPath;

signals:
    void showSearch();
    void refreshSearchTable();

private slots:
    void clickImportPhoto();
    void clickSelectPhoto();
    void clickClearPhoto();
    void openSelfPhotoDir();
    void openOrderPhotoDir();
    void delListPhotoAction();
    void openRawDownload();
    void on_reimportButton_clicked();
    void on_refreshPushButton_clicked();
    void on_pushButton_photodate_clicked();
    void on_newPhotoDateDate(QString date);
    void on_lineEdit_folderAppendName_textChanged(QString text);
    void on_lineEdit_folderAppendName_editingFinished();
    void on_lineEdit_picAppendName_editingFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void initPhotoTable();
    void initPhotoList();
    void initImportTypeButtons();
    // Asked when the window closes during a run; true to close.
    bool confirmCloseDuringRun();

    // --- Shared by the parts (importphototoserver_shared.cpp)
    // A run, or its start or end, or the check before it is under way: no
    // other starts.
    bool runUnderWay() const;
    // Posts a request of the window; its reply goes to `slot`. With labels
    // the address and the body are logged after them.
    QNetworkReply *post(const QString &url, const QByteArray &body, void (ImportPhotoToServer::*slot)(QNetworkReply *),
                        const char *urlLabel = nullptr, const char *bodyLabel = nullptr);
    // The order's folders as the back end spells them (or empty): read once
    // for the window's steps, kept as they are for its reports.
    void setOrderFolders(const QString &server, const QString &backup);
    // The kind buttons back to idle.
    void refreshBtn();
    // The controls as they are between runs.
    void restoreRunControls();
    void queryOrderPath();
    // No icons and `heading` over the empty list.
    void clearListing(const QString &heading);
    void refreshOrderPhotos();
    // Reads the order folder for the chosen kind, then shows it;
    // `lookupEnd`: the end of a lookup, which looks for the folder first
    // and reads the append names from it.
    void listOrder(bool lookupEnd);
    void showSelectPhotos();

    // --- The kind, the lookup's answer and the icons (importphototoserver_folder.cpp)
    void chooseKind();
    void setKindControls();
    void onLookup(const SingleImportLookup::Answer &answer);
    // A folder lookup that failed (the box is shown): the kind buttons are
    // free again, and choosing the kind once more looks again.
    void lookupFailed();
    void noOrderFolder();
    // The append names as the order's folder and the first photo of its
    // kind folder give them.
    void writeOrderAppendPath(const SingleImportNames::KindFolderListing &photos);
    void showListing(const SingleImportListing::Listing &found, bool lookupEnd);
    void postPhotoDate();
    void photoDatePosted(QNetworkReply *reply);

    // --- The pick (importphototoserver_pick.cpp)
    void onPickRead();

    // --- The run (importphototoserver_run.cpp)
    void queryServerPath();
    void serverPathAnswered(QNetworkReply *reply);
    // Makes the order's folder tree below the photo roots, the window
    // saying so meanwhile; then, with `thenRun`, the run starts. A tree that
    // cannot be made is named in a box.
    void buildOrderTree(const QString &serverRoot, const QString &backupRoot, bool thenRun);
    void treeBuilt(const SingleImportOrderTree::Made &made, const QString &serverRoot, const QString &backupRoot,
                   bool thenRun);
    SingleImportRun::Target runTarget() const;
    void onReplacingRead(const SingleImportPick::Replacing &replacing);
    void startRun(const QSet<int> &leftOut, const QSet<QString> &mayReplace);
    void onRunStarted(int photos);
    void onRunProgress(int done, int inOrder);
    void onRecordsRefused(const QString &recordsFile);
    void onCountNotKept(const QString &file, const QString &failure);
    void onRunCounted(const SingleImportRun::Counts &after);
    void onRunEnded();
    // The end box's counts of the folders before and after the run.
    QString runCounts(const SingleImportRun::Counts &before, const SingleImportRun::Counts &after) const;
    void onResetEnded();

    const ShopContext m_shop;
    const Session m_session;
    Ui::ImportPhotoToServer *ui = nullptr;
    OrderInfo m_order;
    SingleImportKind m_kind;
    // The window's work: its reading (icons, picks), and the work on the
    // order's folders, one piece at a time in the order asked. It may wait
    // on the share: the window that goes lets it go instead of waiting.
    WindowWork *m_reading = nullptr;
    WindowWork *m_folderWork = nullptr;
    WindowWork *m_icons = nullptr;
    WindowWork *m_listings = nullptr;
    QButtonGroup *kindGroup = nullptr;
    QMenu *tableMenu = nullptr;
    QMenu *listMenu = nullptr;
    bool picAppendNameEdited = false;
    // The order's folders as the back end spells them.
    QString sentOrderPath;
    QString sentOrderBakPath;
    SingleImportLookup *m_lookup = nullptr;
    SingleImportOrderPanel *m_panel = nullptr;
    SingleImportSelection *m_selection = nullptr;
    // The window's jobs, shown (m_jobs) until it closes; let go then, they
    // end by themselves.
    WindowJobs *m_jobs = nullptr;
    QPointer<SingleImportRun> m_run;
    QPointer<SingleImportReset> m_reset;
    // The pick of the run about to start, as it was when "导入" was pressed.
    SingleImportRun::Pick m_runPick;
    std::unique_ptr<SingleImportClosing> m_closing;
};

#endif // IMPORTPHOTOTOSERVER_H
