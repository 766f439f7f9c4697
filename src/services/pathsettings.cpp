/*
 * Joins sub-folder names, from OrderFolderTree or written here, to the base the object holds; each
 * call builds its path anew, so a changed base shows from the next call on.
 */
#include "pathsettings.h"

#include "orderfoldertree.h"

QString PathSettings::getPhotoPath() const { return orderDir + OrderFolderTree::photos; }
// Without a size in its name, this getter means the thumb1000 folder.
QString PathSettings::getThumbnailPath() const { return orderDir + OrderFolderTree::foldersOf(ImportKind::Photos).thumb1000; }
QString PathSettings::getThumbnail2250Path() const { return orderDir + OrderFolderTree::foldersOf(ImportKind::Photos).thumb2250; }
QString PathSettings::getFinePath() const { return orderDir + OrderFolderTree::finished; }
QString PathSettings::getFineThumbnailPath() const { return orderDir + OrderFolderTree::foldersOf(ImportKind::Finished).thumb1000; }
QString PathSettings::getFineThumbnail2250Path() const { return orderDir + OrderFolderTree::foldersOf(ImportKind::Finished).thumb2250; }
QString PathSettings::getDeletedPath() const { return orderDir + OrderFolderTree::rejected; }
// The base "D:/o/" gives "D:/o/marks/", but "D:/o" gives "D:/omarks/".
QString PathSettings::getMarksPath() const { return orderDir + QStringLiteral("marks/"); }

// Built on templateDir, so setOrderDir() leaves the template paths unchanged.
QString PathSettings::getBedroomTemplatePath() const { return templateDir + QStringLiteral("模板/卧室/"); }
QString PathSettings::getLivingRoomTemplatePath() const { return templateDir + QStringLiteral("模板/客厅/"); }
QString PathSettings::getOtherTemplatePath() const { return templateDir + QStringLiteral("模板/其他/"); }
