#ifndef PATHSETTINGS_H
#define PATHSETTINGS_H

#include <QString>

// The folder of one order with the paths of its fixed sub-folders, and the
// output folders of its work sheet. A value: whoever works on an order holds
// one for that order, so two orders in work at once never share a folder.
// Every builder appends its sub-folder text to the base as it stands (no
// separator is added), and every result ends with "/" so a file name can
// follow.
class PathSettings
{
public:
    explicit PathSettings(const QString &orderDir = QString()) : orderDir(orderDir) {}

    void setOrderDir(const QString &dir) { orderDir = dir; }
    QString getOrderDir() const { return orderDir; }
    QString getPhotoPath() const;
    QString getThumbnailPath() const;
    QString getThumbnail2250Path() const;
    QString getFinePath() const;
    QString getFineThumbnailPath() const;
    QString getFineThumbnail2250Path() const;
    QString getDeletedPath() const;
    QString getMarksPath() const;

    void setTemplateDir(const QString &dir) { templateDir = dir; }
    QString getTemplateDir() const { return templateDir; }
    QString getBedroomTemplatePath() const;
    QString getLivingRoomTemplatePath() const;
    QString getOtherTemplatePath() const;

    void setWorkSheetDir(const QString &dir) { workSheetDir = dir; }
    QString getWorkSheetDir() const { return workSheetDir; }
    void setWorkSheetThumbDir(const QString &dir) { workSheetThumbDir = dir; }
    QString getWorkSheetThumbDir() const { return workSheetThumbDir; }

    void setAuxDir1(const QString &dir) { auxDir1 = dir; }
    QString getAuxDir1() const { return auxDir1; }
    void setAuxDir2(const QString &dir) { auxDir2 = dir; }
    QString getAuxDir2() const { return auxDir2; }

private:
    QString orderDir;
    QString templateDir;
    QString workSheetDir = QStringLiteral("");
    QString workSheetThumbDir;
    QString auxDir1;
    QString auxDir2;
};

#endif // PATHSETTINGS_H
