#ifndef SINGLEIMPORTKIND_H
#define SINGLEIMPORTKIND_H

#include "orderfoldertree.h"

#include <QString>

// What the single-order import does differently for photos, finished photos
// and design images, as data: every kind-dependent text and folder of the
// window and its workers comes from here.
struct SingleImportKind
{
    ImportKind kind = ImportKind::Photos;
    bool valid = false;            // one of the three kinds
    int buttonId = 0;              // id of the kind button in its group (1, 2, 3)
    QString buttonText;            // "导入照片"
    QString loadingText;           // "导入照片(加载中)"
    QString windowTitle;           // "导入照片(原片)"
    QString appendNameLabel;       // text of the photo append-name caption
    bool editableNames = false;    // order prefix and append names may be edited
    QString folder;                // "照片" (no separator)
    QString iconFolder;            // "thumbnail": the icons listed
    QString caption;               // "订单已导入照片"
    int typeId = 0;                // "typeid" of the import report
    bool countsBackup = false;     // the backup "照片/" is counted before and after

    OrderFolderTree::KindFolders folders() const { return OrderFolderTree::foldersOf(kind); }
    bool isValid() const { return valid; }
    // The heading over the order's photos of the kind: the caption and the
    // count in one pair of full-width brackets ("订单已导入照片（12张）").
    QString heading(int photos) const
    {
        return caption + QStringLiteral("（") + QString::number(photos) + QStringLiteral("张）");
    }

    // Photos, finished photos and design images; any other kind gives an
    // invalid kind.
    static SingleImportKind of(ImportKind kind);
    // The kind of a kind button's id (1 to 3); invalid for any other id.
    static SingleImportKind ofButton(int id);
};

#endif // SINGLEIMPORTKIND_H
