#ifndef SELECTTOOL_H
#define SELECTTOOL_H

#include "busycursor.h"
#include "session.h"
#include "shopcontext.h"
#include "shopinfo.h"
#include "windowplacement.h"

#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

struct BackendReply;
class N8StoreCheckJob;
class QButtonGroup;
class QLabel;
class QNetworkAccessManager;
class SortingWindow;
class WindowJobs;
class WindowWork;

namespace Ui {
class SelectTool;
}

// The tool launcher: lists the account's shops, switches to the chosen one at
// the back end (switch_shop), keeps its configuration and opens the checked
// tool in a window of its own, handing it the shop and the session. It stays
// open; every OK switches again. While a switch waits, the launcher shows
// it (busy cursor, a line naming the shop and the tools, the request named
// once it lasts), and an OK for the same shop sends nothing more: its tool
// is added to the waiting switch, each tool opening once.
class SelectTool : public QWidget
{
    Q_OBJECT
public:
    // For the user of `session`, who may work for `shops`.
    SelectTool(QList<ShopInfo> shops, const Session &session, QWidget *parent = nullptr);
    ~SelectTool() override;

    const Session &session() const { return m_session; }
    // The shop of the last accepted switch; empty before the first.
    const ShopContext &shop() const { return m_shop; }

    void setData();

    // The id of the shop chosen in the shop box, or a null string when the
    // account has no shop.
    QString chosenShopId() const;
    // Requests that carry the chosen shop call this first: with no shop it
    // tells the user and returns false, and nothing may be sent.
    bool requireChosenShop();

    // The import-root check of the import tool: warns and returns false when
    // the tested root folder of `shop` is missing.
    bool checkPicPaths(const ShopContext &shop);

    // Opens the window of one tool id for `shop` and the launcher's session;
    // returns it, or nullptr when nothing opened. The window keeps working
    // for that shop whatever is switched to later.
    QWidget *openTool(int id, const ShopContext &shop);
    // The same for the launcher's shop (the last switch's): the one way a
    // tool window opens without a switch of its own.
    QWidget *openTool(int id) { return openTool(id, m_shop); }

    // The N8 row: asks the back end for the chosen shop's stores and their N8
    // shares (getn8set), unless a request or a store check is under way.
    void req_syncToN8Path();
    // Checks which of `stores` (getn8set's "stores") this computer reaches,
    // as a job (N8StoreCheckJob) the launcher shows on its N8 button; then
    // asks about the others and opens the sync dialog for the reachable ones.
    void checkStores(const QJsonArray &stores);
    // The last store check, kept until the next one or the launcher's close.
    N8StoreCheckJob *storeCheck() const;

private slots:
    void on_pushButton_clicked();
    void closeSearch();
    void on_pb_syncton8_clicked();

private:
    // A switch into a shop on its way: the tools to open once it is answered.
    struct ShopSwitch
    {
        QString shopId;
        QString shopName;
        QList<int> tools;   // tool ids in the order asked for; -1: none checked
        BusyCursor::Hold busy;
    };

    // The switch_shop reply for the shop `shopId`: the shop is kept and the
    // tools of its switch open.
    void switchAnswered(const QString &shopId, const BackendReply &reply);
    // The line below OK: the switches that wait, and the tools they open.
    void showSwitches();
    // The getn8set reply to the request named `what`: checks the shares off
    // the window's thread, as a share that does not answer can keep the
    // caller waiting for tens of seconds.
    void storesAnswered(const BackendReply &reply, const QString &what);
    // The N8 button while getn8set waits: below its text, a back end that
    // does not answer.
    void showStoresRequest();

    // The check's result: the reachable stores and the others in words
    // (N8SyncWords::unreachable). Asks about the others, then opens the sync dialog for the reachable ones.
    void storesChecked(const QJsonArray &storeables, const QString &msg);
    // The N8 button while the stores are checked: below its text, a share
    // that does not answer (Job::stall).
    void showStoreCheck();
    // The N8 button's text (its state), shown whole.
    void setSyncText(const QString &text);

    // What earlier import runs still owe the back end in `shop` goes, as
    // the user signed into it (OwedCountsJob); what it does not take, and
    // what waits on a share that does not answer, is named in a box.
    void sendOwedCounts(const ShopContext &shop);

    // The launcher's requests all carry the app token, the shop chosen in the
    // box and the signed-in user; each goes as `work`, named `what` while it
    // waits.
    void postForChosenShop(WindowWork *work, const QString &what, const QString &url,
                           std::function<void(const BackendReply &)> answer);

    // Every tool window is top-level, deletes itself on close and opens
    // maximized. It gets the screen's free area first: where nothing
    // maximizes it (an X server without a window manager) it still fills the
    // screen instead of staying at its form's size with its tables cut off.
    template <class Window>
    static Window *showTool(Window *window)
    {
        window->setAttribute(Qt::WA_DeleteOnClose);
        WindowPlacement::fillScreen(window);
        window->showMaximized();
        return window;
    }
    // The same for a sorting window, in its mode; its rows open the
    // single-order import.
    QWidget *showSortingTool(SortingWindow *window, const QString &mode);

    const Session m_session;
    ShopContext m_shop;
    QNetworkAccessManager *manager = nullptr;
    QList<ShopInfo> shopList;
    QStringList shopNames;
    QStringList shopIds;
    Ui::SelectTool *ui;
    QButtonGroup *toolGroup;
    // The jobs the launcher shows (its store checks), the last check.
    WindowJobs *m_jobs = nullptr;
    QPointer<N8StoreCheckJob> m_storeCheck;
    // Its requests: the switches (named below OK) and getn8set (named on
    // the N8 button).
    WindowWork *m_switchRequests = nullptr;
    WindowWork *m_storesRequest = nullptr;
    // Held from getn8set's post to its answer.
    BusyCursor::Hold m_storesBusy;
    QList<ShopSwitch> m_switches;
    QLabel *m_switchLine = nullptr;
    QLabel *m_switchStall = nullptr;
};

#endif // SELECTTOOL_H
