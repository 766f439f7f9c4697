#ifndef SPREADSHEETEXPORT_H
#define SPREADSHEETEXPORT_H

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class WindowWork;

// The tables the send-out and put-up windows export, written as .xlsx
// workbooks (libxlsxwriter): an optional title row, the header row, then one
// row per table row, every cell as text (ids and dates keep their leading
// zeros).
namespace SpreadsheetExport {

struct Table
{
    QString title;             // first row when not empty
    QStringList headers;
    QList<QStringList> rows;
};

// Writes the workbook whole or not at all: an existing file is replaced only
// once the disk has confirmed every byte of the new one, its flush and its
// close (WholeFile), and keeps its permissions. False with a reason in
// `error` when it cannot be written; an earlier file then stays as it was.
// Called on a worker: the flush waits for the disk.
bool write(const QString &path, const Table &table, QString *error = nullptr);

// The name a chosen file is written under: ".xlsx" replaces ".xls" and is
// added when the name has neither.
QString xlsxPath(const QString &chosen);

// Asks for the file with the save dialog (caption "保存", filter
// "Excel 文件(*.xls *.xlsx)", starting in `folder`, made first when it is
// missing, with `name` offered when not empty, over `parent`) and writes the
// table there as the window's own work (`work`, off the window's thread: a
// window that closes meanwhile does not wait for it, and the program ends
// once the file is written); a failure is shown in a "警告" box once the
// write has answered. `done`, when given, then gets the file written, or an
// empty text when the user cancelled (at once) or the file could not be
// written. Nothing answers a window that has closed meanwhile.
using Written = std::function<void(const QString &file)>;
void askAndWrite(WindowWork *work, QWidget *parent, const QString &folder, const QString &name, const Table &table,
                 Written done = {});

} // namespace SpreadsheetExport

#endif // SPREADSHEETEXPORT_H
