#ifndef DISPATCHSEARCH_H
#define DISPATCHSEARCH_H

#include "ordersearch.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class OrderSearchPanel;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QWidget;

// The search row the put-up and send-out windows share: the scan field, the
// order-number field and the criteria box, whose entries are order search
// types, with the field of its value. Each window says what its searches and
// its scan do; this checks the values and routes Return the one way.
class DispatchSearch
{
public:
    using Criteria = QVector<OrderSearchType>;
    // The entries of the put-up window's criteria box, in the box's order:
    // 预约单号, 拍摄日期, 选片日期, 预约日期, 发货日期, 上件日期, 姓名, 电话.
    static const Criteria &putUpCriteria();
    // The send-out window's: 预约单号, 拍摄日期, 看样日期, 预约日期, 发货日期,
    // 姓名, 电话.
    static const Criteria &sendOutCriteria();

    // A window's fields, and what Return in each of them does.
    struct Fields {
        QLineEdit *scan;
        QLineEdit *orderNumber;
        QComboBox *criteria;
        QLineEdit *criteriaValue;
    };
    // The fields of a window's form: both forms give them the same names.
    template <class Form>
    static Fields fieldsOf(Form *ui)
    {
        return {ui->lineEdit, ui->lineEdit_orderid, ui->comboBox, ui->lineEdit_orderid2};
    }
    struct Actions {
        std::function<void(const QString &)> scanned;  // the scanned text, never empty
        std::function<void()> orderNumberSearch;
        std::function<void()> criteriaSearch;
    };

    // Empty values are refused with boxes of `panel`'s window.
    DispatchSearch(Criteria criteria, const Fields &fields, Actions actions, const OrderSearchPanel *panel);

    // Entry `index` of the criteria box takes a date from the calendar popup;
    // the others take a typed text.
    bool isDateEntry(int index) const;
    // The search the criteria box asks for with `value`: the type of its
    // current entry. An empty value is refused with the entry's warning
    // ("请输入订单号", "请选择日期", "请输入姓名" or "请输入电话"); no entry
    // chosen gives none.
    std::optional<OrderSearchType> criteriaSearch(const QString &value) const;

    // A key pressed in the window while `focus` has the focus. Only Return
    // acts, in the field that has the focus, whether or not its button is
    // free; an empty scan is refused with "请输入订单号" and a scan is
    // selected, so the next one replaces it. Every other key stops here, so
    // Escape keeps the window open.
    void keyPress(const QKeyEvent *event, const QWidget *focus) const;

private:
    const Criteria m_criteria;
    const Fields m_fields;
    const Actions m_actions;
    const OrderSearchPanel *m_panel;
};

#endif // DISPATCHSEARCH_H
