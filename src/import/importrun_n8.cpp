// The batch import's N8 directory copies: the copy tasks of the plan an
// import thread made for an N8 folder, and what their reports do to the run.

#include "importrun.h"

#include "importlog.h"
#include "importordermodel.h"
#include "n8importthread.h"

// --- N8 copies --------------------------------------------------------------------

void ImportRun::startN8Copies(int row, const ImportOrderThread::Result &result)
{
    const QList<N8FileInfo> &list = result.n8Plan;
    const QString &toDir = result.n8Folder;
    const int n = list.size();
    emit progress(row, 0, n);
    m_inWork.n8Copied = 0;
    m_stage = Stage::Copying;
    if (n == 0) {
        // Nothing to copy: the order is complete as it stands, unless the
        // picked folder is gone, which must not be reported as copied.
        if (result.n8DirExists)
            finishOrderN8(row, toDir);
        else
            endOrderWithoutImport(row);
        return;
    }
    for (int i = 0; i < n; ++i) {
        auto *copy = new N8ImportThread(row, i + 1, n, toDir, list.at(i), RelayTo<N8CopyReceiver>(this));
        copy->setCancel(m_n8Cancelled);
        m_n8Pool->start(copy, 0);
    }
}

void ImportRun::importCopyN8ProgressSlot(int row, int currentCount, int totalCount, QString toDir)
{
    Q_UNUSED(currentCount)
    n8CopyReported(row, totalCount, toDir);
}

void ImportRun::importCopyN8FailedSlot(int row, int currentCount, int totalCount, QString toDir,
                                       QString sourcePath)
{
    Q_UNUSED(currentCount)
    if (m_closing || !m_running || m_stage != Stage::Copying)
        return;
    qCDebug(lcImport) << "N8 copy failed:" << sourcePath;
    ++m_inWork.n8Failed;
    n8CopyReported(row, totalCount, toDir);
}

void ImportRun::slt_n8threadmsg(QString str)
{
    qCDebug(lcImport) << "N8 copy:" << str;
}

// Counts one report of a copy task, in arrival order. After the last one the
// order is finished, unless a copy failed: then it stays open for a new run.
void ImportRun::n8CopyReported(int row, int totalCount, const QString &toDir)
{
    if (m_closing || !m_running || m_stage != Stage::Copying || !validRow(row))
        return;
    const int done = ++m_inWork.n8Copied;
    qCDebug(lcImport) << "开始导入=" << done << "--" << totalCount;
    emit progress(row, done, totalCount);
    if (done < totalCount)
        return;
    if (m_inWork.n8Failed > 0)
        endOrderWithoutImport(row);
    else
        finishOrderN8(row, toDir);
}

void ImportRun::finishOrderN8(int row, const QString &picPath)
{
    m_stage = Stage::None;
    ImportOrderModel *order = m_orders.at(row);
    m_finishedOrders << order;
    order->setImportedOfType(ImportN8Dir, true);
    order->setN8PathTop(picPath);
    sendFinishReport(row, ImportOrderModel::Unrecorded(), ImportCounts::Counts());
    emit orderImported(row);
    if (!startNextOrder(row + 1))
        checkRunEnd();
}
