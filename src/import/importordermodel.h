#ifndef IMPORTORDERMODEL_H
#define IMPORTORDERMODEL_H

#include "importtype.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

// One order of a batch import: the order's values from the back end's order
// list, its folders on the server, backup and N8 roots, the naming strings,
// the files picked per import type and the dialog's per-type counters.
// Created without a parent by the order search window; whoever holds the
// pointer decides its lifetime. No lock: the GUI thread changes it, and only
// while no import thread works on it.
class ImportOrderModel : public QObject
{
    Q_OBJECT
public:
    // Reads one element of the order-list reply's "data" array. Every value is
    // read as a JSON string: numbers, nulls and missing keys give "".
    explicit ImportOrderModel(const QJsonObject &order, QObject *parent = nullptr);
    explicit ImportOrderModel(QObject *parent = nullptr);
    ~ImportOrderModel() override = default;

    // "<booking number>-<service count>": the order folder's name before
    // cleaning, and the order's label in messages.
    QString getOrderFolderName() const;

    // The names under which `files` are stored for an import type, one per
    // path and in the same order: the photo-name suffix of types 0 to 2 goes
    // before the extension, videos keep their names.
    QStringList getImportImgNames(const QStringList &files, int importType) const;

    // The picked files of an import type 0 to 4 (empty for any other type).
    QStringList fileListOfType(int importType) const;
    // The folder suffix that names the order folder for an import type.
    QString folderSuffixOfType(int importType) const;
    // Whether files (or an N8 folder) picked for some type wait for their
    // import: dropping the order would lose the pick.
    bool hasPicksNotImported() const;

    // The per-type members by import type (0 to 5 for the flag, 0 to 4 for
    // the others); other types read as nothing and are not written.
    void setFileListOfType(int importType, const QStringList &files) { set(membersOf(importType).files, files); }
    bool isImportedOfType(int importType) const { return get(membersOf(importType).flag); }
    void setImportedOfType(int importType, bool imported) { set(membersOf(importType).flag, imported); }
    quint16 selectedCountOfType(int importType) const { return get(membersOf(importType).selected); }
    void setSelectedCountOfType(int importType, quint16 count) { set(membersOf(importType).selected, count); }
    quint16 importedCountOfType(int importType) const { return get(membersOf(importType).imported); }
    void setImportedCountOfType(int importType, quint16 count) { set(membersOf(importType).imported, count); }
    // The naming strings of the image types 0 to 2 (folder suffixes: see
    // folderSuffixOfType and the setters below, which set all three).
    QString imageSuffixOfType(int importType) const { return get(membersOf(importType).imageSuffix); }
    void setImageSuffixOfType(int importType, const QString &suffix) { set(membersOf(importType).imageSuffix, suffix); }
    void setOrderPrefixOfType(int importType, const QString &prefix) { set(membersOf(importType).orderPrefix, prefix); }

    // Values of the order as the back end sent them (read-only).
    QString getOrderPhotoId() const { return orderPhotoId; }
    QString getOrderPayForKey() const { return orderPayForKey; }
    QString getOrderPayForKey2() const { return orderPayForKey2; }
    QString getStoresName() const { return storesName; }
    QString getPhotoType() const { return photoType; }
    QString getPhotoType2() const { return photoType2; }
    QString getServiceTimes() const { return serviceTimes; }
    QString getCustomerName() const { return customerName; }
    QString getBName() const { return bName; }
    QString getWName() const { return wName; }
    QString getMName() const { return mName; }
    QString getComboName() const { return comboName; }
    QString getComboPrice() const { return comboPrice; }
    QString getOrderPrice() const { return orderPrice; }
    QString getOrderBasePrice() const { return orderBasePrice; }
    QString getBookTime() const { return bookTime; }
    QString getGotoDigitalTime() const { return gotoDigitalTime; }
    QString getGotoDigitalTimeText() const { return gotoDigitalTimeText; }
    QString getShotDate() const { return shotDate; }
    QString getSampleDate() const { return sampleDate; }
    QString getRole1() const { return role1; }
    QString getRole2() const { return role2; }
    QString getYinDouEr() const { return yinDouEr; }
    QString getTiaoSeName() const { return tiaoSeName; }
    QString getTiaoXiName() const { return tiaoXiName; }
    QString getPicRoot() const { return picRoot; }
    QString getBakPicRoot() const { return bakPicRoot; }
    QString getHomePicRoot() const { return homePicRoot; }
    QString getN8ServerPath() const { return n8ServerPath; }
    // The order's folders and import roots as the back end writes them,
    // before conversion to this machine's paths.
    QString getOrderPath() const { return orderPath; }
    QString getOrderBakPicPath() const { return orderBakPicPath; }
    QString getPicPath() const { return picPath; }
    QString getBakPicPath() const { return bakPicPath; }

    // Values the dialog and the folder builder change.
    QString getCurOrderPath() const { return curOrderPath; }
    void setCurOrderPath(const QString &value) { curOrderPath = value; }
    QString getCurOrderBakPath() const { return curOrderBakPath; }
    void setCurOrderBakPath(const QString &value) { curOrderBakPath = value; }
    QString getOrderPrefix0() const { return orderPrefix0; }
    void setOrderPrefix0(const QString &value) { orderPrefix0 = value; }
    QString getOrderPrefix1() const { return orderPrefix1; }
    void setOrderPrefix1(const QString &value) { orderPrefix1 = value; }
    QString getOrderPrefix2() const { return orderPrefix2; }
    void setOrderPrefix2(const QString &value) { orderPrefix2 = value; }
    QString getImageSuffix0() const { return imageSuffix0; }
    void setImageSuffix0(const QString &value) { imageSuffix0 = value; }
    QString getImageSuffix1() const { return imageSuffix1; }
    void setImageSuffix1(const QString &value) { imageSuffix1 = value; }
    QString getImageSuffix2() const { return imageSuffix2; }
    void setImageSuffix2(const QString &value) { imageSuffix2 = value; }
    QString getN8Str1() const { return n8Str1; }
    void setN8Str1(const QString &value) { n8Str1 = value; }
    QString getN8Str2() const { return n8Str2; }
    void setN8Str2(const QString &value) { n8Str2 = value; }
    QString getN8PathTop() const { return n8PathTop; }
    void setN8PathTop(const QString &value) { n8PathTop = value; }

    // The three folder suffixes always hold the same text: each setter sets all three.
    QString getFolderSuffix0() const { return folderSuffix0; }
    QString getFolderSuffix1() const { return folderSuffix1; }
    QString getFolderSuffix2() const { return folderSuffix2; }
    void setFolderSuffix0(const QString &value) { setAllFolderSuffixes(value); }
    void setFolderSuffix1(const QString &value) { setAllFolderSuffixes(value); }
    void setFolderSuffix2(const QString &value) { setAllFolderSuffixes(value); }

    QStringList getFileList0() const { return fileList0; }
    void setFileList0(const QStringList &value) { fileList0 = value; }
    QStringList getFileList1() const { return fileList1; }
    void setFileList1(const QStringList &value) { fileList1 = value; }
    QStringList getFileList2() const { return fileList2; }
    void setFileList2(const QStringList &value) { fileList2 = value; }
    QStringList getFileList3() const { return fileList3; }
    void setFileList3(const QStringList &value) { fileList3 = value; }
    QStringList getFileList4() const { return fileList4; }
    void setFileList4(const QStringList &value) { fileList4 = value; }
    quint16 getSelectedCount0() const { return selectedCount0; }
    void setSelectedCount0(const quint16 &value) { selectedCount0 = value; }
    quint16 getSelectedCount1() const { return selectedCount1; }
    void setSelectedCount1(const quint16 &value) { selectedCount1 = value; }
    quint16 getSelectedCount2() const { return selectedCount2; }
    void setSelectedCount2(const quint16 &value) { selectedCount2 = value; }
    quint16 getSelectedCount3() const { return selectedCount3; }
    void setSelectedCount3(const quint16 &value) { selectedCount3 = value; }
    quint16 getSelectedCount4() const { return selectedCount4; }
    void setSelectedCount4(const quint16 &value) { selectedCount4 = value; }
    quint16 getImportedCount0() const { return importedCount0; }
    void setImportedCount0(const quint16 &value) { importedCount0 = value; }
    quint16 getImportedCount1() const { return importedCount1; }
    void setImportedCount1(const quint16 &value) { importedCount1 = value; }
    quint16 getImportedCount2() const { return importedCount2; }
    void setImportedCount2(const quint16 &value) { importedCount2 = value; }
    quint16 getImportedCount3() const { return importedCount3; }
    void setImportedCount3(const quint16 &value) { importedCount3 = value; }
    quint16 getImportedCount4() const { return importedCount4; }
    void setImportedCount4(const quint16 &value) { importedCount4 = value; }
    bool getIsImported0() const { return isImported0; }
    void setIsImported0(bool value) { isImported0 = value; }
    bool getIsImported1() const { return isImported1; }
    void setIsImported1(bool value) { isImported1 = value; }
    bool getIsImported2() const { return isImported2; }
    void setIsImported2(bool value) { isImported2 = value; }
    bool getIsImported3() const { return isImported3; }
    void setIsImported3(bool value) { isImported3 = value; }
    bool getIsImported4() const { return isImported4; }
    void setIsImported4(bool value) { isImported4 = value; }
    bool getIsImported5() const { return isImported5; }
    void setIsImported5(bool value) { isImported5 = value; }

private:
    void setAllFolderSuffixes(const QString &value);
    // The members of one type; null where the type has none.
    struct TypeMembers
    {
        QStringList *files = nullptr;
        quint16 *selected = nullptr;
        quint16 *imported = nullptr;
        bool *flag = nullptr;
        QString *orderPrefix = nullptr;
        QString *imageSuffix = nullptr;
    };
    TypeMembers membersOf(int importType) const;
    template<typename T>
    static T get(const T *member) { return member ? *member : T(); }
    template<typename T>
    static void set(T *member, const T &value)
    {
        if (member)
            *member = value;
    }

    QString orderPhotoId;
    QString orderPayForKey;
    QString storesName;
    QString photoType;
    QString serviceTimes;
    QString customerName;
    QString bName;
    QString wName;
    QString mName;
    QString momTel;
    QString dadTel;
    QString comboName;
    QString comboPrice;
    QString orderPrice;
    QString orderBasePrice;
    QString bookTime;
    QString orderPayForKey2;
    QString gotoDigitalTime;
    QString shotDate;
    QString sampleDate;
    QString photoGetDate;
    QString role1;
    QString role2;
    QString yinDouEr;
    QString photoType2;
    QString tiaoSeName;
    QString tiaoXiName;
    QString gotoDigitalTimeText;
    QString curOrderPath;
    QString curOrderBakPath;
    QString orderPath;
    QString orderBakPicPath;
    QString bakPicRoot;
    QString homePicRoot;
    QString picRoot;
    QString bakPicPath;
    QString homePicPath;
    QString picPath;
    QString orderPrefix0;
    QString folderSuffix0;
    QString imageSuffix0;
    QString orderPrefix1;
    QString folderSuffix1;
    QString imageSuffix1;
    QString orderPrefix2;
    QString folderSuffix2;
    QString imageSuffix2;
    QStringList fileList0, fileList1, fileList2, fileList3, fileList4;
    quint16 selectedCount0 = 0, selectedCount1 = 0, selectedCount2 = 0, selectedCount3 = 0, selectedCount4 = 0;
    quint16 importedCount0 = 0, importedCount1 = 0, importedCount2 = 0, importedCount3 = 0, importedCount4 = 0;
    bool isImported0 = false, isImported1 = false, isImported2 = false, isImported3 = false, isImported4 = false,
         isImported5 = false;
    QString n8Path;
    QString n8ServerPath;
    QString n8Str1;
    QString n8PathTop;
    QString n8Str2;
};

#endif // IMPORTORDERMODEL_H
