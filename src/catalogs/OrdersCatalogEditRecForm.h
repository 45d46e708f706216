#pragma once
// The edit form of a charge: type, name, frequency, next date, sum, comment.
// A save writes the charge with what goes with it in one transaction (an
// edit drops the unpaid accruals; every save gives each privilege without a
// discount row for the charge a 0 % row), then runs the accrual.

#include "core/base/Money.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TKtCurrencyEdit;
class TKtDateEdit;

class TOrdersCatalogEditRecForm : public QDialog
{
    Q_OBJECT
public:
    // mode: 0 view, 1 edit, 2 add; recordId: the charge shown in modes 0 and 1.
    TOrdersCatalogEditRecForm(QWidget *owner, int mode, int recordId);

    QGroupBox *GroupBox;
    QLabel *lb_Type, *lb_Name, *lb_Freq, *lb_OrderDate, *lb_OrderSum, *lb_Rub, *lb_Comment;
    QComboBox *cb_OrderType, *cb_OrderFreq;
    QLineEdit *ed_Name, *ed_Comment;
    TKtDateEdit *dt_OrderDate;
    TKtCurrencyEdit *ed_OrderSum;
    QPushButton *btn_Save, *btn_Cancel;

    // Closing in any way but a save gives 2 (Cancel).
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void UpdateLabels();
    bool CheckFields();
    void btn_SaveClick();
    // Writes the charge; false (nothing written) when a paid accrual has
    // appeared since the form opened.
    bool SaveCharge();
    std::optional<Money> Sum() const;

    int m_mode;
    int m_recordId;
    bool m_shown = false;
};
