// The run of the single-order import window: the order folder tree for an
// order without one, the run and its end box, and the re-import, wired to
// the form and worded.

#include "importphototoserver.h"
#include "ui_importphototoserver.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "imagetimefile.h"
#include "owedreportsend.h"
#include "photoquestions.h"
#include "singleimportclosing.h"
#include "singleimportlog.h"
#include "singleimportordertree.h"
#include "singleimportorderpanel.h"
#include "singleimportrequests.h"
#include "singleimportselection.h"

#include <QLabel>
#include <QNetworkReply>

// --- Order folder tree ------------------------------------------------------------------

void ImportPhotoToServer::createOrderDir(QString serverRoot, QString backupRoot)
{
    buildOrderTree(serverRoot, backupRoot, false);
}

void ImportPhotoToServer::buildOrderTree(const QString &serverRoot, const QString &backupRoot, bool thenRun)
{
    const QString appendName = m_kind.kind == ImportKind::Photos ? ui->lineEdit_folderAppendName->text()
                                                                      : ui->lineEdit_picAppendName->text();
    if (thenRun)
        ui->importButton->setText(QStringLiteral("正在创建订单目录..."));
    SingleImportOrderTree::make(serverRoot, backupRoot,
                                {m_order.shotDate, ui->lineEdit_orderPRName->text(), m_order.orderPayForKey,
                                 appendName, m_order.serviceTimes},
                                m_folderWork,
                                [this, serverRoot, backupRoot, thenRun](const SingleImportOrderTree::Made &made) {
                                    treeBuilt(made, serverRoot, backupRoot, thenRun);
                                });
}

void ImportPhotoToServer::treeBuilt(const SingleImportOrderTree::Made &made, const QString &serverRoot,
                                    const QString &backupRoot, bool thenRun)
{
    const auto refuse = [this, thenRun](bool server, const QString &root) {
        qCDebug(lcSingleImport) << (server ? "路径错误:" : "备份路径：") << root;
        AppMessageBox::warning(this, QStringLiteral("警告"),
                               server ? QStringLiteral("服务器路径错误") : QStringLiteral("备份服务器路径错误。"));
        if (thenRun)
            restoreRunControls();
    };
    switch (made.failure) {
    case OrderFolderTree::Failure::None:
        if (made.tree.serverFolder().isEmpty()) {
            // The order cannot have its tree: nothing was made.
            AppMessageBox::warning(this, QStringLiteral("警告"),
                                   QStringLiteral("订单目录创建失败：订单%1，%2").arg(m_order.orderPayForKey, made.notMade));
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
        AppMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("订单目录创建失败：") + made.notMade);
        if (thenRun)
            restoreRunControls();
        return;
    }
    setOrderFolders(made.tree.serverFolder(), made.tree.backupFolder());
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
    if (m_selection->names().isEmpty()) {
        AppMessageBox::information(this, QStringLiteral("警告"), QStringLiteral("请先添加照片"));
        restoreRunControls();
        return;
    }
    if (!orderPath.isEmpty() && !orderBakPath.isEmpty())
        import();
    else
        queryServerPath();
}

void ImportPhotoToServer::queryServerPath()
{
    post(m_session.actions.get_order_pic_path, SingleImportRequests::picRootsBody(m_session, m_shop),
         &ImportPhotoToServer::serverPathAnswered, "server path url:", "server path paras:");
}

void ImportPhotoToServer::serverPathAnswered(QNetworkReply *reply)
{
    const BackendReply r = BackendReply::takeShowingNetworkError(reply, this);
    if (r.networkError) {
        restoreRunControls();
        return;
    }
    qCDebug(lcSingleImport).noquote() << "server path:" << r.logText();
    if (!r.isObject) {
        restoreRunControls();
        return;
    }
    if (r.refused()) {
        AppMessageBox::warning(this, QStringLiteral("警告"), r.message);
        restoreRunControls();
        return;
    }
    const QString serverRoot = jsonString(r.object, QStringLiteral("picpath"));
    const QString backupRoot = jsonString(r.object, QStringLiteral("bakpicpath"));
    qCDebug(lcSingleImport) << "服务器路径" << serverRoot << "备份服务器路径" << backupRoot << "家居模板路径"
                            << jsonString(r.object, QStringLiteral("homepicpath"));
    // A tree that cannot be made starts no run: the photos would have nowhere to go.
    buildOrderTree(serverRoot, backupRoot, true);
}

SingleImportRun::Target ImportPhotoToServer::runTarget() const
{
    return {orderPath, orderBakPath, sentOrderPath, sentOrderBakPath, m_kind};
}

void ImportPhotoToServer::import()
{
    const QStringList &names = m_selection->names();
    // The run's own copy of the pick: one made while it goes is for the next.
    m_runPick = SingleImportRun::Pick();
    m_runPick.names = names;
    m_runPick.sources = m_selection->files().mid(0, names.size());
    for (int i = 0; i < names.size(); ++i)
        m_runPick.sameAs << m_selection->sameAs().value(i, -1);
    // Nothing to store, or nowhere to store it: nothing is asked either.
    if (SingleImportRun::refusal(runTarget(), m_runPick) != SingleImportRun::Refusal::None) {
        restoreRunControls();
        return;
    }
    if (m_kind.kind == ImportKind::Photos) {
        startRun({}, {});
        return;
    }
    // Finished photos and design images that would take the place of
    // different photos of their names in the order are found on the pool;
    // then the user is asked once whether those go.
    m_selection->checkReplacing(m_runPick.sources, m_runPick.names, m_runPick.sameAs, orderPath + m_kind.folder);
}

// "否" leaves those picks out; on "是" their names may be replaced.
void ImportPhotoToServer::onReplacingRead(const SingleImportPick::Replacing &replacing)
{
    QSet<int> leftOut;
    QSet<QString> mayReplace;
    if (!replacing.picks.isEmpty()) {
        if (PhotoQuestions::confirmReplacing(this, replacing.earlier)) {
            for (int i : qAsConst(replacing.picks))
                mayReplace.insert(m_runPick.names.at(i).toLower());
        } else {
            leftOut = replacing.picks;
        }
    }
    startRun(leftOut, mayReplace);
}

void ImportPhotoToServer::startRun(const QSet<int> &leftOut, const QSet<QString> &mayReplace)
{
    if (!m_run->start(runTarget(), m_runPick, leftOut, mayReplace).started())
        restoreRunControls();
}

void ImportPhotoToServer::onRunStarted(int photos)
{
    ui->progressBar->setMaximum(photos);
    ui->progressBar->setValue(0);
    ui->progressBar->show();
}

void ImportPhotoToServer::onRunProgress(int done, int inOrder)
{
    ui->progressBar->setValue(done);
    // The folder as the run leaves it: what it held, and what was added.
    ui->label_4->setText(m_kind.heading(inOrder));
}

void ImportPhotoToServer::onRecordsRefused(const QString &recordsFile)
{
    AppMessageBox::warning(this, QStringLiteral("警告"),
                           QStringLiteral("拍摄时间记录无法写入：") + recordsFile
                               + QStringLiteral("\n记录已保留，下次导入时再写入。"));
}

void ImportPhotoToServer::onCountNotKept(const QString &file, const QString &failure)
{
    AppMessageBox::warning(this, QStringLiteral("警告"), OwedReportSend::notKeptText(file, failure));
}

void ImportPhotoToServer::onRunCounted(const SingleImportRun::Counts &after)
{
    ui->importButton->setEnabled(false);
    ui->progressBar->setValue(0);
    ui->progressBar->setMaximum(0);
    ui->progressBar->hide();
    // The heading counts the folder as the run left it (where it could be read).
    if (!after.isKnown())
        return;
    m_panel->setPhotoCount(after.kind);
    ui->label_4->setText(m_kind.heading(after.kind));
}

QString ImportPhotoToServer::runCounts(const SingleImportRun::Counts &before,
                                       const SingleImportRun::Counts &after) const
{
    // A folder that could not be read has no count: its folder is named
    // with the report that did not go.
    const auto counted = [](const SingleImportRun::Counts &counts, int n) {
        return counts.isKnown() ? QStringLiteral("%1张").arg(n) : QStringLiteral("无法读取");
    };
    QString text = QStringLiteral("导入前正式库照片：%1\n\n导入后正式库照片：%2")
                       .arg(counted(before, before.kind), counted(after, after.kind));
    if (m_run->target().kind.countsBackup)
        text += QStringLiteral("\n\n导入前备份库照片：%1\n\n导入后备份库照片：%2")
                    .arg(counted(before, before.backup), counted(after, after.backup));
    return text + QStringLiteral("    \n");
}

// The end box, once every report of the run has its answer (and the user
// said whether to close, when asked meanwhile); then a new listing (after
// an accepted report through a new lookup) and the controls free again.
void ImportPhotoToServer::onRunEnded()
{
    m_closing->afterQuestion([this] {
        const SingleImportRunResult &result = m_run->result();
        const QString text = runCounts(result.before, result.after) + result.outcomes.text();
        if (result.outcomes.hasFailures())
            AppMessageBox::warning(this, result.outcomes.title(), text);
        else
            AppMessageBox::information(this, result.outcomes.title(), text);
        if (result.reportAccepted)
            queryOrderPath();
        else
            refreshOrderPhotos();
        ui->importButton->setText(QStringLiteral("导入"));
        ui->importButton->setEnabled(!m_selection->names().isEmpty());
        refreshBtn();
    });
}

// --- Re-import --------------------------------------------------------------------------

void ImportPhotoToServer::on_reimportButton_clicked()
{
    const auto answer = AppMessageBox::question(this, QStringLiteral("注意"),
                                                QStringLiteral("是否要重新读该订单？若是点击后请自行删除订单原文件夹"),
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    // The records go first (they lie on the server), then the back end
    // hears; a window closed meanwhile lets the job go, and the order is not
    // left without records and the back end with the folder. One reset at
    // a time: the one before goes on.
    m_reset->start({m_shop.shopId, m_order.orderPhotoId, m_kind.kind},
                   orderPath.isEmpty() ? QString() : ImageTimeFile::pathIn(orderPath), m_session.actions.updatepicpath,
                   SingleImportRequests::picPathBody(m_session, m_shop, m_order.orderPhotoId, QString(),
                                                     sentOrderBakPath, 0, 0, m_kind.typeId));
}

// An accepted reset brings a new lookup; without one the icons show the
// folder as it is all the same.
void ImportPhotoToServer::onResetEnded()
{
    const BackendReply &r = m_reset->result().reply;
    if (r.showNetworkError(this) || !r.isObject) {
        refreshOrderPhotos();
        return;
    }
    qCDebug(lcSingleImport) << "code" << r.code;
    if (r.ok()) {
        queryOrderPath();
    } else {
        AppMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("错误代码：") + r.code);
        refreshOrderPhotos();
    }
}
