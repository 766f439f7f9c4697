#include "spreadsheetexport.h"

#include "appmessagebox.h"
#include "filedialogs.h"
#include "offthread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QThreadPool>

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
    QString reason;
    // Written beside the target first, so a failed export never leaves a
    // broken workbook where a good file was. The file is created the way any
    // new file is (not private to its owner, as a temporary file would be),
    // and a replaced file keeps its permissions.
    const QString folder = QFileInfo(path).absolutePath();
    QString partial;
    for (int attempt = 0; attempt < 100 && partial.isEmpty(); ++attempt) {
        const QString candidate = folder
            + QStringLiteral("/.export-%1.xlsx").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        QFile reserve(candidate);
        if (reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            partial = candidate;
        else if (!reserve.exists())
            reason = reserve.errorString();  // not a name clash: trying again will not help
        if (!reason.isEmpty())
            break;
    }
    if (!partial.isEmpty() && QFileInfo::exists(path))
        QFile::setPermissions(partial, QFileInfo(path).permissions());
    bool ok = !partial.isEmpty() && writeWorkbook(partial, table, &reason);
    if (ok && QFileInfo::exists(path) && !QFile::remove(path)) {
        reason = QStringLiteral("cannot replace the existing file");
        ok = false;
    }
    if (ok && !QFile::rename(partial, path)) {
        reason = QStringLiteral("cannot move the workbook into place");
        ok = false;
    }
    if (!ok) {
        if (!partial.isEmpty())
            QFile::remove(partial);
        if (error)
            *error = reason;
    }
    return ok;
}

void askAndWrite(QWidget *parent, const QString &folder, const QString &name, const Table &table, Written done)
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
    // Without a window the answer comes to the application.
    QObject *answered = parent ? static_cast<QObject *>(parent) : QCoreApplication::instance();
    OffThread::run(
            QThreadPool::globalInstance(), answered,
            [path, table] {
                QString error;
                return write(path, table, &error) ? QString() : error;
            },
            [window, path, done](const QString &error) {
                if (!error.isEmpty())
                    AppMessageBox::information(window, QStringLiteral("警告"),
                                               QStringLiteral("导出失败：%1\n%2").arg(QDir::toNativeSeparators(path), error));
                if (done)
                    done(error.isEmpty() ? path : QString());
            });
}

} // namespace SpreadsheetExport
