#include "spreadsheetexport.h"

#include "appmessagebox.h"
#include "dispatchlog.h"
#include "filedialogs.h"
#include "wholefile.h"
#include "windowwork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace SpreadsheetExport {

namespace {
QByteArray localPath(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toUtf8();  // libxlsxwriter takes UTF-8 names on Windows
#else
    return QFile::encodeName(path);
#endif
}

bool writeWorkbook(const QString &path, const Table &table, QString *error)
{
    lxw_workbook *workbook = workbook_new(localPath(path).constData());
    if (!workbook) {
        *error = QStringLiteral("cannot create the workbook");
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);

    lxw_row_t row = 0;
    auto writeRow = [&](const QStringList &cells, lxw_format *format) {
        for (int col = 0; col < cells.size(); ++col) {
            if (!cells.at(col).isEmpty())
                worksheet_write_string(sheet, row, lxw_col_t(col), cells.at(col).toUtf8().constData(), format);
        }
        ++row;
    };
    if (!table.title.isEmpty())
        writeRow({table.title}, bold);
    writeRow(table.headers, bold);
    for (const QStringList &cells : table.rows)
        writeRow(cells, nullptr);
    if (!table.headers.isEmpty())
        worksheet_set_column(sheet, 0, lxw_col_t(table.headers.size() - 1), 16, nullptr);

    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

// The whole file, or nothing with the reason.
QByteArray readAll(const QString &path, QString *error)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        *error = file.errorString();
    return bytes;
}
} // namespace

QString xlsxPath(const QString &chosen)
{
    if (chosen.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return chosen;
    if (chosen.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return chosen + QLatin1Char('x');
    return chosen + QStringLiteral(".xlsx");
}

bool write(const QString &path, const Table &table, QString *error)
{
    // libxlsxwriter closes its file unchecked and never flushes it to the
    // disk: the workbook is made in a local folder of its own and its bytes
    // then placed whole, every step checked, so a refused write never
    // leaves a broken workbook where a good file was.
    QString reason;
    QByteArray bytes;
    const QTemporaryDir scratch;
    const QString made = scratch.filePath(QStringLiteral("export.xlsx"));
    if (!scratch.isValid())
        reason = scratch.errorString();
    else if (writeWorkbook(made, table, &reason))
        bytes = readAll(made, &reason);
    if (reason.isEmpty())
        reason = WholeFile::write(path, bytes);
    if (!reason.isEmpty() && error)
        *error = reason;
    return reason.isEmpty();
}

void askAndWrite(WindowWork *work, QWidget *parent, const QString &folder, const QString &name, const Table &table,
                 Written done)
{
    // The documents folder need not exist yet on a new account; the dialog
    // would otherwise start one level up with the folder's name as the file name.
    QDir().mkpath(folder);
    const QString start = name.isEmpty() ? folder : folder + QLatin1Char('/') + name;
    const QString chosen = FileDialogs::getSaveFileName(parent, QStringLiteral("保存"), start,
                                                        QStringLiteral("Excel 文件(*.xls *.xlsx)"));
    if (chosen.isEmpty()) {
        if (done)
            done(QString());
        return;
    }
    const QString path = xlsxPath(chosen);
    const QPointer<QWidget> window = parent;
    // Asked for, the file is written also when the window closes meanwhile.
    work->run(
            QStringLiteral("导出 ") + QDir::toNativeSeparators(path), QFileInfo(path).path(),
            [path, table] {
                QString error;
                if (write(path, table, &error))
                    return QString();
                // Logged here as well: with its window gone the box below is not shown.
                qCWarning(lcDispatch) << "export not written:" << path << error;
                return error;
            },
            [window, path, done](const QString &error) {
                if (!error.isEmpty())
                    AppMessageBox::warning(window, QStringLiteral("警告"),
                                           QStringLiteral("导出失败：%1\n%2").arg(QDir::toNativeSeparators(path), error));
                if (done)
                    done(error.isEmpty() ? path : QString());
            },
            0, JobPiece::OnStop::Finish);
}

} // namespace SpreadsheetExport
