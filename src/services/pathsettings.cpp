#include "pathsettings.h"

#include "orderfoldertree.h"

QString PathSettings::workSheetThumbDir;
QString PathSettings::workSheetDir = QStringLiteral("");
QString PathSettings::auxDir2;
QString PathSettings::templateDir;
QString PathSettings::orderDir;
QString PathSettings::auxDir1;

void PathSettings::setOrderDir(const QString &dir) { orderDir = dir; }
QString PathSettings::getOrderDir() { return orderDir; }
QString PathSettings::getPhotoPath() { return orderDir + OrderFolderTree::photos; }
QString PathSettings::getThumbnailPath() { return orderDir + OrderFolderTree::foldersOf(OrderFolderTree::Photos).thumb1000; }
QString PathSettings::getThumbnail2250Path() { return orderDir + OrderFolderTree::foldersOf(OrderFolderTree::Photos).thumb2250; }
QString PathSettings::getFinePath() { return orderDir + OrderFolderTree::finished; }
QString PathSettings::getFineThumbnailPath() { return orderDir + OrderFolderTree::foldersOf(OrderFolderTree::Finished).thumb1000; }
QString PathSettings::getFineThumbnail2250Path() { return orderDir + OrderFolderTree::foldersOf(OrderFolderTree::Finished).thumb2250; }
QString PathSettings::getDeletedPath() { return orderDir + OrderFolderTree::rejected; }
QString PathSettings::getMarksPath() { return orderDir + QStringLiteral("marks/"); }

void PathSettings::setTemplateDir(const QString &dir) { templateDir = dir; }
QString PathSettings::getTemplateDir() { return templateDir; }
QString PathSettings::getBedroomTemplatePath() { return templateDir + QStringLiteral("模板/卧室/"); }
QString PathSettings::getLivingRoomTemplatePath() { return templateDir + QStringLiteral("模板/客厅/"); }
QString PathSettings::getOtherTemplatePath() { return templateDir + QStringLiteral("模板/其他/"); }

QString PathSettings::getWorkSheetDir() { return workSheetDir; }
void PathSettings::setWorkSheetThumbDir(const QString &dir) { workSheetThumbDir = dir; }
QString PathSettings::getWorkSheetThumbDir() { return workSheetThumbDir; }

void PathSettings::setAuxDir1(const QString &dir) { auxDir1 = dir; }
QString PathSettings::getAuxDir1() { return auxDir1; }
void PathSettings::setAuxDir2(const QString &dir) { auxDir2 = dir; }
QString PathSettings::getAuxDir2() { return auxDir2; }
