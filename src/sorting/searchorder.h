#ifndef SEARCHORDER_H
#define SEARCHORDER_H

#include "orderinfo.h"
#include "sortingrun.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QStringList>
#include <QVector>

class DeletionProgressView;
class OrderPhotoDeleter;
class OrderResultTable;
class QNetworkAccessManager;
class QNetworkReply;

namespace Ui {
class SearchOrder;
}

// The design-sorting window (launcher tool 1, mode "分件管理"): search orders by
// thirteen search types and the ticked stores, tick result rows, choose the
// save folder and start the sorting run. The run itself is a SortingRun owned
// by the window; closing the window shuts it down before the window goes.
class SearchOrder : public QDialog
{
    Q_OBJECT
public:
    explicit SearchOrder(QWidget *parent = nullptr);
    ~SearchOrder() override;

    void setMode(const QString &mode);
    void refreshTableView();
    bool hasCheckedOrder() const;
    static QString removeSpecialChars(QString text);
    void readSeparatePath();
    // The order's work sheet composed locally from the values of the run.
    QString getHTMLString();

    // Widths of the 15 result columns for a table `tableWidth` pixels wide.
    static QVector<int> columnWidths(int tableWidth);

    QList<OrderInfo> &orderList() { return m_orderList; }
    SortingRun *run() const { return m_run; }
    // The latest run of the deletion mode while it lasts.
    OrderPhotoDeleter *deleter() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void clickCancel();
    void clickSearch();
    void queryCallBack(QNetworkReply *reply);
    void on_tableView_doubleClicked(QModelIndex index);
    void openOrderDir();
    void showMouseRightButton(QPoint pos);
    void showWidget();
    void on_selectPathButton_clicked();
    void on_tableView_clicked(QModelIndex index);
    void on_pushButton_separate_clicked();
    void on_pushButton_selectAll_clicked();
    void on_pushButton_selectOpposite_clicked();
    void startDel();
    void on_comboBox_currentIndexChanged(int index);
    void updateRunView();
    void showRunReport(const QString &report, const QString &fileName);

private:
    void setSearchTypes(const QStringList &types);
    void postDataFunc(QByteArray &body);

    Ui::SearchOrder *ui;
    OrderResultTable *m_table = nullptr;
    QList<OrderInfo> m_orderList;
    QNetworkAccessManager *m_manager = nullptr;
    SortingRun *m_run = nullptr;
    DeletionProgressView *m_deletion = nullptr;
};

#endif // SEARCHORDER_H
