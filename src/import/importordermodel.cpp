/*
 * Carries an order's state between the GUI's own object and an import run. values() hands a run
 * plain copies, and take() later writes the run's result into the object and tells whether
 * anything it compares has changed.
 */
#include "importordermodel.h"

#include "importorderresult.h"

#include <tuple>

ImportOrderModel::ImportOrderModel(QObject *parent)
    : QObject(parent)
{
}

ImportOrderModel::ImportOrderModel(const QJsonObject &order, QObject *parent)
    : QObject(parent)
    , ImportOrder(order)
{
}

QList<ImportOrder> ImportOrderModel::values(const QList<ImportOrderModel *> &orders)
{
    QList<ImportOrder> values;
    values.reserve(orders.size());
    // Copies the ImportOrder part alone, as a QObject cannot be copied; no pointer in the list may
    // be null.
    for (const ImportOrderModel *order : orders)
        values << *order;
    return values;
}

// An import the back end answered changes the record; one it has not
// answered yet leaves the record as it was. The order of a stopped run
// stays open: it gains its folders only.
bool ImportOrderModel::take(const ImportOrderResult &result)
{
    const ImportKind type = result.type;
    // Reads the getters afresh at each call, so calling it before and after the writes reveals a
    // change. Of the unrecorded state it compares the flag and the reason, not the owed records.
    const auto state = [this, type] {
        return std::make_tuple(getCurOrderPath(), getCurOrderBakPath(), isImportedOfType(type),
                               importedCountOfType(type), selectedCountOfType(type), isUnrecordedOfType(type),
                               unrecordedOfType(type).reason, getN8PathTop());
    };
    const auto before = state();
    if (!result.serverFolder.isEmpty()) {
        setCurOrderPath(result.serverFolder);
        setCurOrderBakPath(result.backupFolder);
    }
    if (result.end == ImportOrderResult::End::Imported) {
        if (type == ImportKind::N8Dir) {
            setN8PathTop(result.n8Folder);
        } else {
            if (result.selected >= 0)
                setSelectedCountOfType(type, quint16(result.selected));
            setImportedCountOfType(type, quint16(result.stored));
        }
        setImportedOfType(type, true);
    }
    // Also reached when only a report was sent again; a record of None leaves the order's
    // unrecorded state as it was.
    if (result.imported()) {
        if (result.record == ImportOrderResult::Record::Unrecorded)
            setUnrecordedOfType(type, result.unrecorded);
        else if (result.record == ImportOrderResult::Record::Recorded)
            setUnrecordedOfType(type, Unrecorded());
    }
    return state() != before;
}
