#ifndef IMPORTORDER_H
#define IMPORTORDER_H

#include "importkind.h"
#include "orderinfo.h"
#include "owedreport.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

// One order of a batch import, as a value: the order's values from the back
// end's order list (an OrderInfo, read where every order item is read), its
// folders on the server, backup and N8 roots, the naming strings, and what
// the window keeps per import type: the picked files and the counters and
// flags. The window's order is one (ImportOrderModel); a run takes its
// orders as copies at its start, so nothing the window changes afterwards
// reaches an order in work, and the run changes only its own copies.
class ImportOrder
{
public:
    // Reads one element of the order-list reply's "data" array. Every value is
    // read as a JSON string: numbers, nulls and missing keys give "".
    explicit ImportOrder(const QJsonObject &order);
    ImportOrder() = default;

    // The order as the back end sent it.
    const OrderInfo &order() const { return m_order; }

    // "<booking number>-<service count>": the order folder's name before
    // cleaning, and the order's label in messages.
    QString getOrderFolderName() const;

    // The names under which `files` are stored for an import type, one per
    // path and in the same order: the photo-name suffix of types 0 to 2 goes
    // before the extension (behind a name without one), videos keep their
    // names.
    QStringList getImportImgNames(const QStringList &files, ImportKind importType) const;

    // Whether files (or an N8 folder) picked for some type wait for their
    // import: dropping the order would lose the pick.
    bool hasPicksNotImported() const;
    // Whether an import of some type waits for the back end to take its
    // report (see Unrecorded): dropping the order would lose the record.
    bool hasUnrecordedImport() const;
    // Every such import's count is kept in the state folder (OwedReport):
    // it goes to the back end at the next sign-in should the order go.
    bool unrecordedImportKept() const;

    // What the dialog keeps per import type. Files and counters belong to
    // the file types 0 to 4, the naming strings to the image types 0 to 2,
    // the imported flag to every type 0 to 5; any other type reads as
    // nothing and is not written.
    QStringList fileListOfType(ImportKind importType) const;
    void setFileListOfType(ImportKind importType, const QStringList &files);
    // Files of the type the dialog last found in the order's server folder.
    quint16 selectedCountOfType(ImportKind importType) const;
    void setSelectedCountOfType(ImportKind importType, quint16 count);
    // Files of the type the last finished run imported.
    quint16 importedCountOfType(ImportKind importType) const;
    void setImportedCountOfType(ImportKind importType, quint16 count);
    // A run of the type has finished since the type's last pick.
    bool isImportedOfType(ImportKind importType) const;
    void setImportedOfType(ImportKind importType, bool imported);
    // An import of the type whose files are in the order's folders but whose
    // report the back end did not take: it has no record of them. The next
    // run sends the report again (counting the photos of its records still
    // there), not the files.
    struct Unrecorded
    {
        bool pending = false;
        QStringList storedVideos;  // the clips it stored, in the order the report names them
        QString reason;            // why the back end has no record
        // No answer came to its report: the back end may have taken it, and
        // nothing tells (see ImportRunReports).
        bool unanswered = false;
        // What its report owes the back end, kept in the state folder for a
        // program that ends first: it goes once the back end takes the
        // report. Its count is theirs.
        QList<std::shared_ptr<OwedReport>> owed;
    };
    Unrecorded unrecordedOfType(ImportKind importType) const;
    void setUnrecordedOfType(ImportKind importType, const Unrecorded &unrecorded);
    bool isUnrecordedOfType(ImportKind importType) const { return unrecordedOfType(importType).pending; }
    QString orderPrefixOfType(ImportKind importType) const;
    void setOrderPrefixOfType(ImportKind importType, const QString &prefix);
    QString imageSuffixOfType(ImportKind importType) const;
    void setImageSuffixOfType(ImportKind importType, const QString &suffix);

    // One folder suffix names the order folder of the file types 0 to 4;
    // the N8 directory (type 5) has none.
    QString folderSuffixOfType(ImportKind importType) const;
    QString folderSuffix() const { return m_folderSuffix; }
    void setFolderSuffix(const QString &suffix) { m_folderSuffix = suffix; }

    // Values of the order as the back end sent them (read-only).
    QString getOrderPhotoId() const { return m_order.orderPhotoId; }
    QString getOrderPayForKey() const { return m_order.orderPayForKey; }
    QString getStoresName() const { return m_order.storesName; }
    QString getPhotoType() const { return m_order.photoType; }
    QString getServiceTimes() const { return m_order.serviceTimes; }
    QString getCustomerName() const { return m_order.customerName; }
    QString getBName() const { return m_order.bName; }
    QString getWName() const { return m_order.wName; }
    QString getMName() const { return m_order.mName; }
    QString getComboName() const { return m_order.comboName; }
    QString getComboPrice() const { return m_order.comboPrice; }
    QString getOrderPrice() const { return m_order.orderPrice; }
    QString getOrderBasePrice() const { return m_order.orderBasePrice; }
    QString getGotoDigitalTime() const { return m_order.gotoDigitalTime; }
    QString getShotDate() const { return m_order.shotDate; }
    QString getRole1() const { return m_order.role1; }
    QString getRole2() const { return m_order.role2; }
    QString getYinDouEr() const { return m_order.yinDouEr; }
    QString getTiaoSeName() const { return m_order.tiaoseName; }
    QString getTiaoXiName() const { return m_order.tiaoxiName; }
    // The deal time as local "yyyy-MM-dd hh:mm:ss" (second 0 when the back
    // end sent no number).
    QString getBookTime() const { return m_bookTime; }
    // The sample date, "1970-01-01" when the back end sent none.
    QString getSampleDate() const;
    // The order's folders and import roots as the back end writes them,
    // before conversion to this machine's paths; blanks around a root are
    // no part of it, on either root.
    QString getOrderPath() const { return m_order.sentOrderPath; }
    QString getOrderBakPicPath() const { return m_order.orderBakPicPath; }
    QString getPicPath() const { return m_order.sentPicPath.trimmed(); }
    QString getBakPicPath() const { return m_order.sentBakPicPath.trimmed(); }
    // The import roots of this order on this machine.
    QString getPicRoot() const { return m_picRoot; }
    QString getBakPicRoot() const { return m_bakPicRoot; }
    QString getHomePicRoot() const { return m_homePicRoot; }
    QString getN8ServerPath() const { return m_n8ServerPath; }

    // Values the dialog and the folder builder change.
    QString getCurOrderPath() const { return m_curOrderPath; }
    void setCurOrderPath(const QString &value) { m_curOrderPath = value; }
    QString getCurOrderBakPath() const { return m_curOrderBakPath; }
    void setCurOrderBakPath(const QString &value) { m_curOrderBakPath = value; }
    // The N8 directory picked for type 5 and its parent folder.
    QString getN8Str1() const { return m_n8Str1; }
    void setN8Str1(const QString &value) { m_n8Str1 = value; }
    QString getN8Str2() const { return m_n8Str2; }
    void setN8Str2(const QString &value) { m_n8Str2 = value; }
    // The order's N8 path: as the back end has it, then where the last N8
    // import of the order put its directory.
    QString getN8PathTop() const { return m_n8PathTop; }
    void setN8PathTop(const QString &value) { m_n8PathTop = value; }

private:
    static constexpr int kTypeCount = ImportKinds::typeId(ImportKind::N8Dir) + 1;
    // The dialog's record of one import type.
    struct TypePicks
    {
        QStringList files;
        quint16 selectedCount = 0;
        quint16 importedCount = 0;
        bool imported = false;
        Unrecorded unrecorded;
        QString orderPrefix;
        QString imageSuffix;
    };
    static bool hasFiles(ImportKind importType) { return importType != ImportKind::N8Dir; }
    static bool hasNames(ImportKind importType) { return ImportKinds::isPicture(importType); }

    OrderInfo m_order;
    QString m_bookTime;
    QString m_curOrderPath;
    QString m_curOrderBakPath;
    QString m_picRoot;
    QString m_bakPicRoot;
    QString m_homePicRoot;
    QString m_n8ServerPath;
    QString m_n8PathTop;
    QString m_n8Str1;
    QString m_n8Str2;
    QString m_folderSuffix;
    std::array<TypePicks, kTypeCount> m_types;
};

#endif // IMPORTORDER_H
