#ifndef IMPORTORDERPANEL_H
#define IMPORTORDERPANEL_H

#include <QObject>

class ImportOrderModel;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// What the batch import window shows of the clicked order: its number,
// customers, staff and package, its server, backup and N8 folders with the
// buttons that open them, and "重新导片". Its own class because it only
// shows an order's record (no share is read: the folders are the paths the
// order names) and is built and emptied as one block.
class ImportOrderPanel : public QObject
{
    Q_OBJECT

public:
    // Builds the panel into `layout`; folders open with `window` as parent.
    ImportOrderPanel(QVBoxLayout *layout, QWidget *window);

    void show(const ImportOrderModel *order);
    // No order shown: every value empty, no re-import.
    void clear();
    // The order starts its import over: its folders are no longer shown.
    void clearFolders();
    void setReImportEnabled(bool enabled);
    QPushButton *reImportButton() const { return m_reImportBtn; }

signals:
    void reImportPressed();

private:
    void openPhotoFolder();
    void openRawFolder();
    // The panel shows an order folder to open; otherwise says why not (no
    // order chosen, or the order has no folder yet) and returns false.
    bool hasFolderToOpen();

    QWidget *const m_window;
    QLabel *m_orderNumberLbl = nullptr;
    QLabel *m_photoTypeLbl = nullptr;
    QLabel *m_serviceTimesLbl = nullptr;
    QLabel *m_babyNameLbl = nullptr;
    QLabel *m_womanNameLbl = nullptr;
    QLabel *m_manNameLbl = nullptr;
    QLabel *m_comboNameLbl = nullptr;
    QLabel *m_bookShopLbl = nullptr;
    QLabel *m_bookTimeLbl = nullptr;
    QLabel *m_photographerLbl = nullptr;
    QLabel *m_makeupLbl = nullptr;
    QLabel *m_childHandlerLbl = nullptr;
    QLabel *m_babyNameTitle = nullptr;
    QLabel *m_orderPathLbl = nullptr;
    QLabel *m_bakPathLbl = nullptr;
    QLabel *m_n8PathLbl = nullptr;
    QPushButton *m_reImportBtn = nullptr;
};

#endif // IMPORTORDERPANEL_H
