#ifndef ALERTCONTROLDIALOG_H
#define ALERTCONTROLDIALOG_H

#include <QDialog>

namespace Ui {
class AlertControlDialog;
}

// A running log: any QString signal can be connected to its slots; each
// message lands below an empty line. "清空" empties the area.
class AlertControlDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AlertControlDialog(QWidget *parent = nullptr);
    ~AlertControlDialog() override;

    void appendText(QString str);

public slots:
    void slt_apptxt(QString str);
    void slt_apptxt2(QString str);

private slots:
    void on_pushButton_clicked();

private:
    Ui::AlertControlDialog *ui;
};

#endif // ALERTCONTROLDIALOG_H
