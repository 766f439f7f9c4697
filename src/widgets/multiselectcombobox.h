#ifndef MULTISELECTCOMBOBOX_H
#define MULTISELECTCOMBOBOX_H

#include <QComboBox>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QVariant>

class QListView;
class QPushButton;
class QStandardItemModel;

// A combo box in which any number of entries can be ticked. Each ticked entry
// shows as a chip with a delete mark inside the box; with nothing ticked a
// hint button stands in for the chips. Entries are told apart by their text.
// The list stays open while entries are ticked and closes at the first press
// outside both the list and the chips.
class MultiSelectComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit MultiSelectComboBox(QWidget *parent = nullptr);
    ~MultiSelectComboBox() override;

    void setHintText(const QString &text);
    void addItems(const QStringList &texts);
    void addItem(const QString &text, const QVariant &userData = QVariant());
    void addItem(const QIcon &icon, const QString &text, const QVariant &userData = QVariant());
    // Toggles every entry in turn; on a box with nothing ticked it ticks all.
    void toggleAllItems();

    QList<int> getSelectedIndexes() const;
    QStringList getSelectedTexts() const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showPopup() override;
    void hidePopup() override;
    // Wide enough for every chip in one row: a shop's stores all show, none
    // behind the list's scroll arrows.
    QSize sizeHint() const override;

public slots:
    void slt_activited(int num);
    void slt_downpopshos();

private:
    void handleChipPress(const QPoint &pos);
    void updateChipVisibility();
    void makeCheckable(int row);
    int chipsWidth() const;

    bool m_hideAllowed = false;
    QPushButton *m_hintButton;
    QListView *m_chipView = nullptr;
    QStandardItemModel *m_chipModel = nullptr;
    QListView *m_listView;
    QStandardItemModel *m_listModel;
    QWidget *m_popupContainer = nullptr;
};

#endif // MULTISELECTCOMBOBOX_H
