#include "singleimportkind.h"

namespace {

SingleImportKind row(ImportKind kind, const char *button, const char *loading, const char *title, const char *label,
                     bool editable, const char *caption, bool backup)
{
    SingleImportKind k;
    k.kind = kind;
    k.valid = true;
    // The buttons and the reports count the kinds from 1.
    k.buttonId = ImportKinds::typeId(kind) + 1;
    k.buttonText = QString::fromUtf8(button);
    k.loadingText = QString::fromUtf8(loading);
    k.windowTitle = QString::fromUtf8(title);
    k.appendNameLabel = QString::fromUtf8(label);
    k.editableNames = editable;
    // The folders are the order folder layout's, without their separator.
    k.folder = k.folders().store.chopped(1);
    k.iconFolder = k.folders().thumb1000.chopped(1);
    k.caption = QString::fromUtf8(caption);
    k.typeId = k.buttonId;
    k.countsBackup = backup;
    return k;
}

} // namespace

SingleImportKind SingleImportKind::of(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Photos:
        return row(kind, "导入照片", "导入照片(加载中)", "导入照片(原片)", "照片附加名", true, "订单已导入照片", true);
    case ImportKind::Finished:
        return row(kind, "导入成品", "导入成品(加载中)", "导入照片(成品)", "订单附加名", false, "订单已导入成品", false);
    case ImportKind::Design:
        return row(kind, "导入设计", "导入设计(加载中)", "导入照片(设计)", "订单附加名", false, "订单已导入设计", false);
    default:
        return SingleImportKind();
    }
}

SingleImportKind SingleImportKind::ofButton(int id)
{
    const std::optional<ImportKind> kind = ImportKinds::ofTypeId(id - 1);
    return kind ? of(*kind) : SingleImportKind();
}
