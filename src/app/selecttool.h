#ifndef SELECTTOOL_H
#define SELECTTOOL_H

#include "shopinfo.h"
#include "windowplacement.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QNetworkAccessManager;
class QNetworkReply;

namespace Ui {
class SelectTool;
}

// The tool launcher: lists the account's shops, switches to the chosen one at
// the back end (switch_shop), stores its configuration and opens the checked
// tool in a window of its own. It stays open; every OK switches again.
class SelectTool : public QWidget
{
    Q_OBJECT
public:
    SelectTool(QList<ShopInfo> shops, QWidget *parent = nullptr);
    ~SelectTool() override;

    void setData();

    // The id of the shop chosen in the shop box, or a null string when the
    // account has no shop.
    QString chosenShopId() const;
    // Requests that carry the chosen shop call this first: with no shop it
    // tells the user and returns false, and nothing may be sent.
    bool requireChosenShop();

    // The import-root check of the import tool: warns and returns false when
    // the tested root folder is missing.
    bool checkPicPaths();

    // Opens the window of one tool id; returns it, or nullptr when nothing opened.
    QWidget *openTool(int id);

private slots:
    void on_pushButton_clicked();
    void closeSearch();
    void queryCallBack(QNetworkReply *reply);

private:
    // Every tool window is top-level, deletes itself on close and opens
    // maximized; where it cannot be maximized it still lies fully on the screen.
    template <class Window>
    static Window *showTool(Window *window)
    {
        window->setAttribute(Qt::WA_DeleteOnClose);
        WindowPlacement::fitOnScreen(window);
        window->showMaximized();
        return window;
    }

    QNetworkAccessManager *manager = nullptr;
    QList<ShopInfo> shopList;
    QStringList shopNames;
    QStringList shopIds;
    Ui::SelectTool *ui;
    QButtonGroup *toolGroup;
};

#endif // SELECTTOOL_H
