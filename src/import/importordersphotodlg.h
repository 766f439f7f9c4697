#ifndef IMPORTORDERSPHOTODLG_H
#define IMPORTORDERSPHOTODLG_H

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

#include "importclosequestions.h"
#include "importedphotos.h"
#include "importrun.h"
#include "importtype.h"
#include "n8importthread.h"
#include "session.h"
#include "shopcontext.h"

class ImportedPhotoLoader;
class ImportOrderModel;
class ImportRun;
class SearchOrderWindow;
class QAction;
class QButtonGroup;
class QCloseEvent;
class QHBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QSplitter;
class QTableWidget;
class QVBoxLayout;

// The batch import window: a list of orders handed over by the order search
// window, the files picked per order and import type, and the run over all
// listed orders. The window only wires and words: the run itself is an
// ImportRun, which imports and reports; the window shows its progress in the
// table and tells the user what it says. The window owns the order models it
// keeps and deletes the ones it removes.
class importOrdersPhotoDlg : public QDialog, public N8CopyReceiver
{
    Q_OBJECT

public:
    // The import types 0 to 5, shared with the import thread and the order model.
    using ImportTypeEnum = ::ImportTypeEnum;

    // Works for `shop` and the user of `session`, whatever the launcher
    // switches to later.
    importOrdersPhotoDlg(QWidget *parent, const ShopContext &shop, const Session &session);
    ~importOrdersPhotoDlg() override;

    // Read-only views for the tool's callers and tests.
    QList<ImportOrderModel *> orders() const { return m_orderList; }
    ImportTypeEnum importType() const { return m_importType; }
    bool isRunning() const;
    ImportRun *run() const { return m_run; }
    // An answer from the shares is awaited (orders handed over being
    // checked, counts, a listing, a removal, the run's checks before it
    // starts); the window goes on answering meanwhile.
    bool isWaitingOnShare() const;

    // Reports of N8 copy tasks addressed to the window go to its run.
    void slt_n8threadmsg(QString str) override;
    void importCopyN8ProgressSlot(int row, int currentCount, int totalCount, QString toDir) override;
    void importCopyN8FailedSlot(int row, int currentCount, int totalCount, QString toDir, QString sourcePath) override;

private slots:
    void importTypeSlot(int id);
    void selectAllSlot();
    void cancelAllSlot();
    void delAllOrdersSlot();
    void addNewOrderBtnSlot();
    void importAllOrdersBtnSlot();
    void reImportBtnSlot();
    void openOrderPhotoPathBtnSlot();
    void openOrderOriginPathBtnSlot();
    void upDataVideoUrlsBtnSlot();
    void getNewOrderSlot(QList<ImportOrderModel *> orderLst);
    void ordersTableWgtClickedSlot(int row);
    void selectImgBtnSlot();
    void prefieFolderChangedSlot(QString text);
    void prefieImageChangedSlot(QString text);
    void showLstWgtContextMenuSlot(QPoint pos);
    void openImportedImgSlot();
    void deleteImportedImgSlot();
    void showTableMouseRightButton(QPoint pos);
    void tbOpenOrderPathAction();
    void isCanSelImgSlot(QNetworkReply *reply);

public slots:
    // Escape closes the window as its close button does (asking first during a run).
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void initUI();
    void initOrderListPanel(QVBoxLayout *layout);
    void initOrderInfoPanel(QVBoxLayout *layout);
    void initSelectImgPanel(QVBoxLayout *layout);
    void initImportedImgPanel(QHBoxLayout *layout);
    void rebuildOrderTable();
    void fillOrderRow(int row);
    void clearOrderInfo();
    void fitChosenNames();
    void putBackCleaned(QLineEdit *field, const QString &clean);
    void takeOrderPrefix(ImportOrderModel *order);

    void requestIsRole12Finish(int row, ImportOrderModel *model);
    void selImg(int row, ImportOrderModel *model);

    void loadImportedImgs(QString orderPath);
    void showImportedImgs(const ImportedPhotos::Listing &listing);
    void delListFiles(const QStringList *names);
    // The photos of `type` named `names` are gone from `order`'s folder,
    // which holds `count` of the type now (-1: not counted).
    void importedDeleted(ImportOrderModel *order, ImportTypeEnum type, bool any, int count);

    // Whether the window may close; during a run it asks, and once the user
    // agrees the run is stopped and reported and the search windows close.
    bool confirmClose();
    bool confirmDroppingPicks();
    // The lines of a close question that name what the window would lose.
    using Picks = ImportCloseQuestions::Picks;
    QStringList closingLosses(Picks picks) const;
    void closeSearchWindows();
    // The video list of the current order, listed on the pool: the question
    // whether the selection system is to list it.
    void offerVideoList(const ImportRun::VideoListing &listing);
    // Closes the window once the report of its stopped run is answered.
    void closingStopped();
    void closingReported(bool recorded, const QString &order, const QString &reason);
    void finishClose();
    // The counts of `orders` of the type in their folders, counted on the
    // pool; each row shows its own once they are in.
    void refreshCounts(const QList<ImportOrderModel *> &orders);
    // Orders handed over whose roots were checked on the pool.
    struct Handed
    {
        QList<QPointer<ImportOrderModel>> orders;
        QList<bool> rootThere;
        QStringList missingRoots;
    };
    void takeHandedOrders(const Handed &handed);
    void wireRun();
    void showRunEnd(const QString &text);
    // A refusal of the run's start (ImportRun::Refusal), in the window's words.
    void showStartRefusal(int refusal, const QStringList &orders);
    void showImportedState(int row);
    void setImportCtrlsEnabled(bool enabled);
    void warn(const QString &text);
    void adopt(ImportOrderModel *order);
    void release(ImportOrderModel *order);

    void setRowProgress(int row, int value, int minimum, int maximum, const QString &text);
    void setRowPickLabel(int row, const QString &text);
    void setRowStatus(int row, const QString &text);
    bool validRow(int row) const { return row >= 0 && row < m_orderList.size(); }
    // The table row of the current order, -1 without one.
    int curRow() const { return m_orderList.indexOf(m_curOrder); }

    QNetworkAccessManager *m_selImgManager = nullptr;
    QButtonGroup *m_typeGroup = nullptr;
    QSplitter *m_mainSpliter = nullptr;
    QHBoxLayout *m_mainLayout = nullptr;
    QTableWidget *m_ordersTableWgt = nullptr;
    QPushButton *m_addNewOrderBtn = nullptr;
    QPushButton *m_importAllOrdersBtn = nullptr;
    QPushButton *m_upDataVideoUrlsBtn = nullptr;
    QPushButton *m_selectAllBtn = nullptr;
    QPushButton *m_cancelAllBtn = nullptr;
    QPushButton *m_delAllOrdersBtn = nullptr;
    QPushButton *m_reImportBtn = nullptr;
    QPushButton *m_openOrderPhotoPathBtn = nullptr;
    QPushButton *m_openOrderOriginPathBtn = nullptr;
    ImportTypeEnum m_importType = ImportFine;
    QLabel *m_orderNumberLbl = nullptr;
    QLabel *m_photoTypeLbl = nullptr;
    QLabel *m_serviceTimesLbl = nullptr;
    QLabel *m_babyNameLbl = nullptr;
    QLabel *m_womanNameLbl = nullptr;
    QLabel *m_manNameLbl = nullptr;
    QLabel *m_comboNameLbl = nullptr;
    QLabel *m_bookShopLbl = nullptr;
    QLabel *m_bookTimeLbl = nullptr;
    QLabel *m_photographerLbl = nullptr;
    QLabel *m_makeupLbl = nullptr;
    QLabel *m_childHandlerLbl = nullptr;
    QAction *m_openOrderPathAction = nullptr;
    QMenu *m_ordersTableMenu = nullptr;
    QLabel *m_babyNameTitle = nullptr;
    QLabel *m_orderPathLbl = nullptr;
    QLabel *m_bakPathLbl = nullptr;
    QLabel *m_n8PathLbl = nullptr;
    // The folder name last taken as an order's prefix: a row showing the
    // same name again sets no prefix (see ordersTableWgtClickedSlot).
    QString m_orderPrefixShown;
    QLineEdit *m_prefieFolderEdit = nullptr;
    QLineEdit *m_prefieImageEdit = nullptr;
    QLabel *m_selectImgTitle = nullptr;
    QLabel *m_rightTitle = nullptr;
    QTableWidget *m_selectImgTableWgt = nullptr;
    QLabel *m_importedImgTitle = nullptr;
    QListWidget *m_importedImgLstWgt = nullptr;
    QMenu *m_importedImgMenu = nullptr;
    // The view's files and pictures, read off the window's thread; the
    // folder and type last asked for, and the listing the view shows.
    ImportedPhotoLoader *m_importedLoader = nullptr;
    QString m_importedSource;
    // The type the view was filled for: a deletion takes the photos it shows.
    ImportTypeEnum m_importedType = ImportFine;
    ImportedPhotos::Listing m_importedListing;
    ImportOrderModel *m_curOrder = nullptr;
    QList<ImportOrderModel *> m_orderList;
    QString m_lastSelectDir;

    const ShopContext m_shop;
    const Session m_session;
    ImportRun *m_run = nullptr;
    bool m_closing = false;
    // The window's work on the shares (removing imported photos, one after
    // the other; the checks and counts of orders handed over; the video
    // listing): each call there waits for the server. Never waited for: the
    // pool goes once its tasks have ended.
    QThreadPool *m_fileWork = nullptr;
    // Names of the orders handed over whose roots are being checked: a
    // second hand-over of one of them is a duplicate already.
    QStringList m_handedNames;
    // Tasks on m_fileWork whose answer has not come yet.
    int m_shareTasks = 0;
    // A closing run's report (stopForClose) is awaited, a few seconds at
    // most: first its thread's end, then the back end's answer.
    bool m_closeWaiting = false;
    bool m_closeReporting = false;
    // While the user is asked whether to close during a run: the run's
    // closing box, should the run end meanwhile, is held until the answer.
    bool m_askingToClose = false;
    QString m_heldEndText;
    // The order search windows opened from this window; they close with it.
    QList<QPointer<SearchOrderWindow>> m_searchWindows;
    // Which order asked each selection-finished check.
    QHash<QNetworkReply *, ImportOrderModel *> m_selChecks;
};

#endif // IMPORTORDERSPHOTODLG_H
