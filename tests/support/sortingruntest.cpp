/*
 * Prepares what sorting tests share and drives single orders through a SortingRun. writeOrders()
 * has to come first, as it fills the orders folder, the goods and the shop. freshSaveFolder() then
 * sets the output folder that both todaysTree() and sortOne() use. sortOne() waits for the
 * finished signal of a SortingEnds and returns that signal's arguments.
 */
#include "sortingruntest.h"

#include "appmessagebox.h"
#include "sortingends.h"
#include "sortingfixture.h"
#include "sortingrun.h"
#include "testcontext.h"

#include <QDate>
#include <QDir>
#include <QSignalSpy>

bool SortingRunTest::writeOrders()
{
    if (!m_dir.isValid())
        return false;
    m_orders = m_dir.path() + QStringLiteral("/orders");
    m_goods = SortingFixture::writeSampleOrders(m_orders);
    m_shop = SortingFixture::ordinaryShop();
    return !m_goods.isEmpty();
}

bool SortingRunTest::freshSaveFolder()
{
    // Boxes recorded by an earlier test function would otherwise still be counted in the next one.
    AppMessageBox::clearCalls();
    m_out = SortingFixture::outFolder(m_dir.path());
    return QDir(m_out).exists();
}

SeparateOutputTree SortingRunTest::todaysTree() const
{
    return SeparateOutputTree(m_out, QDate::currentDate());
}

SortingVariant SortingRunTest::variantOf(int tool)
{
    return tool == 0 ? SortingVariant::design() : tool == 1 ? SortingVariant::afterSample() : SortingVariant::n8Export();
}

QVariantList SortingRunTest::sortOne(const SortingVariant &variant, const QString &id, const QString &key,
                                     QString *destination)
{
    // mid(1) drops the first letter of the key, so "KA" leads to the folder "A/" below m_orders.
    const auto orders = SortingFixture::rows({SortingFixture::order(id, key, m_orders + QLatin1Char('/') + key.mid(1) + QLatin1Char('/'))});
    SortingRun run(variant, m_shop, TestContext::session());
    run.setSaveFolderText(m_out);
    SortingEnds ends(&run);
    QSignalSpy finished(&ends, &SortingEnds::finished);
    if (!run.start(*orders).started() || !finished.wait(30000))
        return {};
    if (destination)
        *destination = run.destination();
    return finished.first();
}
