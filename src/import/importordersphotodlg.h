#ifndef IMPORTORDERSPHOTODLG_H
#define IMPORTORDERSPHOTODLG_H

#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

#include "importtype.h"
#include "n8fileinfo.h"

class ImportOrderModel;
class ImportOrderThread;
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
// window, the files picked per order and import type, and one run that
// imports the listed orders one after the other on an import thread and
// reports each order to the back end.
class importOrdersPhotoDlg : public QDialog
{
    Q_OBJECT

public:
    // The import types 0 to 5, shared with the import thread and the order model.
    using ImportTypeEnum = ::ImportTypeEnum;

    explicit importOrdersPhotoDlg(QWidget *parent = nullptr);
    ~importOrdersPhotoDlg() override;

    // Read-only views for the tool's callers and tests.
    QList<ImportOrderModel *> orders() const { return m_orderList; }
    int importType() const { return m_importType; }
    bool isRunning() const { return m_running; }

public slots:
    void slt_n8threadmsg(QString str);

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
    void importProgressSlot(ushort imgCount, ushort totalCount);
    void finishedImportOrderSlot(ushort totalCount);
    void finishedImportOrderN8Slot(int row, QString picPath);
    void handleImportImageError(uchar errorCode);
    void importCopyN8ProgressSlot(int row, int currentCount, int totalCount, QString toDir);
    // A copy task that could not store its file (N8 directory copy).
    void importCopyN8FailedSlot(int row, int currentCount, int totalCount, QString toDir, QString sourcePath);
    // The import thread could not store one picked file.
    void importFileFailedSlot(QString picPath);
    void startImportCopyN8ProgressSlot(QList<N8FileInfo> list, QString toDir);
    void prefieOrderChangedSlot(QString text);
    void prefieFolderChangedSlot(QString text);
    void prefieImageChangedSlot(QString text);
    void showLstWgtContextMenuSlot(QPoint pos);
    void openImportedImgSlot();
    void deleteImportedImgSlot();
    void lookDiskSizeSlot(QString picPath);
    void lookPicPathSlot();
    void httpUploadOrderInfoJson(QJsonObject infoJson);
    void httpUploadVideoListJson(QJsonObject infoJson);
    void showTableMouseRightButton(QPoint pos);
    void tbOpenOrderPathAction();
    void isCanSelImgSlot(QNetworkReply *reply);
    void httpUploadN8InfoJson(QJsonObject infoJson);
    // An import thread has ended; an order that got no outcome from it is
    // closed here so the run never stays in its running state.
    void importThreadFinishedSlot();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Where the order in work stands within a run.
    enum class OrderStage { None, Importing, Copying };

    void initUI();
    void initOrderListPanel(QVBoxLayout *layout);
    void initOrderInfoPanel(QVBoxLayout *layout);
    void initSelectImgPanel(QVBoxLayout *layout);
    void initImportedImgPanel(QHBoxLayout *layout);
    void rebuildOrderTable();
    void countServerImages(ImportOrderModel *order);
    void countServerVideos(ImportOrderModel *order);
    void clearOrderInfo();

    void requestIsRole12Finish(int row, ImportOrderModel *model);
    void selImg(int row, ImportOrderModel *model);

    void loadImportedImgs(QString orderPath);
    void setImportedImgItems(const QStringList &paths);
    void setImportedImgIcons(const QStringList &paths);
    void delListFiles(const QStringList *names);

    void setImportCtrlsEnabled(bool enabled);
    int countJpgFiles(QString dir);
    int countVideoFiles(QString dir);
    void resetOrderForReImport(ImportOrderModel *order);
    void startOrder(int row);
    bool startNextOrder(int fromRow);
    void endOrderWithoutImport(int row);
    void n8CopyReported(int row, int totalCount, const QString &toDir);
    void checkRunEnd();
    void endOfRun();
    void stopForFolderName();
    void releaseStopFlag();
    bool showRootError(int errorCode);
    void stopRunAndWait();
    bool writeTestRoot(const QString &root);

    void updateFinishInfo(ImportOrderModel *order, QString importype, int picnumber, int picbacknumber);
    void updateN8Info(ImportOrderModel *order, QString n8path);
    void updataVideoList(ImportOrderModel *order, QString videofiles, QString videopaths);

    // Per-type values of an order.
    bool isImportedOf(ImportOrderModel *order, int type) const;
    void setImportedOf(ImportOrderModel *order, int type, bool imported);
    quint16 selectedCountOf(ImportOrderModel *order, int type) const;
    void setSelectedCountOf(ImportOrderModel *order, int type, quint16 count);
    void setFileListOf(ImportOrderModel *order, int type, const QStringList &files);
    quint16 importedCountOf(ImportOrderModel *order, int type) const;
    void setImportedCountOf(ImportOrderModel *order, int type, quint16 count);
    void setRowProgress(int row, int value, int minimum, int maximum, const QString &text);
    void setRowPickLabel(int row, const QString &text);
    void setRowStatus(int row, const QString &text);
    int rowOfSender() const;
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
    int m_importType = ImportFine;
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
    QLabel *m_prefieOrderTitle = nullptr;  // never shown, no parent
    QLineEdit *m_prefieOrderEdit = nullptr; // never shown, no parent
    QLineEdit *m_prefieFolderEdit = nullptr;
    QLineEdit *m_prefieImageEdit = nullptr;
    QLabel *m_selectImgTitle = nullptr;
    QLabel *m_rightTitle = nullptr;
    QTableWidget *m_selectImgTableWgt = nullptr;
    QLabel *m_importedImgTitle = nullptr;
    QListWidget *m_importedImgLstWgt = nullptr;
    QMenu *m_importedImgMenu = nullptr;
    ImportOrderModel *m_curOrder = nullptr;
    QList<ImportOrderModel *> m_orderList;
    QString m_lastSelectDir;

    // The run.
    int m_picCountBefore = 0;
    int m_bakPicCountBefore = 0;
    int m_n8CopiedCount = 0;
    quint16 m_finishedOrderCount = 0;
    quint16 m_ordersToImport = 0;
    bool m_running = false;
    bool m_closing = false;
    OrderStage m_stage = OrderStage::None;
    ImportOrderModel *m_orderInWork = nullptr;
    QPointer<ImportOrderThread> m_importThread;
    QStringList m_unfinishedOrders;
    // Orders handed over by a search window while a run goes on; the list
    // takes them when the run ends.
    QList<ImportOrderModel *> m_pendingOrders;
    int m_failedFiles = 0;    // files of the order in work that could not be stored
    int m_n8FailedCount = 0;  // N8 copies of the order in work that failed
    // N8 copies run on a pool of the window's own, so closing the window can
    // drop the queued copies and wait for the running ones.
    QThreadPool m_n8Pool;
    // Which order asked each selection-finished check.
    QHash<QNetworkReply *, ImportOrderModel *> m_selChecks;
};

#endif // IMPORTORDERSPHOTODLG_H
