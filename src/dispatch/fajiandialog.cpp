/*
 * Runs the send-out window: orders come in by search or scan, their products are fetched one order
 * at a time, and the user assigns print shops and factories before submitting, printing labels or
 * exporting. m_orders holds the left table's orders and their products, while m_assignment holds
 * the choices for the one order in the right table. Submission, labels and export rows are taken
 * from m_assignment, so they follow the order on show, not the latest click. Network replies come
 * back through post() to a handler each, and printing runs as a job that reports back to the
 * window.
 */
#include "fajiandialog.h"
#include "ui_fajiandialog.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "barcodepicture.h"
#include "dispatchlog.h"
#include "dispatchrequests.h"
#include "dispatchsearchrow.h"
#include "dispatchtable.h"
#include "labelprinter.h"
#include "ordersearchview.h"
#include "printtarget.h"
#include "readablecolumns.h"
#include "safepath.h"
#include "spreadsheetexport.h"
#include "windowjobs.h"
#include "windowwork.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableWidgetItem>
#include <QTextDocument>

namespace {
// The order id a product or submission request was sent for.
const QNetworkRequest::Attribute kOrderIdAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

void box(QWidget *window, const QString &title, const QString &text)
{
    AppMessageBox::information(window, title, text);
}

// The product table keeps its column titles hidden, so every cell names its
// column when the pointer rests on it, with the whole text where the narrow
// column cuts it short.
QString cellTip(int column, const QString &text = QString())
{
    // value() gives an empty title for a column past the last header instead of failing.
    const QString title = ProductAssignment::headers().value(column);
    return text.isEmpty() ? title : title + QStringLiteral("：") + text;
}

// The entries of the criteria box, in the box's order: 预约单号, 拍摄日期,
// 看样日期, 预约日期, 发货日期, 姓名, 电话.
const QVector<OrderSearchType> kCriteria{OrderSearchType::OrderNumber, OrderSearchType::ShootDate,
                                         OrderSearchType::SelectDate,  OrderSearchType::BookDate,
                                         OrderSearchType::ShipDate,    OrderSearchType::Name,
                                         OrderSearchType::Phone};

// The entry is set before the caller connects to the box, so building a table sets off no choice
// handler. The box has no parent until setCellWidget() hands it to the table.
QComboBox *choiceBox(const QStringList &names, int current, int column)
{
    auto *combo = new QComboBox;
    combo->setToolTip(cellTip(column));
    combo->addItems(names);
    combo->setCurrentIndex(current);
    return combo;
}
} // namespace

// Wires the search view to this window: the body is built from the criteria when a search is sent,
// and the orders found go to showFound(). The scan row leads to postQueryOrderID() instead.
FaJianDialog::FaJianDialog(QWidget *parent, const ShopContext &shop, const Session &session)
    : QDialog(parent, Qt::WindowFlags()), m_shop(shop), m_session(session), ui(new Ui::FaJianDialog)
{
    ui->setupUi(this);
    m_manager = new QNetworkAccessManager(this);
    // A print run and an export at once; labels and a workbook under way are
    // printed and written without the window.
    m_work = WindowJobs::of(this)->work(QStringLiteral("发件管理"), 2);
    m_search = new OrderSearchView(this, m_session, &BackendActions::order_list, DispatchSearchRow::widgets(ui));
    m_search->panel()->setRowsKey(QStringLiteral("order"));
    OrderSearchView::ScanRow row = DispatchSearchRow::scanRow(ui, kCriteria);
    row.trimValue = true;
    row.selectNumber = true;
    row.scanned = [this](const QString &orderId) { postQueryOrderID(orderId); };
    // A new criteria search starts a new list; the order table keeps its rows
    // until the reply redraws it.
    row.criteriaAsked = [this] {
        // Both go together, so an order that has left the list can't still be submitted or printed
        // from the old product table.
        m_orders.clear();
        m_assignment.clear();
    };
    m_search->setScanRow(row);
    m_search->setBody([this](const OrderSearchView::Criteria &c) {
        return SendOutRequests::orderListBody(m_session, m_shop, c.type, c.keyword);
    });
    m_search->setFound([this](const OrderSearchView::Criteria &, const QJsonArray &orders, const QJsonObject &reply) {
        return showFound(orders, reply);
    });
    initTableView();
    // Table row 0 holds the choices for all products, so product 0 sits in row 1 and the tick of
    // row r belongs to product r - 1.
    connect(ui->tableWidget, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == ProductAssignment::LabelColumn && item->row() >= 1)
            m_assignment.setTicked(item->row() - 1, item->checkState() == Qt::Checked);
    });
}

FaJianDialog::~FaJianDialog()
{
    delete ui;
}

void FaJianDialog::initTableView()
{
    // Clears the dialog's window type, so that with a parent it lies inside it like a plain
    // widget. Changing the flags hides a widget, which does no harm before the first show.
    setWindowFlags(Qt::Widget);
    setWindowTitle(QStringLiteral("发件管理"));
    m_leftModel = DispatchTable::attach(ui->tableView_left, FaJianOrderInfo::headers(), this);
    const QStringList headers = ProductAssignment::headers();
    ui->tableWidget->setColumnCount(headers.size());
    ui->tableWidget->setRowCount(0);
    ui->tableWidget->setHorizontalHeaderLabels(headers);
    ui->tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Shares out the table's width less 15 pixels. At 1115 pixels that leaves 1100: column 0 gets 146,
// columns 1 to 4 and the urgent column 80 each, the remaining ones 91. The columns from print shop
// to factory time have a fixed 150, whatever the table's width.
QVector<int> FaJianDialog::columnWidths(int tableWidth)
{
    const double w = tableWidth - 15;
    QVector<int> widths(ProductAssignment::ColumnCount);
    for (int c = 0; c < widths.size(); ++c) {
        double width = w * 0.083;
        if (c == 0)
            width = w * 0.133;
        else if (c <= 4 || c == ProductAssignment::UrgentColumn)
            width = w * 0.073;
        else if (c >= ProductAssignment::PrintShopColumn && c <= ProductAssignment::FactoryTimeColumn)
            width = 150;
        widths[c] = int(width);
    }
    return widths;
}

// The rule's widths, widened where a product's texts or its drop-downs need
// more: sizes, types and dates show whole and the table scrolls sideways.
void FaJianDialog::paintEvent(QPaintEvent *)
{
    // Worked out again at each paint of the dialog, so a resize needs no handler of its own.
    ReadableColumns::apply(ui->tableWidget, columnWidths(ui->tableWidget->width()));
}

// --- Searches and scan --------------------------------------------------------------------

void FaJianDialog::post(const QNetworkRequest &request, const QByteArray &body,
                        void (FaJianDialog::*handler)(QNetworkReply *))
{
    // The handler gets the reply once it has finished, failed or not, and has to call
    // deleteLater() itself. With this window as context of the connection, no handler runs after
    // the window is gone.
    QNetworkReply *reply = m_manager->post(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, handler] { (this->*handler)(reply); });
}

// Takes the same way as a search from the criteria box: the body function set in the constructor,
// then showFound().
void FaJianDialog::search(OrderSearchType type, const QString &keyword)
{
    OrderSearchView::Criteria criteria;
    criteria.type = type;
    criteria.keyword = keyword;
    m_search->send(criteria);
}

// pushButton_2 is the search button that the search view was given, so this ends the busy look of
// a search.
void FaJianDialog::restoreCriteriaButton()
{
    OrderSearchPanel::showSearching(ui->pushButton_2, false);
}

// Every search reply brings the print shops and factories, orders or not.
// Orders found join the list (an order listed already keeps its entry), and
// the products of every listed order are asked for again, earlier ones too.
bool FaJianDialog::showFound(const QJsonArray &orders, const QJsonObject &reply)
{
    // Taken over before the check for orders, so even a search that finds nothing renews the
    // choices offered for the products shown next.
    m_printShops = readPrintShops(reply.value(QLatin1String("printshops")).toArray(), true);
    m_factories = readFactories(reply.value(QLatin1String("factorys")).toArray(), true);
    if (orders.isEmpty())
        return true;
    // The orders' keys, not their records: those hold the customers' phone
    // numbers and addresses.
    qCDebug(lcDispatch) << "order_list" << orders.size();
    for (const QJsonValue &v : orders) {
        qCDebug(lcDispatch) << "orderobj" << jsonString(v.toObject(), QStringLiteral("orderpayforkey"));
        m_orders.add(FaJianOrderInfo::fromOrder(v.toObject(), true));
    }
    // The stored products go before the new requests do. Until its reply arrives, a click on an
    // order only marks it, and the product table waits.
    m_orders.forgetGoods();
    m_assignment.clear();
    // One request for each listed order: two orders kept from before and three new ones make five.
    for (const FaJianOrderInfo &order : m_orders.orders())
        postQueryProducts(order.orderId);
    refreshLeftTable();
    return true;
}

// Asks for a single order by its id; the answer is added to the list in queryOrderIDCallBack() and
// doesn't replace it.
void FaJianDialog::postQueryOrderID(const QString &orderId)
{
    const QByteArray body = SendOutRequests::orderByIdBody(m_session, m_shop, orderId);
    post(BackendRequest::make(m_session.actions.getorderbyid, body.size()), body, &FaJianDialog::queryOrderIDCallBack);
}

// Handles the scanned order in two parts that don't depend on each other: first the print shops
// and factories, then the order itself. A missing shop list brings a notice but doesn't keep the
// order from being listed.
void FaJianDialog::queryOrderIDCallBack(QNetworkReply *reply)
{
    reply->deleteLater();
    const BackendReply r = BackendReply::read(reply);
    if (r.showNetworkError(this) || !r.isObject)
        return;
    qCDebug(lcDispatch).noquote() << "obj" << r.logText();
    if (r.refused()) {
        box(this, QStringLiteral("警告"), r.message);
        return;
    }
    const QJsonArray shops = r.object.value(QLatin1String("printshops")).toArray();
    const QJsonArray factories = r.object.value(QLatin1String("factorys")).toArray();
    // Both lists are replaced together or not at all; when one comes empty, those from an earlier
    // reply stay in use.
    if (!shops.isEmpty() && !factories.isEmpty()) {
        m_printShops = readPrintShops(shops, false);
        m_factories = readFactories(factories, false);
    } else {
        box(this, QStringLiteral("提示"), QStringLiteral("后台没有设置冲印公司或后期工厂"));
    }
    // A missing "order" reads as an empty object, so it ends in the same notice as an order that
    // wasn't found.
    const QJsonObject orderObject = r.object.value(QLatin1String("order")).toObject();
    if (orderObject.isEmpty()) {
        box(this, QStringLiteral("提示"), QStringLiteral("没有查询到任何订单"));
        return;
    }
    const FaJianOrderInfo order = FaJianOrderInfo::fromOrder(orderObject, false);
    // Added before its products are asked for, because postQueryProducts() looks up the order's
    // row and setGoods() stores the reply under its id.
    m_orders.add(order);
    postQueryProducts(order.orderId);
    refreshLeftTable();
}

// Rows are filled in the order of m_orders, so a row number of the left table is also a position
// in m_orders. The click handler relies on this.
void FaJianDialog::refreshLeftTable()
{
    QList<QStringList> rows;
    for (const FaJianOrderInfo &order : m_orders.orders())
        rows << order.columnTexts();
    DispatchTable::fill(ui->tableView_left, rows);
}

int FaJianDialog::getRowOfOrder(const QString &orderId) const
{
    qCDebug(lcDispatch) << "leftList count is:" << m_orders.size();
    return m_orders.rowOfOrder(orderId);
}

void FaJianDialog::on_tableView_left_clicked(QModelIndex index)
{
    // Remembered even when the products aren't there yet, so that queryProductsCallBack() can
    // repeat the click once they come. m_currentRow changes only when the products are shown, so
    // for a while the two may name different orders: the one clicked and the one on display.
    m_currentIndex = index;
    const int row = index.row();
    // An order whose products are still on their way shows them when they come.
    if (m_orders.hasOrder(row) && m_orders.goodsReady(row)) {
        m_currentRow = row;
        refreshRightTable(row);
    }
}

// --- Products -----------------------------------------------------------------------------

void FaJianDialog::postQueryProducts(const QString &orderId)
{
    // The order id travels as an attribute of the request, not in the reply, and
    // queryProductsCallBack() reads it back from reply->request().
    const QByteArray body = SendOutRequests::goodsBody(m_session, m_shop, orderId);
    QNetworkRequest request = BackendRequest::make(m_session.actions.ordergoods, body.size());
    request.setAttribute(QNetworkRequest::User, getRowOfOrder(orderId));
    request.setAttribute(kOrderIdAttribute, orderId);
    post(request, body, &FaJianDialog::queryProductsCallBack);
}

void FaJianDialog::queryProductsCallBack(QNetworkReply *reply)
{
    reply->deleteLater();
    // The list is stored by the order it was asked for, not by the row the
    // order had then: replies come back in any order, and a new search may
    // have listed other orders meanwhile.
    const QString orderId = reply->request().attribute(kOrderIdAttribute).toString();
    const BackendReply r = BackendReply::read(reply);
    if (r.showNetworkError(this))
        return;
    // -1 matches no valid index, so a reply that isn't an object, or whose products m_orders
    // didn't take, leaves the product table as it is.
    int row = -1;
    if (r.isObject) {
        if (r.refused()) {
            box(this, QStringLiteral("警告"), QStringLiteral("查询产品信息错误：") + r.code);
            return;
        }
        const QList<FaJianGoodsInfo> goods =
            FaJianGoodsInfo::listFromOrder(r.object.value(QLatin1String("order")).toObject());
        // The row is looked up now, after storing, since the order may have moved since the
        // request went out.
        if (m_orders.setGoods(orderId, goods))
            row = m_orders.rowOfOrder(orderId);
    }
    restoreCriteriaButton();
    // Only the clicked order's own products redraw the table, so choices not
    // yet submitted survive replies for other orders.
    if (m_currentIndex.isValid() && row == m_currentIndex.row())
        on_tableView_left_clicked(m_currentIndex);
}

// Loads the order's products into m_assignment, then rebuilds the table from it. The order number
// above the table is set first, even when there turn out to be no products and the rows below stay
// unchanged.
void FaJianDialog::refreshRightTable(int page)
{
    const bool listed = m_orders.hasOrder(m_currentRow);
    ui->label_currentID->setText(QStringLiteral("当前订单号：")
                                 + (listed ? m_orders.order(m_currentRow).orderPayForKey : QString()));
    const QList<FaJianGoodsInfo> products = m_orders.goods(page);
    if (products.isEmpty() || !listed)
        return;
    // Has to come before any row is built: the names, the current choices and the cell texts below
    // are all read from m_assignment.
    m_assignment.show(m_orders.order(m_currentRow), products, m_printShops, m_factories);

    // Setting items would emit itemChanged and run the tick handler for each label cell while the
    // table is half built. Only the table's own signals are held back; the drop-downs keep theirs.
    const QSignalBlocker blocker(ui->tableWidget);
    // Going through zero rows deletes the old items and drop-downs, so no handler with an old
    // product index is left. Three products then make four rows.
    ui->tableWidget->setRowCount(0);
    ui->tableWidget->setRowCount(products.size() + 1);
    // Row 0 chooses for every product; its starting entry is the first product's.
    if (!m_printShops.isEmpty()) {
        // Made only when there are print shops to offer; otherwise the cell stays empty, and so do
        // those of the product rows.
        QComboBox *all =
            choiceBox(m_assignment.printShopNames(), m_assignment.printShop(0), ProductAssignment::PrintShopColumn);
        ui->tableWidget->setCellWidget(0, ProductAssignment::PrintShopColumn, all);
        connect(all, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FaJianDialog::setAllPrintShop);
    }
    if (!m_factories.isEmpty()) {
        QComboBox *all =
            choiceBox(m_assignment.factoryNames(), m_assignment.factory(0), ProductAssignment::FactoryColumn);
        ui->tableWidget->setCellWidget(0, ProductAssignment::FactoryColumn, all);
        connect(all, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FaJianDialog::setAllFactory);
    }
    for (int i = 0; i < products.size(); ++i)
        fillProductRow(i + 1, i);
}

// Fills one product's row, where row is always product + 1: texts from m_assignment, drop-downs
// for the print shop and the factory. The drop-downs write to m_assignment at once, so submitting
// doesn't have to read the table.
void FaJianDialog::fillProductRow(int row, int product)
{
    const QStringList texts = m_assignment.rowTexts(product);
    for (int c = 0; c < texts.size(); ++c) {
        // These two columns get a drop-down below instead of a text.
        if (c == ProductAssignment::PrintShopColumn || c == ProductAssignment::FactoryColumn)
            continue;
        auto *item = new QTableWidgetItem(texts.at(c));
        item->setToolTip(cellTip(c, texts.at(c)));
        if (c <= ProductAssignment::RemarkColumn || c == ProductAssignment::LabelColumn)
            item->setTextAlignment(Qt::AlignCenter);
        // Gives the cell its check box, ticked at first; later changes by the user reach
        // m_assignment through itemChanged.
        if (c == ProductAssignment::LabelColumn)
            item->setCheckState(Qt::Checked);
        ui->tableWidget->setItem(row, c, item);
    }
    if (!m_printShops.isEmpty()) {
        QComboBox *combo = choiceBox(m_assignment.printShopNames(), m_assignment.printShop(product),
                                     ProductAssignment::PrintShopColumn);
        ui->tableWidget->setCellWidget(row, ProductAssignment::PrintShopColumn, combo);
        // Captures the product's index, not the table row. It stays right for as long as the
        // drop-down lives, since a new product list rebuilds the whole table.
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, product](int index) { m_assignment.setPrintShop(product, index); });
    }
    if (!m_factories.isEmpty()) {
        QComboBox *combo = choiceBox(m_assignment.factoryNames(), m_assignment.factory(product),
                                     ProductAssignment::FactoryColumn);
        ui->tableWidget->setCellWidget(row, ProductAssignment::FactoryColumn, combo);
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, product](int index) { m_assignment.setFactory(product, index); });
    }
}

// Brings the product rows' drop-downs in line with m_assignment. Each one that changes fires its
// own handler, which writes back the value just read from there. Row 0 is left out, so
// setAllPrintShop() and setAllFactory() aren't called again from here.
void FaJianDialog::showAssignmentChoices()
{
    for (int i = 0; i < m_assignment.size(); ++i) {
        const int row = i + 1;
        // The cast gives null where no drop-down was made, as when the list of print shops is
        // empty, and the row is passed over.
        if (auto *shop = qobject_cast<QComboBox *>(ui->tableWidget->cellWidget(row, ProductAssignment::PrintShopColumn)))
            shop->setCurrentIndex(m_assignment.printShop(i));
        if (auto *factory = qobject_cast<QComboBox *>(ui->tableWidget->cellWidget(row, ProductAssignment::FactoryColumn)))
            factory->setCurrentIndex(m_assignment.factory(i));
    }
}

// Called by the drop-down in row 0. The choices are stored for all products first, because
// showAssignmentChoices() reads them from m_assignment.
void FaJianDialog::setAllPrintShop(int index)
{
    m_assignment.setAllPrintShops(index);
    showAssignmentChoices();
}

void FaJianDialog::setAllFactory(int index)
{
    m_assignment.setAllFactories(index);
    showAssignmentChoices();
}

// --- Submission -------------------------------------------------------------------------------

void FaJianDialog::on_pushButton_submit_clicked()
{
    // Only the products the table shows can be submitted.
    if (m_assignment.isEmpty()) {
        box(this, QStringLiteral("提示"), QStringLiteral("请先选择订单"));
        return;
    }
    // Taken from m_assignment and not from the clicked row: after a click on an order whose
    // products are still on their way, the table shows the earlier order, and that is the one to
    // submit.
    const QString orderId = m_assignment.orderId();
    const QByteArray body = SendOutRequests::sendToShopBody(m_session, m_shop, orderId, m_assignment.sendGoodsInfo());
    QNetworkRequest request = BackendRequest::make(m_session.actions.sendtoshop, body.size());
    // Carried along so that the reply handler knows which order's products to fetch again.
    request.setAttribute(kOrderIdAttribute, orderId);
    post(request, body, &FaJianDialog::querySendToShopCallBack);
}

// A refusal shows the back end's code and leaves the table and its choices alone, so the user can
// submit again without choosing anew.
void FaJianDialog::querySendToShopCallBack(QNetworkReply *reply)
{
    reply->deleteLater();
    const BackendReply r = BackendReply::read(reply);
    if (r.showNetworkError(this))
        return;
    if (r.isObject) {
        if (r.refused()) {
            box(this, QStringLiteral("警告"), QStringLiteral("提交发件错误：") + r.code);
            return;
        }
        // The table then shows the products as the back end now has them.
        postQueryProducts(reply->request().attribute(kOrderIdAttribute).toString());
        box(this, QStringLiteral("提示"), QStringLiteral("发件成功!"));
    }
    restoreCriteriaButton();
}

// --- Labels -------------------------------------------------------------------------------------

QString FaJianDialog::getCodeImagePath(const QString &goodsId)
{
    return ProductAssignment::codeImagePath(goodsId);
}

void FaJianDialog::on_pushButton_print_clicked()
{
    // Every label reads its product's barcode picture; it is drawn afresh here.
    // A product whose id cannot name a picture file gets a label without one.
    QStringList refused;
    QList<QPair<QString, QString>> pictures;
    // Sorts the ticked products in two: an id and its picture path for the job to draw, or a line
    // with name, id and reason for the warning. The refused ones are gathered first, so that one
    // box names them all.
    for (const FaJianGoodsInfo &product : m_assignment.tickedProducts()) {
        const QString picture = getCodeImagePath(product.id);
        if (picture.isEmpty())
            refused << product.goodName + QStringLiteral("（") + product.id + QStringLiteral("）：")
                           + SafePath::cleanNameRefusal(product.id);
        else
            pictures << qMakePair(product.id, picture);
    }
    if (!refused.isEmpty())
        box(this, QStringLiteral("警告"), QStringLiteral("以下产品的编号不能用作条码图片名，标签上没有条码：\n")
                                       + refused.join(QLatin1Char('\n')));
    printCodeImages(m_assignment.labels(m_shop.shopName), pictures);
}

// Starts the print run as a job of m_work. The list of pictures may be shorter than that of the
// labels, since refused ids have none.
void FaJianDialog::printCodeImages(const QList<CodeImageInfo> &infos, const QList<QPair<QString, QString>> &pictures)
{
    // Off the window's thread: each picture is flushed to the disk, and a
    // printer, or the PDF file where there is none, takes its time. The
    // button waits for the end of the run.
    ui->pushButton_print->setEnabled(false);
    // Without pictures the job is given the current directory; otherwise the folder of the first
    // picture.
    const QString folder = pictures.isEmpty() ? QDir::currentPath() : QFileInfo(pictures.first().second).path();
    // The work function captures copies of both lists and not the window, as it runs on another
    // thread and may go on after the window has closed. Only the last function, which reports the
    // result, touches the window.
    m_work->run(
            QStringLiteral("打印条码"), folder,
            [infos, pictures] {
                // The pictures have to be on the disk before printing starts, because the labels
                // read them from there.
                for (const auto &picture : pictures)
                    BarcodePicture::write(picture.first, picture.second);
                std::unique_ptr<PrintTarget> target = PrintTarget::create();
                const LabelPrinter::Result result = LabelPrinter::print(infos, *target);
                // Lets go of the printer or PDF file before the outcome is logged and handed back.
                target.reset();
                // Logged here as well: with its window gone the boxes are not shown.
                if (result.startFailed || !result.failure.isEmpty())
                    qCWarning(lcDispatch) << "labels not printed:" << result.file << result.failure;
                return result;
            },
            [this](const LabelPrinter::Result &result) { labelsPrinted(result); }, 0, JobPiece::OnStop::Finish);
}

// Reports the run by what the result holds. A failure with its file means the PDF wasn't saved, a
// file alone means that it was, and with neither the labels went to the printer and no box
// appears.
void FaJianDialog::labelsPrinted(const LabelPrinter::Result &result)
{
    // Comes before the boxes and on every outcome, so a failed run can be started again.
    ui->pushButton_print->setEnabled(true);
    if (result.startFailed)
        box(this, QStringLiteral("警告"), QStringLiteral("打印没有开始，请检查打印机后重试"));
    if (!result.failure.isEmpty())
        box(this, QStringLiteral("警告"),
            QStringLiteral("没有找到打印机，条码标签没有保存：\n%1\n%2")
                    .arg(QDir::toNativeSeparators(result.file), result.failure));
    else if (!result.file.isEmpty())
        box(this, QStringLiteral("提示"),
            QStringLiteral("没有找到打印机，条码标签已保存到：\n") + QDir::toNativeSeparators(result.file));
}

// Prints on the window's own thread, after asking for the printer. Portrait and A4 are set before
// the dialog opens, so they are its starting values, and the document is laid out for whatever the
// user accepts. Cancelling prints nothing.
void FaJianDialog::printHtml(const QString &html)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
}

// --- Export ---------------------------------------------------------------------------------------

void FaJianDialog::on_pushButton_excel_clicked()
{
    // The title takes its order from m_currentRow, the row last shown, not the row last clicked,
    // so it goes with the rows of m_assignment. With no such order listed, the title ends after
    // the colon.
    SpreadsheetExport::Table table;
    table.title = QStringLiteral("订单号码：")
        + (m_orders.hasOrder(m_currentRow) ? m_orders.order(m_currentRow).orderPayForKey : QString());
    table.headers = ProductAssignment::headers();
    table.rows = m_assignment.exportRows();
    // Given the same m_work as the labels, so an export counts towards its limit of two jobs.
    SpreadsheetExport::askAndWrite(m_work, ui->tableWidget, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                   QString(), table);
}
