#ifndef SEPARATEMESSAGE_H
#define SEPARATEMESSAGE_H

#include <QList>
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

    // The run report text: one paragraph per order with something to say.
    static QString reportText(const QList<SeparateMessage> &messages);
    // The suggested report file in the run's dated folder, named with the
    // order numbers of every message.
    static QString reportFileName(const SeparateOutputTree &tree, const QList<SeparateMessage> &messages);
};

#endif // SEPARATEMESSAGE_H
