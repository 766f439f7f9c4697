#ifndef SEPARATEOUTPUTTREE_H
#define SEPARATEOUTPUTTREE_H

#include <QDate>
#include <QString>
#include <QStringList>

// The dated output tree of a sorting run and of the N8 export, kept in one
// place: every tool that names a folder or file of it takes it from here.
//
// Below the save root chosen for the run lies one dated folder
// ("yyyy-MM-dd"), in it one folder per order. A sorting run's order folder
// holds the product folders and the sorting destination: its "其它/" level,
// or the order folder itself for the shops that sort the special way. The
// destination holds the finished, rejected, design and marked-album folders,
// the hidden work-sheet thumbnail folder and the sheet files. The N8 export's
// order folder holds the copied "选版结果" and N8's design-sync data. The
// run's report is proposed in the dated folder.
//
// A value: the save root and the run's date. A run takes its date once when
// it starts, so a run across midnight keeps every order in one dated folder.
// Folder paths end with "/"; the texts are appended as they are (no
// cleaning of separators), because the back end is sent some of them.
class SeparateOutputTree
{
public:
    SeparateOutputTree() = default;
    // `saveRoot` with or without a separator at its end.
    SeparateOutputTree(const QString &saveRoot, const QDate &date);

    // The dated folder's name, "yyyy-MM-dd".
    static QString dateFolderName(const QDate &date);

    bool isEmpty() const { return m_root.isEmpty(); }
    // The save root ending with a separator; empty when none was given.
    QString saveRoot() const { return m_root; }
    QDate date() const { return m_date; }

    // <save root>/<yyyy-MM-dd>/
    QString datedFolder() const;
    // <dated folder>/<order folder name>/
    QString orderFolder(const QString &orderFolderName) const;
    // The run's report file proposed to the user: the dated folder, the
    // order numbers joined with "、" (each once, in the order first given,
    // separators replaced by '_') and "分件结果.txt".
    QString reportFile(const QStringList &orderLabels) const;

    // The N8 export's order folder name: "<order>-服务次<service count> <customers>".
    static QString n8OrderFolderName(const QString &orderPayForKey, const QString &serviceTimes,
                                     const QString &customerNames);
    // Below an N8 export order folder: the copied selection result, and the
    // folder of N8's design-sync data of the order's N8 folder `relative`.
    static QString n8ResultFolder(const QString &orderFolder);
    static QString n8DesignSyncFolder(const QString &orderFolder, const QString &relative);
    // The name of that data folder below an N8 folder.
    static QString n8DesignSyncName(const QString &relative);

    // The sorting destination of a sorting order folder: its "其它/" level
    // with `otherLevel`, else the order folder itself.
    static QString destination(const QString &orderFolder, bool otherLevel);

    // Fixed folders below a sorting destination, each ending with "/".
    static const QString rejected;         // "汰片/"
    static const QString design;           // "设计/"
    static const QString workSheetThumbs;  // "制作单缩略图/", hidden
    // The folder of the marked photos' copies inside "制作单缩略图/".
    static const QString markedCopies;     // "marks/"
    // A folder the shop names (finished photos, marked album) below a
    // destination, ending with "/".
    static QString shopFolder(const QString &destination, const QString &name);

    // The sheet files of a sorting destination. They have always been named
    // with one more "/" after the destination's own; the barcode's path is
    // sent to the back end as it is, so the spelling stays.
    enum Sheet {
        Barcode,        // "条形码.jpg"
        WorkSheet,      // "明细制作单.html"
        WorkSheetPdf,   // "明细制作单.pdf"
        ExpressSheet,   // "快递产品信息.pdf"
    };
    static QString sheetFile(const QString &destination, Sheet sheet);

private:
    QString m_root;
    QDate m_date;
};

#endif // SEPARATEOUTPUTTREE_H
