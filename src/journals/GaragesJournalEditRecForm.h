#pragma once
// The garage form: the garage's name, type and comment, its balance and
// debt (read-only), and its detail lists on three tabs (owner links,
// vehicle links, accruals and payments). A new garage has its id before the
// form exists, so details can be entered before the garage is saved; they
// are removed when it is not. A garage with owner links is saved or left
// only with a named owner and a named responsible person.

#include "catalogs/GaragesCatalogEditRecForm.h"
#include "journals/GarageContext.h"

class QTabWidget;
class TKtCurrencyEdit;
class TGaragesJournalOwnersFrame;
class TGaragesJournalPaymentsFrame;
class TGaragesJournalVehiclesFrame;

class TGaragesJournalEditRecForm : public TGaragesCatalogEditRecForm
{
    Q_OBJECT
public:
    // garageId: the garage shown, in add mode the id taken for the new garage.
    TGaragesJournalEditRecForm(QWidget *owner, FormMode mode, int garageId);

    QLabel *lb_Balance, *lb_RubBalance, *lb_Debt, *lb_RubDebt;
    TKtCurrencyEdit *ed_Balance, *ed_Debt;
    QTabWidget *PageControl;
    QWidget *tab_Owners, *tab_Vehicles, *tab_Payments;
    TGaragesJournalOwnersFrame *frm_Owners;
    TGaragesJournalPaymentsFrame *frm_Payments;
    TGaragesJournalVehiclesFrame *frm_Vehicles;

    // Whether the garage has an active link with the owner mark, with the responsible mark.
    bool CheckGarageHaveOwner();
    bool CheckGarageHaveResponsible();
    // Shows the garage's money as the form holds it (its context's balance and debt).
    void ShowMoney();
    // The garage as the form and its lists share it.
    const GarageContext &Garage() const { return m_garage; }

    // Closing an edited garage without a save passes the owner-and-responsible rule first.
    void reject() override;
    // A new garage closed unsaved leaves nothing behind; any other close accrues the charges due.
    void done(int result) override;

protected:
    void FormShow() override;
    // The garage's fields, then its money as it stands now.
    void ReadRecord() override;
    // The garage's fields, then the owner-and-responsible rule.
    bool CheckFields() override;
    // A new garage is written with the balance its money operations have given it so far.
    GarageRecord Record() const override;

private:
    GarageContext m_garage;
    // True when saving or leaving may go on.
    bool CheckGarageOwners();
    // After the rule's warning or question: the owners tab, its list focused.
    void ShowOwnersList();
    void TabShown(int index);
};
