/*
 * A click on the button only posts the switch request; the tool opens from the reply.
 * queryCallBack() stops on a network error, a body that is no JSON object or a code other than
 * "1". Past that, the reply's values go into the process-wide globals before openTool() runs,
 * because the import check reads its paths from there. The ids given to the radio buttons in the
 * constructor tie the form to the switch in openTool().
 */
#include "selecttool.h"
#include "ui_selecttool.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "batchdeleteorder.h"
#include "fajiandialog.h"
#include "formbody.h"
#include "globals.h"
#include "importordersphotodlg.h"
#include "searchorder.h"
#include "searchorderwindow.h"
#include "shangjiandialog.h"
#include "shopconfiguration.h"

#include <QButtonGroup>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

SelectTool::SelectTool(QList<ShopInfo> shops, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SelectTool)
{
    // Besides making the widgets, setupUi() connects slots by their names, so
    // on_pushButton_clicked() needs no connect() here and stops being called if it is renamed.
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("选择工具"));
    toolGroup = new QButtonGroup(this);
    // The number is the case openTool() takes for this button, not a position, so change both
    // together.
    toolGroup->addButton(ui->importPicRadio, 4);
    toolGroup->addButton(ui->radioButton_separatePhotos, 1);
    toolGroup->addButton(ui->radioButton_yhfj, 6);
    toolGroup->addButton(ui->rb_plsc, 5);
    // Must be set before setData(), which fills the shop box from it.
    shopList = shops;
    ui->w_n8->setVisible(true);
    toolGroup->addButton(ui->rb_n8fj, 7);
    setData();
}

SelectTool::~SelectTool()
{
    // Frees only the struct of pointers; the widgets are children of this window and go with it.
    delete ui;
    delete toolGroup;
}

void SelectTool::setData()
{
    // Names and ids are appended in step, so a row of the shop box is also the index into shopIds.
    // Nothing is cleared first: a second call would list each shop twice.
    for (const ShopInfo &shop : qAsConst(shopList)) {
        qDebug() << "dsfsname==" << shop.name;
        qDebug() << "id==" << shop.id;
        shopNames.append(shop.name);
        shopIds.append(shop.id);
    }
    ui->comboBox->addItems(shopNames);
}

QString SelectTool::chosenShopId() const
{
    // currentIndex() is -1 while the box is empty, which gives the null string.
    const int index = ui->comboBox->currentIndex();
    return index >= 0 && index < shopIds.size() ? shopIds.at(index) : QString();
}

bool SelectTool::requireChosenShop()
{
    // The same range test as in chosenShopId(), so after a true result that method returns an
    // entry of shopIds.
    const int index = ui->comboBox->currentIndex();
    if (index >= 0 && index < shopIds.size())
        return true;
    AppMessageBox::information(nullptr, QStringLiteral("警告"), QStringLiteral("没有可选择的分店，请联系管理员"));
    return false;
}

void SelectTool::on_pushButton_clicked()
{
    if (!requireChosenShop())
        return;
    manager = new QNetworkAccessManager(this);
    const QByteArray body = FormBody()
                                .add(QStringLiteral("token"), g_token)
                                .add(QStringLiteral("shopid"), chosenShopId())
                                .add(QStringLiteral("uid"), g_uid);
    connect(manager, &QNetworkAccessManager::finished, this, &SelectTool::queryCallBack);
    BackendRequest::post(manager, g_url_switch_shop, body);
    qDebug() << "url==" << g_url_switch_shop;
    qDebug() << "postData==" << body;
}

void SelectTool::queryCallBack(QNetworkReply *reply)
{
    reply->deleteLater();
    const BackendReply r = BackendReply::read(reply);
    if (r.showNetworkError())
        return;
    qDebug() << "query order Json:" << QJsonDocument::fromJson(r.body).toJson(QJsonDocument::Indented);
    if (!r.isObject)
        return;
    QJsonObject data = r.object;
    data.remove(QStringLiteral("code"));
    data.remove(QStringLiteral("message"));
    qDebug() << "Data===" << data;
    if (r.code != QLatin1String("1")) {
        AppMessageBox::information(nullptr, QStringLiteral("警告"), r.message);
        return;
    }
    // The delete tool needs the permission before anything of the reply is kept.
    if (toolGroup->checkedId() == 5 && ShopConfiguration::deletePermission(r.object) == 0) {
        AppMessageBox::information(nullptr, QStringLiteral("警告"), QStringLiteral("暂无权限，请联系管理员开通"));
        return;
    }
    ShopConfiguration::store(r.object);
    // With no button checked this is -1, which lands in openTool()'s default case and asks for a
    // tool; the shop has been stored by then.
    const int id = toolGroup->checkedId();
    qDebug() << "checkedId:" << id;
    openTool(id);
}

bool SelectTool::checkPicPaths()
{
    // Reads the paths store() put into the globals, so it tests the shop stored last.
    const QString message = ShopConfiguration::missingImportRootMessage();
    if (message.isEmpty())
        return true;
    AppMessageBox::warning(this, QStringLiteral("警告"), message, QMessageBox::Ok, QMessageBox::Ok);
    return false;
}

// The one place that maps tool ids to windows. A tool's window is wired in
// here by the change that builds the tool; until then its id opens nothing.
QWidget *SelectTool::openTool(int id)
{
    switch (id) {
    case 0: {
        auto *window = new SearchOrderWindow(nullptr);
        // When the search window emits closeSignal, the launcher is shown again if it was hidden.
        connect(window, &SearchOrderWindow::closeSignal, this, &SelectTool::closeSearch);
        return showTool(window);
    }
    case 1: {
        SearchOrder *window = showTool(new SearchOrder);
        window->setMode(QStringLiteral("分件管理"));
        return window;
    }
    case 2:
        return showTool(new ShangJianDialog(nullptr));
    case 3:
        return showTool(new FaJianDialog(nullptr));
    case 4: {
        if (!checkPicPaths())
            return nullptr;
        // The dialog sets delete-on-close itself.
        auto *dialog = new importOrdersPhotoDlg(nullptr);
        // Set before showing, because setWindowFlags() hides a widget that is already visible.
        dialog->setWindowFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        dialog->showMaximized();
        return dialog;
    }
    case 5:
        return showTool(new BatchDeleteOrder(nullptr));
    case 6:
        // Replaces the value store() has just taken from the reply; the next store() overwrites it
        // again.
        g_sjfjxz = QStringLiteral("1");
        // SplitAfterSample: showTool, then setMode("样后分件管理").
        return nullptr;
    case 7: // ExportN8Result: showTool, then setMode("N8分件").
        return nullptr;
    default:
        AppMessageBox::information(this, QStringLiteral("警告"), QStringLiteral("请选择一个工具"));
        return nullptr;
    }
}

void SelectTool::closeSearch()
{
    setHidden(false);
}
