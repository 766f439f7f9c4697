/*
 * Collects messages in a text area: both slots go through appendText(), and the button's click
 * empties the area.
 */
#include "alertcontroldialog.h"
#include "ui_alertcontroldialog.h"

AlertControlDialog::AlertControlDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AlertControlDialog)
{
    ui->setupUi(this);
}

AlertControlDialog::~AlertControlDialog()
{
    delete ui;
}

void AlertControlDialog::appendText(QString str)
{
    // append() starts a new paragraph itself, so this one is the gap above the message.
    ui->textEdit->append(QStringLiteral("\n"));
    ui->textEdit->append(str);
}

void AlertControlDialog::slt_apptxt(QString str)
{
    appendText(str);
}

void AlertControlDialog::slt_apptxt2(QString str)
{
    appendText(str);
}

void AlertControlDialog::on_pushButton_clicked()
{
    ui->textEdit->setText(QString());
}
