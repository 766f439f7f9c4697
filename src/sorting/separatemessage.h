#ifndef SEPARATEMESSAGE_H
#define SEPARATEMESSAGE_H

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class SeparateOutputTree;

// The report of one order of a sorting run.
struct SeparateMessage
{
    QString orderLabel;            // the order number
    QStringList missingPhotos;     // "product:photo" for each photo not found
    QStringList emptyProducts;     // products that name no photo
    QString failure;               // why the order could not be sorted; empty when it was
    // What the order's output lacks although the order was sorted, one text
    // each: a file that could not be copied ("photo 未复制到 folder：reason")
    // and a sheet that could not be written ("file 未能写入 folder：reason").
    QStringList failedCopies;
    QStringList unsavedFiles;
    // Where the order's photos went when it was sorted into its folder
    // before the same day (sortedAgain); not a failure.
    QStringList placement;

    // Whether something of the order failed: it does not count as sorted.
    bool hasFailure() const { return !failure.isEmpty() || !failedCopies.isEmpty() || !unsavedFiles.isEmpty(); }
    // The texts of the two lists above.
    static QString failedCopy(const QString &source, const QString &target, const QString &reason);
    static QString unsavedFile(const QString &file, const QString &reason);

    // The record of an order sorted into `orderFolder` (ending with a
    // separator) before the same day: its folder is used again, the product
    // folders of that sort stay as they are and this sort's product photos
    // go into numbered folders beside them (`earlier`: each such folder and
    // the one this sort used, the same where it is used again), and the
    // other copies and sheets replace the earlier ones.
    static SeparateMessage sortedAgain(const QString &label, const QString &orderFolder,
                                       const QList<QPair<QString, QString>> &earlier);

    // The run report text: one paragraph per order with something to say.
    static QString reportText(const QList<SeparateMessage> &messages);
    // The suggested report file in the run's dated folder, named with the
    // order numbers of every message.
    static QString reportFileName(const SeparateOutputTree &tree, const QList<SeparateMessage> &messages);
};

#endif // SEPARATEMESSAGE_H
