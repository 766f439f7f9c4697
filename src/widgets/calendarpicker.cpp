#include "calendarpicker.h"
#include "ui_calendarpicker.h"

#include <QShortcut>

// A window of its own even with a parent, kept above the window that opened it.
CalendarPicker::CalendarPicker(QWidget *parent)
    : QWidget(parent, Qt::Dialog)
    , ui(new Ui::CalendarPicker)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("日历"));
    // Only the main Return key confirms; the keypad Enter is left to the calendar.
    m_returnShortcut = new QShortcut(QKeySequence(Qt::Key_Return), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(m_returnShortcut, &QShortcut::activated, this, &CalendarPicker::on_pushButton_clicked);
}

CalendarPicker::~CalendarPicker()
{
    delete m_returnShortcut;
    delete ui;
}

void CalendarPicker::on_pushButton_clicked()
{
    emit urgentDate(ui->calendarWidget->selectedDate().toString(QStringLiteral("yyyy-MM-dd")));
    close();
}

void CalendarPicker::on_pushButton_2_clicked()
{
    emit urgentDate(QString());
    close();
}
