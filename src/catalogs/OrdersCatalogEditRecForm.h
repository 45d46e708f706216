#pragma once
// The edit form of a charge: type, name, frequency, next date, sum, comment.
// A save writes the charge with what goes with it in one transaction, then
// runs the accrual. An edit that changes the type, frequency, date or sum
// drops the unpaid accruals, after a question that names them; one that
// changes only the name or the comment keeps them. Every save gives each
// privilege without a discount row for the charge a 0 % row.

#include "catalogs/records/ChargeRecord.h"
#include "core/widgets/RecordEditForm.h"
#include "core/base/Money.h"
#include "core/base/MoneyVocabulary.h"

#include <QVariant>

#include <optional>

class QComboBox;
class TKtCurrencyEdit;
class TKtDateEdit;

class TOrdersCatalogEditRecForm : public TRecordEditForm
{
    Q_OBJECT
public:
    // recordId: the charge shown in view and edit mode.
    TOrdersCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId);

    QLabel *lb_Type, *lb_Name, *lb_Freq, *lb_OrderDate, *lb_OrderSum, *lb_Rub, *lb_Comment;
    QComboBox *cb_OrderType, *cb_OrderFreq;
    QLineEdit *ed_Name, *ed_Comment;
    TKtDateEdit *dt_OrderDate;
    TKtCurrencyEdit *ed_OrderSum;

protected:
    void ReadRecord() override;
    void btn_SaveClick() override;
    // The required fields, then a sum above zero.
    bool CheckFields() override;

private:
    // The charge as the fields hold it.
    ChargeRecord Record() const;
    // Type, frequency, date and sum as they were read.
    bool TermsKept() const;
    std::optional<Money> Sum() const;

    std::optional<ChargeType> m_readType;
    std::optional<ChargeFrequency> m_readFreq;
    QVariant m_readDate;
    std::optional<Money> m_readSum;
};
