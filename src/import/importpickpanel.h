#ifndef IMPORTPICKPANEL_H
#define IMPORTPICKPANEL_H

#include <QObject>
#include <QString>

class ImportOrderModel;
class ImportOrderRows;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableWidget;
class QVBoxLayout;

// The clicked order's pick of the import type as the batch import window
// shows it: the folder and photo suffixes the imported files are named
// with, edited in place (cleaned of what a file name cannot hold), and the
// names the chosen files will have. Its own class because the suffixes are
// the order's state: what is typed goes straight into the rows' current
// order, and showing an order takes its folder name as its prefix.
class ImportPickPanel : public QObject
{
    Q_OBJECT

public:
    // Builds the name fields into `layout` and the chosen names as the
    // first column of `filesRow`.
    ImportPickPanel(QVBoxLayout *layout, QHBoxLayout *filesRow, ImportOrderRows *rows, QObject *parent);

    // Shows `order`'s pick of the rows' type.
    void show(ImportOrderModel *order);
    // No order shown: the fields empty, the folder suffix open.
    void clear();
    // The chosen names emptied (the pick is dropped).
    void clearChosen();
    void setFolderSuffixEditable(bool editable);
    // Only photos take a photo suffix.
    void setImageSuffixEditable(bool editable);

private:
    void takeOrderPrefix(ImportOrderModel *order);
    void folderSuffixTyped(const QString &text);
    void imageSuffixTyped(const QString &text);
    void fitChosenNames();

    ImportOrderRows *const m_rows;
    QLineEdit *m_folderEdit = nullptr;
    QLineEdit *m_imageEdit = nullptr;
    QTableWidget *m_chosen = nullptr;
    // The folder name last taken as an order's prefix: a row showing the
    // same name again sets no prefix (see takeOrderPrefix).
    QString m_prefixShown;
};

#endif // IMPORTPICKPANEL_H
