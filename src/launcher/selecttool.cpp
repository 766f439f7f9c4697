#include "selecttool.h"
#include "ui_selecttool.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "batchdeleteorder.h"
#include "exportn8result.h"
#include "fajiandialog.h"
#include "formbody.h"
#include "importordersphotodlg.h"
#include "job.h"
#include "launcherlog.h"
#include "n8storecheckjob.h"
#include "n8syncbaseinfodialog.h"
#include "n8syncwords.h"
#include "owedcountsjob.h"
#include "searchorder.h"
#include "searchorderwindow.h"
#include "shangjiandialog.h"
#include "shopconfiguration.h"
#include "splitaftersample.h"
#include "stallline.h"
#include "toolopener.h"
#include "windowjobs.h"
#include "windowwork.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QNetworkAccessManager>

SelectTool::SelectTool(QList<ShopInfo> shops, const Session &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , ui(new Ui::SelectTool)
{
    ui->setupUi(this);
    m_jobs = WindowJobs::of(this);
    setWindowTitle(QStringLiteral("选择工具"));
    toolGroup = new QButtonGroup(this);
    toolGroup->addButton(ui->importPicRadio, 4);
    toolGroup->addButton(ui->radioButton_separatePhotos, 1);
    toolGroup->addButton(ui->radioButton_yhfj, 6);
    toolGroup->addButton(ui->rb_plsc, 5);
    shopList = shops;
    ui->w_n8->setVisible(true);
    setSyncText(ui->pb_syncton8->text());
    toolGroup->addButton(ui->rb_n8fj, 7);
    // Below OK: the switches that wait, and a back end that does not answer them.
    m_switchLine = new QLabel(this);
    m_switchLine->setObjectName(QStringLiteral("switchLabel"));
    m_switchLine->setTextFormat(Qt::PlainText);  // shop names as the back end spells them
    m_switchLine->setWordWrap(true);
    m_switchLine->setAlignment(Qt::AlignCenter);
    m_switchLine->hide();
    m_switchStall = new QLabel(this);
    m_switchStall->setObjectName(QStringLiteral("stallLabel"));
    StallLine::setUp(m_switchStall);
    m_switchStall->setAlignment(Qt::AlignCenter);
    ui->gridLayout->addWidget(m_switchLine, ui->gridLayout->rowCount(), 0);
    ui->gridLayout->addWidget(m_switchStall, ui->gridLayout->rowCount(), 0);
    m_switchRequests = m_jobs->work(QStringLiteral("选择工具"), 1, m_switchStall);
    m_storesRequest = m_jobs->work(QStringLiteral("同步全部员工/产品到N8"));
    connect(m_storesRequest, &Job::doingChanged, this, &SelectTool::showStoresRequest);
    setData();
}

namespace {
const QString kSyncIdle = QStringLiteral("同步全部员工/产品到N8");
const QString kSyncAsking = QStringLiteral("同步全部员工/产品到N8,正在获取门店信息,请稍后...");
const QString kSyncChecking = QStringLiteral("同步全部员工/产品到N8,解析数据中,请稍后...");
} // namespace

SelectTool::~SelectTool()
{
    delete ui;
    delete toolGroup;
}

void SelectTool::setData()
{
    for (const ShopInfo &shop : qAsConst(shopList)) {
        shopNames.append(shop.name);
        shopIds.append(shop.id);
    }
    ui->comboBox->addItems(shopNames);
}

QString SelectTool::chosenShopId() const
{
    const int index = ui->comboBox->currentIndex();
    return index >= 0 && index < shopIds.size() ? shopIds.at(index) : QString();
}

bool SelectTool::requireChosenShop()
{
    const int index = ui->comboBox->currentIndex();
    if (index >= 0 && index < shopIds.size())
        return true;
    AppMessageBox::information(this, QStringLiteral("警告"), QStringLiteral("没有可选择的分店，请联系管理员"));
    return false;
}

void SelectTool::postForChosenShop(WindowWork *work, const QString &what, const QString &url,
                                   std::function<void(const BackendReply &)> answer)
{
    // Made with the first request: a launcher that sent none has none.
    if (!manager)
        manager = new QNetworkAccessManager(this);
    const QByteArray body = FormBody()
                                .add(QStringLiteral("token"), m_session.token)
                                .add(QStringLiteral("shopid"), chosenShopId())
                                .add(QStringLiteral("uid"), m_session.uid);
    work->request(manager, what, url, body, std::move(answer));
    qCDebug(lcLauncher) << what << url;
    qCDebug(lcLauncher) << "postData==" << body;
}

void SelectTool::on_pushButton_clicked()
{
    if (!requireChosenShop())
        return;
    const QString shopId = chosenShopId();
    const int tool = toolGroup->checkedId();
    // A switch into the shop waits already: the click adds its tool to it,
    // once, and nothing more is sent.
    for (ShopSwitch &waiting : m_switches) {
        if (waiting.shopId != shopId)
            continue;
        if (!waiting.tools.contains(tool))
            waiting.tools << tool;
        showSwitches();
        return;
    }
    const QString shopName = ui->comboBox->currentText();
    m_switches << ShopSwitch{shopId, shopName, {tool}, BusyCursor::hold(this)};
    showSwitches();
    postForChosenShop(m_switchRequests, QStringLiteral("切换到分店“%1”").arg(shopName),
                      m_session.actions.switch_shop,
                      [this, shopId](const BackendReply &reply) { switchAnswered(shopId, reply); });
}

void SelectTool::switchAnswered(const QString &shopId, const BackendReply &r)
{
    const auto waiting = std::find_if(m_switches.begin(), m_switches.end(),
                                      [&shopId](const ShopSwitch &s) { return s.shopId == shopId; });
    if (waiting == m_switches.end())
        return;
    ShopSwitch done = *waiting;
    m_switches.erase(waiting);
    // The wait is over: its busy cursor goes before a box of the answer.
    done.busy.reset();
    showSwitches();
    qCDebug(lcLauncher).noquote() << "switch_shop" << r.logText();
    if (r.showNetworkFailure(this, QStringLiteral("切换到分店“%1”").arg(done.shopName)) || !r.acceptOrTell(this))
        return;
    const ShopContext shop = ShopContext::fromReply(r.object);
    sendOwedCounts(shop);
    QList<int> tools = done.tools;
    // A tool asked for counts, not the click that asked for none.
    if (tools.size() > 1)
        tools.removeAll(-1);
    // The delete tool needs the permission before anything of the reply is kept.
    if (tools.contains(5) && shop.deletePermission == 0) {
        AppMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("暂无权限，请联系管理员开通"));
        tools.removeAll(5);
        if (tools.isEmpty())
            return;
    }
    m_shop = shop;
    for (int id : qAsConst(tools)) {
        qCDebug(lcLauncher) << "checkedId:" << id;
        openTool(id, m_shop);
    }
}

void SelectTool::showSwitches()
{
    QStringList lines;
    for (const ShopSwitch &waiting : qAsConst(m_switches)) {
        QStringList tools;
        for (int id : waiting.tools) {
            if (const QAbstractButton *button = toolGroup->button(id))
                tools << button->text();
        }
        QString line = QStringLiteral("正在切换到分店“%1”").arg(waiting.shopName);
        if (!tools.isEmpty())
            line += QStringLiteral("，然后打开") + tools.join(QStringLiteral("、"));
        lines << line + QStringLiteral("...");
    }
    m_switchLine->setText(lines.join(QLatin1Char('\n')));
    m_switchLine->setVisible(!lines.isEmpty());
}

// Signed into the shop: what earlier imports there still owe the back end
// goes now. A job of the program: it goes on when the launcher closes, and
// the launcher holds it until it has ended (a send at each sign-in).
void SelectTool::sendOwedCounts(const ShopContext &shop)
{
    auto *job = new OwedCountsJob;
    // A share that does not answer may hold the counts for as long as the
    // program runs: the user hears of it now, not only at the end.
    connect(job, &OwedCountsJob::waitsOnShare, this, [this](const QList<QPair<QString, QString>> &orders) {
        QStringList lines;
        for (const auto &order : orders)
            lines << order.first + QStringLiteral("（服务器没有响应：") + order.second + QStringLiteral("）");
        QMetaObject::invokeMethod(this, [this, lines] {
            AppMessageBox::warning(this, QStringLiteral("温馨提示"),
                                   QStringLiteral("以下订单上次导入的数量还没有提交到后台，服务器文件夹没有响应：\n")
                                       + lines.join(QLatin1Char('\n'))
                                       + QStringLiteral("\n数量已保存在本机，服务器恢复后提交；程序退出后，下次登录或导入时再提交。"),
                                   QMessageBox::Ok, QMessageBox::Ok);
        }, Qt::QueuedConnection);
    });
    WindowJobs::View view;
    view.ended = [this, job] {
        const auto tell = [this](const QString &heading, const QStringList &lines) {
            if (!lines.isEmpty())
                AppMessageBox::warning(this, QStringLiteral("温馨提示"), heading + lines.join(QLatin1Char('\n')),
                                       QMessageBox::Ok, QMessageBox::Ok);
        };
        tell(QStringLiteral("以下订单上次导入的数量没有提交到后台，已保存在本机，下次登录或导入时再提交：\n"),
             job->result().notTaken);
        tell(QStringLiteral("以下导入数量的记录无法读取，没有提交到后台，已保留在本机：\n"), job->result().unreadable);
    };
    view.endedLater = true;
    view.untilEnded = true;
    m_jobs->show(job, WindowJobs::OnClose::GoOn, view);
    job->start(m_session, shop);
}

bool SelectTool::checkPicPaths(const ShopContext &shop)
{
    const QString message = ShopConfiguration::missingImportRootMessage(shop);
    if (message.isEmpty())
        return true;
    AppMessageBox::warning(this, QStringLiteral("警告"), message, QMessageBox::Ok, QMessageBox::Ok);
    return false;
}

// The one place that maps tool ids to windows. A tool's window is wired in
// here by the change that builds the tool; until then its id opens nothing.
QWidget *SelectTool::openTool(int id, const ShopContext &shop)
{
    switch (id) {
    case 0: {
        auto *window = new SearchOrderWindow(nullptr, shop, m_session);
        connect(window, &SearchOrderWindow::closeSignal, this, &SelectTool::closeSearch);
        return showTool(window);
    }
    case 1:
        return showSortingTool(new SearchOrder(nullptr, shop, m_session), QStringLiteral("分件管理"));
    case 2:
        return showTool(new ShangJianDialog(nullptr, shop, m_session));
    case 3:
        return showTool(new FaJianDialog(nullptr, shop, m_session));
    case 4: {
        if (!checkPicPaths(shop))
            return nullptr;
        // The dialog sets delete-on-close itself; showing it sets it again.
        auto *dialog = new importOrdersPhotoDlg(nullptr, shop, m_session);
        dialog->setWindowFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        return showTool(dialog);
    }
    case 5:
        return showTool(new BatchDeleteOrder(nullptr, shop, m_session));
    case 6: {
        // The after-sample tool copies the RAW files beside the finished photos.
        ShopContext afterSample = shop;
        afterSample.sjfjxz = QStringLiteral("1");
        return showSortingTool(new SplitAfterSample(nullptr, afterSample, m_session), QStringLiteral("样后分件管理"));
    }
    case 7:
        return showSortingTool(new ExportN8Result(nullptr, shop, m_session), QStringLiteral("N8分件"));
    default:
        AppMessageBox::information(this, QStringLiteral("警告"), QStringLiteral("请选择一个工具"));
        return nullptr;
    }
}

QWidget *SelectTool::showSortingTool(SortingWindow *window, const QString &mode)
{
    showTool(window);
    window->setMode(mode);
    ToolOpener::offerSingleOrderImport(window);
    return window;
}

void SelectTool::closeSearch()
{
    setHidden(false);
}

// --- N8 staff and product sync ---------------------------------------------------

void SelectTool::on_pb_syncton8_clicked()
{
    req_syncToN8Path();
}

void SelectTool::req_syncToN8Path()
{
    // The button's text is the N8 row's state: idle, or asking, or checking.
    if (ui->pb_syncton8->text() != kSyncIdle || m_storesBusy)
        return;
    if (!requireChosenShop())
        return;
    m_storesBusy = BusyCursor::hold(this);
    setSyncText(kSyncAsking);
    const QString what = QStringLiteral("获取分店“%1”的N8路径").arg(ui->comboBox->currentText());
    postForChosenShop(m_storesRequest, what, m_session.actions.getn8set,
                      [this, what](const BackendReply &reply) { storesAnswered(reply, what); });
}

void SelectTool::showStoresRequest()
{
    // Until its answer: the request is in hand a moment after.
    if (m_storesBusy)
        setSyncText(WindowJobs::withStall(kSyncAsking, m_storesRequest));
}

void SelectTool::storesAnswered(const BackendReply &r, const QString &what)
{
    m_storesBusy.reset();
    setSyncText(kSyncIdle);
    qCDebug(lcLauncher).noquote() << "n8的各个分店的数据===" << r.logText();
    if (r.showNetworkFailure(this, what) || !r.acceptOrTell(this))
        return;
    checkStores(r.object.value(QStringLiteral("stores")).toArray());
}

void SelectTool::checkStores(const QJsonArray &stores)
{
    setSyncText(kSyncChecking);
    // The last check stays with the launcher until the next one.
    m_jobs->letGo(m_storeCheck);
    auto *check = new N8StoreCheckJob;
    m_storeCheck = check;
    WindowJobs::View view;
    view.changed = [this] { showStoreCheck(); };
    // Asked once the check has let go of its end; nothing once the
    // launcher has closed.
    view.ended = [this, check = QPointer<N8StoreCheckJob>(check)] {
        if (!check)
            return;
        const N8StoreCheckOutcome &outcome = check->result();
        if (outcome.end == JobEnd::Done)
            storesChecked(outcome.reachable, N8SyncWords::unreachable(outcome.unreachable));
    };
    view.endedLater = true;
    // A store check still running when the launcher closes stops before the
    // next store and tells nothing; the launcher does not wait for it, as it
    // may wait on a share that stopped answering.
    m_jobs->show(check, WindowJobs::OnClose::Stop, view);
    check->start(stores);
}

N8StoreCheckJob *SelectTool::storeCheck() const
{
    return m_storeCheck;
}

void SelectTool::setSyncText(const QString &text)
{
    // The button's text says what the N8 row does, a share that does not
    // answer on its second line; the button keeps a character's room on
    // either side of its widest line, and its row grows with it.
    QPushButton *button = ui->pb_syncton8;
    button->setText(text);
    const QFontMetrics metrics = button->fontMetrics();
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    button->setMinimumWidth(qMax(button->sizeHint().width(), widest) + 2 * metrics.averageCharWidth());
}

void SelectTool::showStoreCheck()
{
    if (m_storeCheck && m_storeCheck->isActive())
        setSyncText(WindowJobs::withStall(kSyncChecking, m_storeCheck));
}

void SelectTool::storesChecked(const QJsonArray &storeables, const QString &msg)
{
    setSyncText(kSyncIdle);
    if (storeables.isEmpty()) {
        // The stores are named (a refused share path with its reason), as
        // the question below names them when some store is reachable.
        QString text = QStringLiteral("没有门店的N8服务路径在和本机在同一局域网中,不能同步到N8！");
        if (!msg.isEmpty())
            text += QLatin1Char('\n') + msg;
        AppMessageBox::warning(this, QStringLiteral("温馨提示"), text);
        return;
    }
    if (!msg.isEmpty()) {
        AppMessageBox::Call question;
        question.icon = QMessageBox::NoIcon;
        // A title of its own: without one the system puts the program's name there.
        question.title = QStringLiteral("温馨提示");
        question.text = msg + QStringLiteral(" 的N8路径和本机不在同一局域网不能同步到N8");
        question.buttons = QMessageBox::NoButton;
        question.customButtons = QStringList{QStringLiteral("确定同步"), QStringLiteral("取消")};
        question.customRoles = {QMessageBox::YesRole, QMessageBox::NoRole};
        // Closing the box counts as 取消.
        if (AppMessageBox::show(this, question).customIndex != 0)
            return;
    }
    auto *dialog = new N8SyncBaseInfoDialog(this, m_session);
    dialog->stores = storeables;
    dialog->shopId = chosenShopId();
    dialog->setModal(true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}
