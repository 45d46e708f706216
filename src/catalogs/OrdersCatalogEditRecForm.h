#pragma once
// The edit form of a charge: type, name, frequency, next date, sum, comment.
// A save writes the charge with what goes with it in one transaction (an
// edit drops the unpaid accruals; every save gives each privilege without a
// discount row for the charge a 0 % row), then runs the accrual.

#include "core/widgets/RecordEditForm.h"
#include "core/base/Money.h"

#include <optional>

class QComboBox;
class TKtCurrencyEdit;
class TKtDateEdit;

class TOrdersCatalogEditRecForm : public TRecordEditForm
{
    Q_OBJECT
public:
    // mode: 0 view, 1 edit, 2 add; recordId: the charge shown in modes 0 and 1.
    TOrdersCatalogEditRecForm(QWidget *owner, int mode, int recordId);

    QLabel *lb_Type, *lb_Name, *lb_Freq, *lb_OrderDate, *lb_OrderSum, *lb_Rub, *lb_Comment;
    QComboBox *cb_OrderType, *cb_OrderFreq;
    QLineEdit *ed_Name, *ed_Comment;
    TKtDateEdit *dt_OrderDate;
    TKtCurrencyEdit *ed_OrderSum;

protected:
    void LoadRecord(const Statement *row) override;
    void btn_SaveClick() override;
    // The required fields, then a sum above zero.
    bool CheckFields() override;

private:
    // Writes the charge; false (nothing written) when a paid accrual has
    // appeared since the form opened.
    bool SaveCharge();
    std::optional<Money> Sum() const;
};
