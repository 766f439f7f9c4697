#ifndef PATHSETTINGS_H
#define PATHSETTINGS_H

#include <QString>

// The folder of the order in work and the output folders of its work sheet,
// process-wide, with the paths of the order folder's fixed sub-folders. Every
// builder appends its sub-folder text to the base as it stands (no separator
// is added), and every result ends with "/" so a file name can follow.
class PathSettings
{
public:
    PathSettings() = delete;

    static QString workSheetThumbDir;
    static QString workSheetDir;  // assigned directly by the work-sheet thumbnail worker
    static QString auxDir2;
    static QString templateDir;
    static QString orderDir;
    static QString auxDir1;

    static void setOrderDir(const QString &dir);
    static QString getOrderDir();
    static QString getPhotoPath();
    static QString getThumbnailPath();
    static QString getThumbnail2250Path();
    static QString getFinePath();
    static QString getFineThumbnailPath();
    static QString getFineThumbnail2250Path();
    static QString getDeletedPath();
    static QString getMarksPath();

    static void setTemplateDir(const QString &dir);
    static QString getTemplateDir();
    static QString getBedroomTemplatePath();
    static QString getLivingRoomTemplatePath();
    static QString getOtherTemplatePath();

    static QString getWorkSheetDir();
    static void setWorkSheetThumbDir(const QString &dir);
    static QString getWorkSheetThumbDir();

    static void setAuxDir1(const QString &dir);
    static QString getAuxDir1();
    static void setAuxDir2(const QString &dir);
    static QString getAuxDir2();
};

#endif // PATHSETTINGS_H
