#ifndef MESSAGEBOXDIALOG_H
#define MESSAGEBOXDIALOG_H

#include <QDialog>

class WindowWork;

namespace Ui {
class MessageBoxDialog;
}

// The closing report of a sorting run: shows the report text and saves it as
// a text file, or shows a short success note when there is nothing to report.
// Callers: construct with the run's window as parent, setMessage,
// setModal(true), show().
class MessageBoxDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MessageBoxDialog(QWidget *parent = nullptr);
    ~MessageBoxDialog() override;

    void setMessage(const QString &text, const QString &fileName);
    // How many orders the run sorted and how many failed: the title says
    // success only when none failed.
    void setOrderCounts(int sortedOrders, int failedOrders);

    // The report as its file holds it: the system locale's code page,
    // without byte-order mark and with line ends as they stand.
    static QByteArray reportBytes(const QString &text);

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_close_clicked();

private:
    static QString proposedPath(const QString &fileName);
    // The answer of the write of `path`: the window closes, or says why the
    // file was not written.
    void reportSaved(const QString &path, const QString &failure);

    Ui::MessageBoxDialog *ui;
    // The save, a job of the program: the ending window names it.
    WindowWork *m_saves = nullptr;
    QString m_message;
    QString m_fileName;
};

#endif // MESSAGEBOXDIALOG_H
