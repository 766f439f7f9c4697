/*
 * Lets the user pick what an order is to import and stores the pick in the order. choose() goes
 * straight to pick(), except for finished photos: there the back end is first asked whether the
 * customer's selection is already finished, and selectionAnswered() goes on to pick() once the
 * reply is in. The reply comes later, so m_asking remembers which order each request was sent for,
 * and the row is looked up afresh. The folder for the next dialog is shared by all orders and
 * types.
 */
#include "importfilechoice.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "filedialogs.h"
#include "formbody.h"
#include "importlog.h"
#include "importordermodel.h"
#include "importorderrows.h"
#include "importrun.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWidget>

namespace {
const QString kWarning = QStringLiteral("警告");
} // namespace

ImportFileChoice::ImportFileChoice(ImportOrderRows *rows, const ImportRun *run, const ShopContext &shop,
                                   const Session &session, QWidget *window)
    : QObject(window)
    , m_rows(rows)
    , m_run(run)
    , m_shop(shop)
    , m_session(session)
    , m_window(window)
{
}

void ImportFileChoice::choose(int row)
{
    if (!m_rows->validRow(row))
        return;
    ImportOrderModel *order = m_rows->orders().at(row);
    if (m_run->isInWork(*order))
        return; // no check and no question for a pick that cannot be taken now
    if (m_rows->type() == ImportKind::Finished)
        askSelectionFinished(order);
    else
        pick(row, order);
}

void ImportFileChoice::askSelectionFinished(ImportOrderModel *order)
{
    const QByteArray body = FormBody()
                                .add(QStringLiteral("token"), m_session.token)
                                .add(QStringLiteral("shopid"), m_shop.shopId)
                                .add(QStringLiteral("superid"), m_shop.superId)
                                .add(QStringLiteral("order_photo_id"), order->getOrderPhotoId())
                                .add(QStringLiteral("eid"), m_shop.eid)
                                .add(QStringLiteral("personid"), m_shop.eid)
                                .add(QStringLiteral("uid"), m_session.uid);
    // Made at the first check and then kept, so that its finished signal is connected once and
    // each reply reaches selectionAnswered a single time.
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        connect(m_network, &QNetworkAccessManager::finished, this, &ImportFileChoice::selectionAnswered);
    }
    QNetworkReply *reply = BackendRequest::post(m_network, m_session.actions.order_isrole12finish, body);
    // The finished signal comes through the event loop, after this function has returned, so the
    // reply is entered here before anyone looks it up.
    m_asking.insert(reply, order);
}

void ImportFileChoice::selectionAnswered(QNetworkReply *reply)
{
    // The reply answers for the order whose button sent the check, wherever that
    // order's row is now; an order removed meanwhile gets nothing.
    ImportOrderModel *asking = m_asking.take(reply);
    const BackendReply answer = BackendReply::read(reply);
    // Released before the first early return, so that no way out leaks the reply; what follows
    // uses only the answer already read from it.
    reply->deleteLater();
    if (answer.showNetworkError(m_window))
        return;
    qCDebug(lcImport).noquote() << "query order Json:" << answer.logText();
    if (!answer.isObject) {
        AppMessageBox::warning(m_window, kWarning, QStringLiteral("请求失败"));
        return;
    }
    // As with a network error or a reply that is no object, a refusal ends the choice: without a
    // usable answer no dialog opens and the order keeps the pick it had.
    if (answer.refused()) {
        AppMessageBox::warning(m_window, kWarning, QStringLiteral("请求失败：") + answer.code);
        return;
    }
    // A missing field reads as 0, so the pick then goes on without the question.
    if (answer.object.value(QStringLiteral("isrole12finish")).toInt() != 0) {
        const auto button = AppMessageBox::information(
            m_window, QStringLiteral("温馨提示"),
            QStringLiteral("该订单已选片完成，继续导片会覆盖之前的选片结果，确定要继续导片吗？"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        // Anything but a clear yes, closing the box included, leaves the order as it is.
        if (button != QMessageBox::Yes)
            return;
    }
    // Looked up only now, because rows can change while the request or the box above is open. An
    // order asked about from row 4 is picked for at row 2 if two rows above it have gone.
    const int row = m_rows->orders().indexOf(asking);
    if (!asking || row < 0)
        return;
    pick(row, asking);
}

void ImportFileChoice::pick(int row, ImportOrderModel *order)
{
    if (!m_rows->validRow(row) || m_rows->orders().at(row) != order)
        return;
    // The order in work keeps its pick until its import ends: its thread
    // works on the pick the order had when it started, and a pick made now
    // would be marked imported with it.
    if (m_run->isInWork(*order))
        return;
    const ImportKind type = m_rows->type();
    int chosen = 0;
    if (type == ImportKind::N8Dir) {
        const QString folder =
            FileDialogs::getExistingDirectory(m_window, QStringLiteral("请选择文件路径..."), m_lastDir);
        // A cancelled dialog returns before anything is set: the earlier pick, its imported mark
        // and the last folder all stay.
        if (folder.isEmpty()) {
            AppMessageBox::information(m_window, QStringLiteral("提示"), QStringLiteral("请重新选择路径"),
                                       QMessageBox::Ok, QMessageBox::Ok);
            return;
        }
        const QString parentAbsolute = QDir::cleanPath(QDir(folder).absoluteFilePath(QStringLiteral("..")));
        QString parent = parentAbsolute;
        // cleanPath leaves a closing separator only on a root. From "D:/shoot/day1" the parent is
        // "D:/shoot" and nothing is cut; from "D:/shoot" it is "D:/", and the order gets "D:". The
        // next dialog keeps the uncut form, since "D:" alone means the drive's current folder on
        // Windows.
        if (parent.endsWith(QLatin1Char('\\')) || parent.endsWith(QLatin1Char('/'))) {
            parent.chop(1);
        }
        qCDebug(lcImport) << "fatherPath=" << parent;
        order->setN8Str1(folder);
        order->setN8Str2(parent);
        order->setImportedOfType(ImportKind::N8Dir, false);
        m_lastDir = parentAbsolute;
    } else {
        const bool video = ImportKinds::isVideo(type);
        const QStringList files = FileDialogs::getOpenFileNames(
            m_window, video ? QStringLiteral("选择视频") : QStringLiteral("选择照片"), m_lastDir,
            video ? QStringLiteral("视频文件(*.mp4 *.avi)") : QStringLiteral("图片文件(*.jpg *.jpeg *.png)"));
        if (files.isEmpty()) {
            AppMessageBox::information(m_window, QStringLiteral("提示"), QStringLiteral("没有选择任何照片"),
                                       QMessageBox::Ok, QMessageBox::Ok);
            return;
        }
        order->setFileListOfType(type, files);
        // A new pick counts as not imported, even if the same files went in before.
        order->setImportedOfType(type, false);
        const QString folder = QFileInfo(files.first()).absolutePath();
        // After photos the next dialog opens one level above their folder, after videos in the
        // folder itself: picking "D:/a/b/1.jpg" leads to "D:/a", a video there to "D:/a/b".
        m_lastDir = video ? folder : QFileInfo(folder).absolutePath();
        chosen = files.size();
    }
    // A picked N8Dir folder is shown with 0, as its files are not counted here.
    m_rows->showPicked(row, chosen);
}
