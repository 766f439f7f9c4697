// The run of a single-order import: the order folder tree for an order
// without one, the run on the window's pool and the reports to the back end.

#include "importphototoserver.h"
#include "ui_importphototoserver.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "imagetimefile.h"
#include "offthread.h"
#include "pathutil.h"
#include "photostore.h"
#include "singleimportlog.h"
#include "singleimportnames.h"
#include "singleimportrequests.h"
#include "thumbnailthread1.h"
#include "windowrelay.h"

#include <QLabel>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {
// How long the end box waits for the back end's answer to a report.
constexpr int kReportWaitMs = 30000;
} // namespace

// --- Order folder tree ------------------------------------------------------------------

void ImportPhotoToServer::createOrderDir(QString serverRoot, QString backupRoot)
{
    buildOrderTree(serverRoot, backupRoot, false);
}

void ImportPhotoToServer::buildOrderTree(const QString &serverRoot, const QString &backupRoot, bool thenRun)
{
    const QString appendName = m_kind.kind == OrderFolderTree::Photos ? ui->lineEdit_folderAppendName->text()
                                                                      : ui->lineEdit_picAppendName->text();
    // The shooting date and the order number become folders: an order that
    // cannot have its tree is refused before anything is made.
    OrderFolderTree::Making making;
    QString refusal;
    making.relative =
        SingleImportNames::orderFolderRelative(m_order.shotDate, ui->lineEdit_orderPRName->text(),
                                               m_order.orderPayForKey, appendName, m_order.serviceTimes, &refusal);
    // A root written without its separator still names the folders it holds.
    making.serverRoot = asFolder(serverRoot);
    making.backupRoot = asFolder(backupRoot);
    making.subFolders = OrderFolderTree::singleOrderSubFolders();
    if (thenRun)
        ui->importButton->setText(QStringLiteral("正在创建订单目录..."));
    // A root that is missing, empty or relative would put the order into the
    // program's working folder: both roots are checked before anything is
    // made, on the folder pool (they lie on the server).
    OffThread::run(
            m_folderWork, this,
            [making, serverRoot, backupRoot] {
                std::pair<OrderFolderTree, OrderFolderTree::Failure> made{
                        OrderFolderTree(), OrderFolderTree::unusableRoot(serverRoot, backupRoot)};
                if (made.second == OrderFolderTree::Failure::None && !making.relative.isEmpty())
                    made.first = OrderFolderTree::make(making, &made.second);
                return made;
            },
            [this, serverRoot, backupRoot, refusal, notMade = making.serverRoot + making.relative,
             thenRun](const std::pair<OrderFolderTree, OrderFolderTree::Failure> &made) {
                treeBuilt(made.first, made.second, serverRoot, backupRoot,
                          made.second == OrderFolderTree::Failure::None && made.first.serverFolder().isEmpty()
                                  ? refusal
                                  : notMade,
                          thenRun);
            });
}

// `notMade`: the refusal of the tree's name when none was made, else the
// folder the share refused.
void ImportPhotoToServer::treeBuilt(const OrderFolderTree &tree, OrderFolderTree::Failure failure,
                                    const QString &serverRoot, const QString &backupRoot, const QString &notMade,
                                    bool thenRun)
{
    const auto refuse = [this, thenRun](bool server, const QString &root) {
        qCDebug(lcSingleImport) << (server ? "路径错误:" : "备份路径：") << root;
        AppMessageBox::information(this, QStringLiteral("警告"),
                                   server ? QStringLiteral("服务器路径错误") : QStringLiteral("备份服务器路径错误。"));
        if (thenRun)
            restoreRunControls();
    };
    switch (failure) {
    case OrderFolderTree::Failure::None:
        if (tree.serverFolder().isEmpty()) {
            // The order cannot have its tree: nothing was made.
            AppMessageBox::information(this, QStringLiteral("警告"),
                                       QStringLiteral("订单目录创建失败：订单%1，%2").arg(m_order.orderPayForKey, notMade));
            if (thenRun)
                restoreRunControls();
            return;
        }
        break;
    case OrderFolderTree::Failure::ServerRoot:
        return refuse(true, serverRoot);
    case OrderFolderTree::Failure::BackupRoot:
        return refuse(false, backupRoot);
    case OrderFolderTree::Failure::NotMade:
        // The share refused the folders.
        AppMessageBox::information(this, QStringLiteral("警告"), QStringLiteral("订单目录创建失败：") + notMade);
        if (thenRun)
            restoreRunControls();
        return;
    }
    setOrderFolders(tree.serverFolder(), tree.backupFolder());
    if (thenRun) {
        ui->importButton->setText(QStringLiteral("导入照片中..."));
        import();
    }
}

// --- Run ------------------------------------------------------------------------------------

void ImportPhotoToServer::clickImportPhoto()
{
    if (runUnderWay())
        return;  // one run at a time: the one before is still starting or ending
    ui->importButton->setEnabled(false);
    ui->importButton->setText(QStringLiteral("导入照片中..."));
    for (QAbstractButton *button : {ui->importPic1, ui->importPic2, ui->importPic3})
        button->setEnabled(false);
    if (newNames->isEmpty()) {
        AppMessageBox::information(this, QStringLiteral("警告"), QStringLiteral("请先添加照片"));
        restoreRunControls();
        return;
    }
    if (!orderPath.isEmpty() && !orderBakPath.isEmpty())
        import();
    else
        queryServerPath();
}

// The controls as they are between runs: the import button for the photos
// still selected, the kind buttons free.
void ImportPhotoToServer::restoreRunControls()
{
    ui->importButton->setText(QStringLiteral("导入"));
    ui->importButton->setEnabled(!newNames->isEmpty());
    refreshBtn(false);
}

void ImportPhotoToServer::queryServerPath()
{
    post(m_session.actions.get_order_pic_path, SingleImportRequests::picRootsBody(m_session, m_shop),
         &ImportPhotoToServer::backServerPath,
         "server path url:", "server path paras:");
}

void ImportPhotoToServer::backServerPath(QNetworkReply *reply)
{
    const BackendReply r = BackendReply::takeShowingNetworkError(reply, this);
    if (r.networkError) {
        restoreRunControls();
        return;
    }
    qCDebug(lcSingleImport) << "server path:" << r.body;
    if (!r.isObject) {
        restoreRunControls();
        return;
    }
    if (r.refused()) {
        AppMessageBox::information(this, QStringLiteral("警告"), r.message);
        restoreRunControls();
        return;
    }
    serverPicPath = jsonString(r.object, QStringLiteral("picpath"));
    serverBakPicPath = jsonString(r.object, QStringLiteral("bakpicpath"));
    qCDebug(lcSingleImport) << "服务器路径" << serverPicPath << "备份服务器路径" << serverBakPicPath << "家居模板路径"
             << jsonString(r.object, QStringLiteral("homepicpath"));
    // A tree that cannot be made starts no run: the photos would have nowhere to go.
    buildOrderTree(serverPicPath, serverBakPicPath, true);
}

void ImportPhotoToServer::import()
{
    // A run with nothing to store, or nowhere to store it, would never end.
    if (orderPath.isEmpty() || orderBakPath.isEmpty() || newNames->isEmpty()
        || selectedFiles.size() < newNames->size() || !m_kind.isValid()) {
        restoreRunControls();
        return;
    }
    // The run's own copy of the pick: one made while it goes is for the next.
    m_runNames = *newNames;
    m_runSources = selectedFiles.mid(0, m_runNames.size());
    m_runSameAs.clear();
    for (int i = 0; i < m_runNames.size(); ++i)
        m_runSameAs << m_sameAs.value(i, -1);
    if (m_kind.kind == OrderFolderTree::Photos)
        startRun({}, {});
    else
        checkReplacing();
}

std::function<ImportPhotoToServer::KindCounts()> ImportPhotoToServer::kindCounter() const
{
    const QString backup = m_kind.countsBackup ? orderBakPath + m_kind.folder : QString();
    return [kind = orderPath + m_kind.folder, backup] {
        return KindCounts{countJpgFiles(kind), backup.isEmpty() ? 0 : countJpgFiles(backup)};
    };
}

void ImportPhotoToServer::startRun(const QSet<int> &leftOut, const QSet<QString> &mayReplace)
{
    m_runStarting = true;
    OffThread::run(m_folderWork, this, kindCounter(), [this, leftOut, mayReplace](const KindCounts &before) {
        runCounted(leftOut, mayReplace, before);
    });
}

void ImportPhotoToServer::runCounted(const QSet<int> &leftOut, const QSet<QString> &mayReplace,
                                     const KindCounts &before)
{
    m_runStarting = false;
    oriOrderPicCount = before.kind;
    if (m_kind.countsBackup)
        oriBackPicCount = before.backup;
    qCDebug(lcSingleImport) << "oriOrderPicCount" << oriOrderPicCount << "oriBackPicCount" << oriBackPicCount;
    ui->progressBar->setMaximum(m_runNames.size());
    ui->progressBar->setValue(0);
    ui->progressBar->show();
    importedCount = 0;
    m_outcomes.clear();
    m_reportAccepted = false;
    m_running = true;

    // One store for the run: two picked files never end under one name.
    PhotoStore::Options options = ThumbnailThread1::storeOptions(orderPath, orderBakPath, m_kind.kind);
    options.mayReplace = mayReplace;
    m_runStore = std::make_shared<PhotoStore>(options);
    m_runTail = new SingleImportRunTail(
            [this](QString imageTime, QString source, QString storedName, QString failure, bool alreadyThere) {
                onImportOutcome(imageTime, source, storedName, failure, alreadyThere);
            },
            [this](const RunEnd &end) { runEnded(end); });
    m_runWorkers = 0;
    m_workerReports = 0;
    // What an import killed mid-file left behind would stay for good. Only
    // files untouched for an hour go, none of this run's: the order's folders
    // on the share are listed for them beside the run.
    m_pool->start([store = std::shared_ptr<const PhotoStore>(m_runStore)] { store->removeLeftovers(); });
    QList<ThumbnailThread1 *> workers;
    for (int i = 0; i < m_runNames.size(); ++i) {
        if (m_runSameAs.at(i) >= 0)
            continue;  // a photo picked twice follows its first pick
        if (leftOut.contains(i))
            continue;
        auto *worker = new ThumbnailThread1(m_runSources.at(i), m_runNames.at(i), orderPath, orderBakPath,
                                            m_runTail->workers(), 1000);
        worker->setKind(m_kind.kind);
        worker->setStore(m_runStore);
        worker->setStopped(m_runTail->stopped());
        workers << worker;
    }
    if (!workers.isEmpty())
        trackRunReport(postPicPath2(sentOrderPath));
    m_runWorkers = workers.size();
    for (ThumbnailThread1 *worker : qAsConst(workers))
        m_pool->start(worker, 0);
    // The photos the user kept out end here (and with the last of them a run
    // that stores nothing).
    for (int i : leftOut)
        settle(i, {m_runSources.at(i), m_runNames.at(i), QString(), false, true});
}

QNetworkReply *ImportPhotoToServer::postPicPath2(QString path)
{
    return post(m_session.actions.updatepicpath2,
                SingleImportRequests::picPath2Body(m_session, m_shop, m_order.orderPhotoId, path, sentOrderBakPath),
                &ImportPhotoToServer::submitPicPath_2);
}

// A report of the run: the end box waits for its answer, or for the time it
// is given, and says whether the back end has the photos on record.
void ImportPhotoToServer::trackRunReport(QNetworkReply *reply)
{
    reply->setProperty("runReport", true);
    ++m_pendingReports;
    QTimer::singleShot(kReportWaitMs, reply, &QNetworkReply::abort);
}

void ImportPhotoToServer::submitPicPath_2(QNetworkReply *reply)
{
    const BackendReply r = BackendReply::take(reply);
    qCDebug(lcSingleImport) << "上传路径obj" << r.body;
    --m_pendingReports;
    if (!r.ok())
        m_outcomes.addReportFailure(QStringLiteral("提交订单路径失败：") + r.refusalText());
    showRunEndWhenReported();
}

// A report without its outcome counts as a stored photo.
void ImportPhotoToServer::onFinishImportImage(QString imageTime)
{
    onImportOutcome(imageTime, QString(), QString(), QString(), false);
}

void ImportPhotoToServer::onImportOutcome(QString imageTime, QString source, QString storedName, QString failure,
                                          bool alreadyThere)
{
    if (!m_running)
        return;
    ++m_workerReports;
    // A photo that is not there has no shooting time to record; one the
    // order held already is recorded once (the file keeps no record twice).
    if (failure.isEmpty())
        imageTimeText += imageTime;
    settle(m_runSources.indexOf(source), {source, storedName, failure, alreadyThere});
}

// One picked photo of the run has ended, and with it the ones picked twice
// that follow it: what became of it became of them (the order holds them
// under its name, or they are left out or failed for its reason).
void ImportPhotoToServer::settle(int pick, const SingleImportOutcomes::Photo &photo)
{
    m_outcomes.add(photo);
    ++importedCount;
    for (int j = 0; pick >= 0 && j < m_runSameAs.size(); ++j) {
        if (m_runSameAs.at(j) != pick)
            continue;
        const bool inOrder = photo.failure.isEmpty() && !photo.leftOut;
        m_outcomes.add({m_runSources.at(j), photo.name, photo.failure, inOrder, photo.leftOut});
        ++importedCount;
    }
    ui->progressBar->setValue(importedCount);
    // The folder as the run leaves it: what it held, and what was added.
    ui->label_4->setText(m_kind.progressPrefix + QString::number(oriOrderPicCount + m_outcomes.storedCount())
                         + QStringLiteral("张)"));
    if (importedCount < ui->progressBar->maximum() || m_closing)
        return;
    // The question whether to close is open: its answer decides how the run ends.
    if (m_askingToClose)
        m_runEndHeld = true;
    else
        finishRun();
}

QString ImportPhotoToServer::runCounts(const KindCounts &after, int *picNumber, int *picBakNumber) const
{
    const int stored = m_outcomes.storedCount();
    QString text = QStringLiteral("导入前正式库照片：%1张\n\n导入后正式库照片：%2张").arg(oriOrderPicCount).arg(after.kind);
    *picNumber = SingleImportRunTail::added(oriOrderPicCount, after.kind, stored);
    *picBakNumber = 0;
    if (m_kind.countsBackup) {
        text += QStringLiteral("\n\n导入前备份库照片：%1张\n\n导入后备份库照片：%2张").arg(oriBackPicCount).arg(after.backup);
        *picBakNumber = SingleImportRunTail::added(oriBackPicCount, after.backup, stored);
    }
    return text + QStringLiteral("    \n");
}

// The run's records go to "ImageTime.txt" and its folders are counted on
// the folder pool: on a share both wait for the server.
void ImportPhotoToServer::finishRun()
{
    m_running = false;
    m_runStore.reset();
    m_runEnding = true;
    m_runTail->end(m_folderWork, imageTimeText, !m_closing, ImageTimeFile::pathIn(orderPath), kindCounter());
}

void ImportPhotoToServer::runEnded(const RunEnd &end)
{
    m_runEnding = false;
    m_runTail->deleteLater();
    m_runTail = nullptr;
    // Records that cannot be written stay for the next run and are not lost.
    if (end.recorded) {
        imageTimeText.clear();
    } else {
        AppMessageBox::information(this, QStringLiteral("警告"),
                                   QStringLiteral("拍摄时间记录无法写入：") + ImageTimeFile::pathIn(orderPath)
                                       + QStringLiteral("\n记录已保留，下次导入时再写入。"));
    }
    ui->importButton->setEnabled(false);
    ui->progressBar->setValue(0);
    ui->progressBar->setMaximum(0);
    ui->progressBar->hide();

    int picNumber = 0;
    int picBakNumber = 0;
    m_endCounts = runCounts(end.after, &picNumber, &picBakNumber);
    // The heading counts the folder as the run left it.
    orderPhotoCount = end.after.kind;
    ui->label_4->setText(m_kind.progressPrefix + QString::number(end.after.kind) + QStringLiteral("张)"));
    m_outcomes.orderBy(m_runSources);
    // The back end hears of the photos stored (none, when the order held
    // them all already), and of nothing when no photo is in the order. The
    // end box waits for its answer: it says whether the back end has them.
    m_endPending = true;
    if (m_outcomes.storedCount() + m_outcomes.alreadyCount() > 0)
        trackRunReport(postOrderPath(sentOrderPath, picNumber, picBakNumber));
    showRunEndWhenReported();
}

// The end box, once every report of the run has its answer; then a new
// listing (after an accepted report through a new lookup) and the controls
// free again. A window closed meanwhile has nobody to tell.
void ImportPhotoToServer::showRunEndWhenReported()
{
    if (!m_endPending || m_pendingReports > 0)
        return;
    m_endPending = false;
    if (!WindowRelay::isClosed(this))
        AppMessageBox::information(this, m_outcomes.title(), m_endCounts + m_outcomes.text());
    if (m_reportAccepted)
        queryOrderPath();
    else
        refreshOrderPhotos(orderPath);
    ui->importButton->setText(QStringLiteral("导入"));
    ui->importButton->setEnabled(!newNames->isEmpty());
    refreshBtn(false);
}

bool ImportPhotoToServer::confirmCloseDuringRun()
{
    const QString text = QStringLiteral("正在导片，关闭窗口将停止导片。\n订单 %1 已经导入的照片会保留，导入的数量会提交到后台，"
                                        "没有导完的照片可以稍后再导。\n\n确定关闭吗？")
                             .arg(m_order.orderPayForKey);
    // The run goes on while the user decides; should it end meanwhile, its
    // box waits for the answer instead of covering the question.
    m_askingToClose = true;
    const auto answer =
        AppMessageBox::question(this, QStringLiteral("警告"), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    m_askingToClose = false;
    const bool ended = std::exchange(m_runEndHeld, false);
    if (answer == QMessageBox::Yes)
        return true;
    if (ended)
        finishRun();
    return false;
}

void ImportPhotoToServer::handOverRun()
{
    m_closing = true;
    SingleImportRunTail::Alone alone;
    alone.stored = m_outcomes.storedCount();
    alone.notStored = m_outcomes.failed().size();
    alone.already = m_outcomes.alreadyCount();
    alone.records = imageTimeText;
    alone.outstanding = m_running ? m_runWorkers - m_workerReports : 0;
    alone.endUnderWay = m_runEnding;
    alone.before = {oriOrderPicCount, oriBackPicCount};
    alone.countsBackup = m_kind.countsBackup;
    alone.recordsFile = ImageTimeFile::pathIn(orderPath);
    alone.counter = kindCounter();
    alone.reportUrl = m_session.actions.updatepicpath;
    alone.reportBody = [session = m_session, shop = m_shop, id = m_order.orderPhotoId, path = sentOrderPath,
                        bak = sentOrderBakPath, typeId = m_kind.typeId](int picNumber, int picBakNumber) {
        return SingleImportRequests::picPathBody(session, shop, id, path, bak, picNumber, picBakNumber, typeId);
    };
    m_running = false;
    m_runEnding = false;
    m_runStore.reset();
    std::exchange(m_runTail, nullptr)->handOver(std::move(alone));
}

// Appends on the calling thread, waiting for the server: the window's runs
// have their records appended on the folder pool (finishRun).
bool ImportPhotoToServer::writeImageTime(QString text)
{
    return ImageTimeFile::append(ImageTimeFile::pathIn(orderPath), text);
}

QNetworkReply *ImportPhotoToServer::postOrderPath(QString path, int picNumber, int picBakNumber)
{
    return post(m_session.actions.updatepicpath,
                SingleImportRequests::picPathBody(m_session, m_shop, m_order.orderPhotoId, path, sentOrderBakPath,
                                                  picNumber, picBakNumber, m_kind.typeId),
                &ImportPhotoToServer::submitPicPath, "提交路径地址2 url", "copyF post paras");
}

// The run's report goes to the end box. The reset's: an accepted one brings
// a new lookup; without one the icons show the folder as it is all the same.
void ImportPhotoToServer::submitPicPath(QNetworkReply *reply)
{
    if (reply->property("runReport").toBool()) {
        const BackendReply r = BackendReply::take(reply);
        qCDebug(lcSingleImport) << "copyF Json:" << r.body << "code" << r.code;
        --m_pendingReports;
        if (r.ok())
            m_reportAccepted = true;
        else
            m_outcomes.addReportFailure(QStringLiteral("提交导入数量失败：") + r.refusalText());
        showRunEndWhenReported();
        return;
    }
    const BackendReply r = BackendReply::takeShowingNetworkError(reply, this);
    if (r.networkError) {
        refreshOrderPhotos(orderPath);
        return;
    }
    qCDebug(lcSingleImport) << "copyF Json:" << r.body;
    if (!r.isObject) {
        refreshOrderPhotos(orderPath);
        return;
    }
    qCDebug(lcSingleImport) << "code" << r.code;
    if (r.ok()) {
        queryOrderPath();
    } else {
        AppMessageBox::information(this, QStringLiteral("警告"), QStringLiteral("错误代码：") + r.code);
        refreshOrderPhotos(orderPath);
    }
}

void ImportPhotoToServer::on_reimportButton_clicked()
{
    const auto answer = AppMessageBox::question(this, QStringLiteral("注意"),
                                                QStringLiteral("是否要重新读该订单？若是点击后请自行删除订单原文件夹"),
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    if (orderPath.isEmpty()) {
        postOrderPath(QString(), 0, 0);
        return;
    }
    // The records go first (they lie on the server), then the back end
    // hears: from the window while it is open, else on its own, so that a
    // window closed meanwhile does not leave the order without records and
    // the back end with the folder.
    const QPointer<ImportPhotoToServer> window(this);
    auto *courier = new QObject;
    OffThread::run(
            m_folderWork, courier, [file = ImageTimeFile::pathIn(orderPath)] { ImageTimeFile::remove(file); },
            [courier, window, url = m_session.actions.updatepicpath,
             body = SingleImportRequests::picPathBody(m_session, m_shop, m_order.orderPhotoId, QString(),
                                                      sentOrderBakPath, 0, 0, m_kind.typeId)] {
                courier->deleteLater();
                if (window && !WindowRelay::isClosed(window))
                    window->postOrderPath(QString(), 0, 0);
                else
                    SingleImportRunTail::reportWithoutWindow(url, body);
            });
}
