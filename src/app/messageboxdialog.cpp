#include "messageboxdialog.h"
#include "ui_messageboxdialog.h"

#include "appmessagebox.h"
#include "filedialogs.h"
#include "fileoperation.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

MessageBoxDialog::MessageBoxDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::MessageBoxDialog)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("提示:   分件成功!"));
    ui->textEdit->setStyleSheet(QStringLiteral(
        "QTextEdit{background-color:rgba(255, 255, 255, 0);border-style: solid;border-width: 0px;}"));
}

MessageBoxDialog::~MessageBoxDialog()
{
    delete ui;
}

void MessageBoxDialog::setMessage(const QString &text, const QString &fileName)
{
    if (!text.isEmpty()) {
        m_message = text;
        m_fileName = fileName;
        // Plain text: the report names orders, products and photos as the
        // back end spells them, and a "<" there is no markup.
        ui->textEdit->setPlainText(text);
        return;
    }
    ui->textEdit->setFixedHeight(120);
    ui->textEdit->setPlainText(QStringLiteral("分件成功!"));
    ui->pushButton_close->setText(QStringLiteral("确认"));
    ui->pushButton_save->hide();
}

void MessageBoxDialog::setOrderCounts(int sortedOrders, int failedOrders)
{
    if (failedOrders <= 0)
        setWindowTitle(QStringLiteral("提示:   分件成功!"));
    else if (sortedOrders > 0)
        setWindowTitle(QStringLiteral("提示:   部分订单分件失败"));
    else
        setWindowTitle(QStringLiteral("提示:   分件失败"));
}

bool MessageBoxDialog::saveReport(const QString &path, const QString &text, QString *errorText)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    QTextStream stream(&file);  // default codec: the system locale's code page
    stream << text;
    stream.flush();
    if (stream.status() != QTextStream::Ok)
        file.cancelWriting();
    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    return true;
}

// The dialog opens in the folder of the proposed file. One that does not
// exist (a run that could not make its dated folder) would make it open in
// whatever folder a dialog showed last, a camera card maybe, and the report
// would be saved there unnoticed: the nearest folder above it that exists
// is proposed instead, with the same file name.
QString MessageBoxDialog::proposedPath(const QString &fileName)
{
    if (fileName.isEmpty() || QDir::isRelativePath(fileName))
        return fileName;
    const QFileInfo proposed(fileName);
    QString folder = proposed.path();
    if (QFileInfo(folder).isDir())
        return fileName;
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).path();
        if (up == folder)
            return fileName;
        folder = up;
    }
    return QDir(folder).filePath(proposed.fileName());
}

void MessageBoxDialog::on_pushButton_save_clicked()
{
    const QString path =
        FileDialogs::getSaveFileName(this, tr("另存为"), proposedPath(m_fileName), tr("文本 (*.txt)"));
    // Cancelled, or not written: the window stays so the report is not lost
    // (it cannot be shown again); the user saves elsewhere or closes it.
    if (path.isEmpty())
        return;
    QString error;
    if (!saveReport(path, m_message, &error)) {
        qDebug() << "report not saved:" << path << error;
        AppMessageBox::warning(this, QStringLiteral("警告"),
                               QStringLiteral("保存失败：\n%1\n%2").arg(path, FileOperation::writeFailure(path)));
        return;
    }
    close();
}

void MessageBoxDialog::on_pushButton_close_clicked()
{
    close();
}
