#ifndef SEPARATEMESSAGE_H
#define SEPARATEMESSAGE_H

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The report of one order of a sorting run.
struct SeparateMessage
{
    QString orderLabel;            // the order number
    QStringList missingPhotos;     // "product:photo" for each photo not found
    QStringList emptyProducts;     // products that name no photo
    QString failure;               // why the order could not be sorted; empty when it was

    // The run report text: one paragraph per order with something to say.
    static QString reportText(const QList<SeparateMessage> &messages);
    // The suggested report file: save folder, today's date, the order numbers
    // joined with "、" and "分件结果.txt".
    static QString reportFileName(const QString &saveFolder, const QList<SeparateMessage> &messages,
                                  const QDate &today);
};

#endif // SEPARATEMESSAGE_H
