#ifndef PRODUCTPHOTOINFO_H
#define PRODUCTPHOTOINFO_H

#include <QString>
#include <QStringList>

// The plan of one product folder of a sorting run: where the product's photos
// go below the order folder (firstpath + secoendpath + thirdpath) and how the
// folder is renumbered when it exists already.
struct ProductPhotoInfo
{
    QString nameSuffix;
    QString goodtype;
    QString goodtypeid;
    QString goodname;
    QString productFolderName;
    QString goodamount;
    QStringList picNames;
    QString firstpath;
    QString secoendpath;
    QString thirdpath;
    QString suffixFlag;
    // The product folder level (secoendpath) numbered k is numberedStem + " (k)"
    // + numberedTail: the name a sort gives it when the order was sorted into
    // the same folder before. A child's are its parent's, so that a child
    // always lands inside its parent's folder of the same sort.
    QString numberedStem;
    QString numberedTail;

    QString numberedLevel(int k) const
    {
        return numberedStem + QStringLiteral(" (") + QString::number(k) + QLatin1Char(')') + numberedTail;
    }

    // The product's name in reports: its folder name, or its name for a child.
    QString label() const { return productFolderName.isEmpty() ? goodname : productFolderName; }
};

#endif // PRODUCTPHOTOINFO_H
