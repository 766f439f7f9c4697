#ifndef SORTINGRUN_H
#define SORTINGRUN_H

#include "expresshtml.h"
#include "orderdetail.h"
#include "orderinfo.h"
#include "productphotoinfo.h"
#include "separatemessage.h"
#include "separateowner.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

class QNetworkAccessManager;
class QRunnable;
class QNetworkReply;
class QWidget;
class BarcodeDownload;
struct BackendReply;

// One sorting window's run: takes the ticked orders of the window's result
// list one after the other, and for each asks the back end for its goods,
// lays out its product folders, copies its photos step by step on the run's
// own pool (photo checks, finished photos with RAW files, rejected photos,
// design images, marked album, product photos), then writes the barcode, the
// work-sheet thumbnails, "快递产品信息.pdf" and "明细制作单.html", and finally
// reports missing photos and empty products.
//
// The pool jobs report back by calling the public slots below by name; those
// names are the contract with SeparateThread and ThumbnailThread. The window
// shows the state through view() and viewChanged(), and the report through
// runFinished(). Closing the window calls shutdown(): no job runs or reports
// after it returns.
class SortingRun : public QObject, public SeparateOwner
{
    Q_OBJECT
public:
    // What differs between the sorting tools.
    struct Options {
        // Rejected, design, marked-album and product-photo steps, and the "其它"
        // level of the destination. Off: only the finished photos are copied,
        // straight into the order folder.
        bool productSteps = true;
    };

    // What the window shows of the run.
    struct View {
        bool groupVisible = false;        // the progress box
        bool queryLabelVisible = false;   // "正在查询产品信息..."
        bool progressVisible = false;
        int progressValue = 0;
        int progressMaximum = 0;
        bool finishedVisible = false;
        QString finishedText;             // "已完成订单个数：n/m"
    };

    // `orders` is the window's result list; the run reads the ticks and marks
    // the order it takes. It must outlive the run.
    SortingRun(QList<OrderInfo> &orders, const Options &options, QObject *parent = nullptr);
    ~SortingRun() override;

    // Parent of the folder question and of the work-sheet file warning.
    void setDialogParent(QWidget *parent) { m_dialogParent = parent; }
    // The save folder as the window's path field shows it.
    void setSaveFolderText(const QString &text) { m_saveFolderText = text; }

    // The start button in sorting mode. False when refused (a run is going,
    // in this window or another, nothing is ticked, or the save folder does
    // not exist).
    bool start();
    bool isSeparating() const { return m_isSeparating; }
    bool hasCheckedOrder() const;
    int checkedCount() const;

    // Stops accepting results, drops the queued jobs and waits for the running
    // ones. Called when the window closes.
    void shutdown();

    const View &view() const { return m_view; }
    const QList<SeparateMessage> &messages() const { return m_messageList; }
    const OrderDetail &detail() const { return m_detail; }
    QString barcodePath() const { return barPath; }
    QString destination() const { return m_separatePath; }
    QThreadPool *pool() { return &m_pool; }

    static constexpr int kPoolThreads = 10;
    static constexpr int kThumbSize = 88;

signals:
    void viewChanged();
    // The run has ended (all orders done, or stopped by a failure): the report
    // text (empty when there is nothing to report) and the suggested file.
    void runFinished(const QString &report, const QString &fileName);

public slots:
    void fenjian_photoIsFileSlot_1(int num);
    void fenjian_finalPhotoSlot_2();
    void fenjian_delPhotoSlot_3();
    void fenjian_markPhoto_3_1();
    void fenjian_shejiPhotoSlot_3_2();
    void fenjian_productPhotoSlot_4(QString fullPicName);
    void fenjian_analysisPhotoInfo();
    void onFinishSaveThumb();
    void onFinishSeparateImage();

private slots:
    void queryProductsCallBack(QNetworkReply *reply);
    void queryPicInfoCallBack(QNetworkReply *reply);
    void queryOrderInfoCallBack(QNetworkReply *reply);

private:
    bool startNextOrder();
    void postQueryProducts(const QString &orderPhotoId);
    void separateNextOrder();
    void startSeparatePhotos();
    void startProductStep();
    // One answer of a copy step: counted and shown. True once the batch is complete.
    bool countAnswer(const QStringList &batch, int &answered);
    // One overwriting copy job per entry, from `from` + entry to `to` + entry.
    void startCopies(const QStringList &batch, const QString &from, const QString &to, int type);
    void prepareWorkSheet();
    void startDownloadBar();
    void getPicInfo();
    void postQueryOrderInfo();
    void saveExpressPdf();
    void saveHTML();
    void copyMarkedPhotos();
    // Ends the run for a failure of the order in work: the order is not
    // counted as sorted and the report names the failure.
    void stopRun(const QString &reason);
    void finishRun(const QString &report, const QString &fileName);
    void startJob(QRunnable *job, int priority);
    // Reads a reply of the run's requests; on a network error, a body that is
    // no JSON object or a failing "code" it shows why and stops the run.
    bool readReply(QNetworkReply *reply, const QString &what, BackendReply *out);
    void post(const QString &url, const QByteArray &body, void (SortingRun::*handler)(QNetworkReply *));
    void setProgress(int value);
    void setSeparating(bool on);
    void changed() { emit viewChanged(); }

    QList<OrderInfo> &m_orderList;
    Options m_options;
    QThreadPool m_pool;
    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QWidget> m_dialogParent;
    QString m_saveFolderText;
    View m_view;

    bool m_isSeparating = false;
    int m_currentRow = -1;
    int checkOrdersNum = 0;
    int finishOrdersNum = 0;
    QList<SeparateMessage> m_messageList;
    SeparateMessage m_currentMessage;

    QList<ProductPhotoInfo> m_productPhotoList;
    QString m_separatePath;
    QString m_orderFolder;
    ExpressHtml m_expressHtml;
    QString m_expressPage;

    int readyNum = 0;
    int photoCheckNum = 0;
    int photoCheckOkNum = 0;
    int finalPhotoOkNum = 0;
    int delPhotoOkNum = 0;
    int shejiPhotoOkNum = 0;
    int markPhotoOkNum = 0;
    int fenjian_productNum = 0;
    int fenjian_productOkNum = 0;
    int productBaseNum = 0;
    QStringList finalPhotoList;
    QStringList delPhotoList;
    QStringList markPhotoList;
    QStringList shejiPhotoList;
    bool m_productStepDone = false;

    QString m_barcodeUrl;
    QString barPath;
    QString m_workSheetHtml;
    bool m_workSheetSaved = false;
    OrderDetail m_detail;
};

#endif // SORTINGRUN_H
