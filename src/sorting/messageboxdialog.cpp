#include "messageboxdialog.h"
#include "ui_messageboxdialog.h"

#include "applog.h"
#include "appmessagebox.h"
#include "filedialogs.h"
#include "wholefile.h"
#include "windowjobs.h"
#include "windowwork.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

MessageBoxDialog::MessageBoxDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::MessageBoxDialog)
{
    ui->setupUi(this);
    // Named by the window whose report it is; a save still answering when
    // the window closes is for nobody, and is written without it.
    m_saves = WindowJobs::of(this)->work(parent ? parent->window()->windowTitle() : QStringLiteral("分件"));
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

QByteArray MessageBoxDialog::reportBytes(const QString &text)
{
    QByteArray bytes;
    QTextStream stream(&bytes, QIODevice::WriteOnly);  // default codec: the system locale's code page
    stream << text;
    stream.flush();
    return bytes;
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
    // Written whole, off the window's thread: the flush can wait behind the
    // run's photo copies. The buttons wait for the answer; a window closed
    // meanwhile does not, and the file is written all the same.
    ui->pushButton_save->setEnabled(false);
    ui->pushButton_close->setEnabled(false);
    m_saves->run(
            QStringLiteral("保存分件结果 ") + QDir::toNativeSeparators(path), QFileInfo(path).path(),
            [path, bytes = reportBytes(m_message)] {
                const QString failure = WholeFile::write(path, bytes);
                // Logged here: with its window gone no box names it.
                if (!failure.isEmpty())
                    qCWarning(lcApp) << "report not saved:" << path << failure;
                return failure;
            },
            [this, path](const QString &failure) { reportSaved(path, failure); }, 0, JobPiece::OnStop::Finish);
}

void MessageBoxDialog::reportSaved(const QString &path, const QString &failure)
{
    ui->pushButton_save->setEnabled(true);
    ui->pushButton_close->setEnabled(true);
    if (failure.isEmpty()) {
        close();
        return;
    }
    AppMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("保存失败：\n%1\n%2").arg(path, failure));
}

void MessageBoxDialog::on_pushButton_close_clicked()
{
    close();
}
