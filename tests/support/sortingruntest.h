#ifndef SORTINGRUNTEST_H
#define SORTINGRUNTEST_H

#include "separateoutputtree.h"
#include "shopcontext.h"
#include "sortingvariant.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

// The common part of the tests that drive sorting runs without a window:
// the sample orders (SortingFixture::writeSampleOrders) below a temporary
// folder, the ordinary sorting shop, a fresh save folder per test function
// and data row, and one order through one run.
class SortingRunTest : public QObject
{
protected:
    // From initTestCase: the orders and the shop; false when they cannot be written.
    bool writeOrders();
    // From init: a fresh save folder in m_out, no boxes recorded.
    bool freshSaveFolder();
    // Today's output tree below the test's save folder.
    SeparateOutputTree todaysTree() const;
    // The tools of the data tables: 0 design, 1 after-sample, 2 N8 export.
    static SortingVariant variantOf(int tool);

    // One order (id `id`, number `key`, its folder below m_orders named by
    // the number without its first letter) through one run of `variant`
    // into m_out, against the replies the test has registered: what the run
    // ended with (report, file, sorted, failed), nothing when it did not
    // end; and its destination.
    QVariantList sortOne(const SortingVariant &variant, const QString &id, const QString &key,
                         QString *destination = nullptr);

    // The shop the runs work for; the ordinary sorting shop unless a test says otherwise.
    ShopContext m_shop;
    QTemporaryDir m_dir;
    QString m_orders;
    QString m_out;
    QMap<QString, QJsonObject> m_goods;
};

#endif // SORTINGRUNTEST_H
