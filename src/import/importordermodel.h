#ifndef IMPORTORDERMODEL_H
#define IMPORTORDERMODEL_H

#include "importorder.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

struct ImportOrderResult;

// One order of the batch import window: an ImportOrder the window's parts
// point at and change. Created without a parent by the order search window;
// whoever holds the pointer decides its lifetime. No lock: the GUI thread
// changes it; a run works on its own copy (values()) and tells what became
// of it (take()).
class ImportOrderModel : public QObject, public ImportOrder
{
    Q_OBJECT
public:
    explicit ImportOrderModel(const QJsonObject &order, QObject *parent = nullptr);
    explicit ImportOrderModel(QObject *parent = nullptr);
    ~ImportOrderModel() override = default;

    // The orders as a run takes them: their values now.
    static QList<ImportOrder> values(const QList<ImportOrderModel *> &orders);

    // Marks the order from what a run tells of it (`result`, of this
    // order): the folders the run made, an import's counts and flag, and
    // whether the back end has its record. Returns whether the order's
    // folders or its import of the type changed.
    bool take(const ImportOrderResult &result);
};

#endif // IMPORTORDERMODEL_H
