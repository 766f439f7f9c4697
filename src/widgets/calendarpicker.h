#ifndef CALENDARPICKER_H
#define CALENDARPICKER_H

#include <QWidget>

class QShortcut;

namespace Ui {
class CalendarPicker;
}

// A small date window: "确认" (or Return) reports the selected day as
// "yyyy-MM-dd", "清除" reports an empty text asking the opener to clear its
// date. Openers build it with their window as parent, set WA_DeleteOnClose
// and show it.
class CalendarPicker : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarPicker(QWidget *parent = nullptr);
    ~CalendarPicker() override;

signals:
    void urgentDate(QString date);

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();

private:
    Ui::CalendarPicker *ui;
    QShortcut *m_returnShortcut;
};

#endif // CALENDARPICKER_H
