/*
 * Record form of the garages journal, built on the garages catalog's form. It adds read-only
 * balance and debt fields and three tabs of detail lists, which all share m_garage by reference.
 * The constructor fills m_garage's id and showMoney before it makes the lists, so each list reads
 * the right garage's rows as it is built. Saving, and cancelling an edit, go through
 * CheckGarageOwners, which warns about missing owner or responsible links and moves focus to the
 * owners list. done removes the rows of a new garage that was not accepted and saves the open tab
 * for the next time.
 */
#include "journals/GaragesJournalEditRecForm.h"

#include "catalogs/LookupList.h"
#include "core/base/Dialogs.h"
#include "core/base/IniFile.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/ViewHost.h"
#include "core/db/GarageRecords.h"
#include "journals/GarageContext.h"
#include "journals/GaragesJournalOwnersList.h"
#include "journals/GaragesJournalPaymentsList.h"
#include "journals/GaragesJournalVehiclesList.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>


namespace {
// The settings section that keeps the index of the tab last open.
const QString kEditSection = QStringLiteral("Garages_Journal_Edit");

// Money fields are for display only: read-only and disabled, with negative amounts allowed.
TKtCurrencyEdit *NewMoneyEdit(QWidget *parent, const QString &name)
{
    auto *edit = new TKtCurrencyEdit(parent);
    edit->setObjectName(name);
    edit->SetFormat(QStringLiteral("#,##0.00"));
    edit->SetAllowNegativeValues(true);
    edit->setReadOnly(true);
    edit->setEnabled(false);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QWidget *NewTab(QTabWidget *pages, const QString &name, const QString &caption)
{
    auto *tab = new QWidget(pages);
    tab->setObjectName(name);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(2, 2, 2, 2);
    pages->addTab(tab, caption);
    return tab;
}
} // namespace

TGaragesJournalEditRecForm::TGaragesJournalEditRecForm(QWidget *owner, FormMode mode, int garageId)
    : TGaragesCatalogEditRecForm(owner, mode, garageId)
{
    // The garage's own fields are those of the garages catalog's form.
    setObjectName(QStringLiteral("GaragesJournalEditRecForm"));
    setWindowTitle(QStringLiteral("Информация о машиноместе"));

    auto *money = new QHBoxLayout;
    lb_Balance = NewLabel(GroupBox, QStringLiteral("lb_Balance"), QStringLiteral("Текущий баланс:"));
    ed_Balance = NewMoneyEdit(GroupBox, QStringLiteral("ed_Balance"));
    lb_RubBalance = NewLabel(GroupBox, QStringLiteral("lb_RubBalance"), QString());
    lb_Debt = NewLabel(GroupBox, QStringLiteral("lb_Debt"), QStringLiteral("Задолженность:"));
    ed_Debt = NewMoneyEdit(GroupBox, QStringLiteral("ed_Debt"));
    lb_RubDebt = NewLabel(GroupBox, QStringLiteral("lb_RubDebt"), QString());
    for (QWidget *w : std::initializer_list<QWidget *>{lb_Balance, ed_Balance, lb_RubBalance})
        money->addWidget(w);
    money->addSpacing(24);
    for (QWidget *w : std::initializer_list<QWidget *>{lb_Debt, ed_Debt, lb_RubDebt})
        money->addWidget(w);
    money->addStretch();
    m_fields->addRow(money);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setMinimumSize(760, 300);
    tab_Owners = NewTab(PageControl, QStringLiteral("tab_Owners"), QStringLiteral("Владельцы"));
    tab_Vehicles = NewTab(PageControl, QStringLiteral("tab_Vehicles"), QStringLiteral("Машины"));
    tab_Payments = NewTab(PageControl, QStringLiteral("tab_Payments"), QStringLiteral("Платежи"));
    // The base form's top layout is taken to be a QVBoxLayout. The tabs go second in it with
    // stretch 1, so they take the height the form gains when resized.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, PageControl, 1);

    // The lists are built with the form and show the garage's rows at once.
    m_garage.garageId = garageId;
    // Lets the lists and the money forms they open redraw the balance and debt on this form after
    // changing them.
    m_garage.showMoney = [this] { ShowMoney(); };
    frm_Owners = new TGaragesJournalOwnersFrame(this, m_garage, tab_Owners);
    tab_Owners->layout()->addWidget(frm_Owners);
    frm_Vehicles = new TGaragesJournalVehiclesFrame(this, m_garage, tab_Vehicles);
    tab_Vehicles->layout()->addWidget(frm_Vehicles);
    // In this form the owners list's add also answers F2.
    auto *addOwner = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // The shortcut only triggers the action. AddRecExecute still checks that the action is
    // enabled, so F2 does nothing in a view-only form.
    connect(addOwner, &QShortcut::activated, frm_Owners->act_RecAdd, &QAction::trigger);
    frm_Payments = new TGaragesJournalPaymentsFrame(this, m_garage, tab_Payments);
    tab_Payments->layout()->addWidget(frm_Payments);
    // Connected after all three lists exist, so every later tab change, including the one in
    // FormShow, reaches TabShown with the lists made.
    connect(PageControl, &QTabWidget::currentChanged, this, &TGaragesJournalEditRecForm::TabShown);
}

void TGaragesJournalEditRecForm::FormShow()
{
    const IniFile ini(IniFilePath);
    // The saved index is clamped to the tabs that exist. With three tabs, a stored 5 opens tab 2
    // and a stored -1 opens tab 0.
    PageControl->setCurrentIndex(qBound(0, ini.readInteger(kEditSection, QStringLiteral("Open_Tab"), 0), PageControl->count() - 1));
    setWindowTitle(ModeCaption(m_mode));
    ReadRecord();
    ApplyMode(ed_Name);
    UpdateLabels();
    const QString currency = (UseSystemCurrency ? QLocale().currencySymbol() : CustomCurrency).trimmed();
    lb_RubBalance->setText(currency);
    lb_RubDebt->setText(currency);
    // The record id is appended after ReadRecord and the mode caption, for example "… #12".
    setWindowTitle(windowTitle() + QStringLiteral(" #%1").arg(m_recordId));
}

void TGaragesJournalEditRecForm::ReadRecord()
{
    TGaragesCatalogEditRecForm::ReadRecord();
    // Both values are reset first, so a new garage, or one with no balance, shows zero rather than
    // values from an earlier read. Debt is read only when a balance exists.
    m_garage.balance = Money();
    m_garage.debt = Money();
    if (m_mode != FormMode::Add)
        if (const std::optional<Money> balance = ReadGarageBalance(DB(), m_recordId)) {
            m_garage.balance = *balance;
            m_garage.debt = ReadGarageDebt(DB(), m_recordId);
        }
    ShowMoney();
}

void TGaragesJournalEditRecForm::ShowMoney()
{
    ed_Balance->SetValue(m_garage.balance);
    ed_Debt->SetValue(m_garage.debt);
}

bool TGaragesJournalEditRecForm::CheckGarageHaveOwner()
{
    return CountActiveGarageLinks(DB(), m_garage.garageId, GarageLinkMark::Owner) > 0;
}

bool TGaragesJournalEditRecForm::CheckGarageHaveResponsible()
{
    return CountActiveGarageLinks(DB(), m_garage.garageId, GarageLinkMark::Responsible) > 0;
}

bool TGaragesJournalEditRecForm::CheckGarageOwners()
{
    // The shared flags are refreshed before the checks below, so the lists see the current state.
    m_garage.hasOwner = CheckGarageHaveOwner();
    m_garage.hasResponsible = CheckGarageHaveResponsible();
    // There are three outcomes. With links present but a mark missing, it warns and blocks. With
    // no links at all, answering Yes moves to the owners tab and blocks. Answering No lets the
    // form close.
    if (CountActiveGarageLinks(DB(), m_garage.garageId) > 0) {
        if (m_garage.hasOwner && m_garage.hasResponsible)
            return true;
        ShowMessageDialog(this, MessageKind::Warning,
                          !m_garage.hasOwner && !m_garage.hasResponsible ? QStringLiteral("Для гаража не определён хозяин и ответственный!")
                          : !m_garage.hasOwner                           ? QStringLiteral("Для гаража не определён хозяин!")
                                                                         : QStringLiteral("Для гаража не определён ответственный!"));
        ShowOwnersList();
        return false;
    }
    if (ShowQuestionDialog(this, MessageKind::Question, QStringLiteral("К гаражу не привязано ни одного владельца. Привязать?"), QuestionAnswer::Yes) == QuestionAnswer::Yes) {
        ShowOwnersList();
        return false;
    }
    return true;
}

void TGaragesJournalEditRecForm::ShowOwnersList()
{
    PageControl->setCurrentWidget(tab_Owners);
    // The keys that follow the box go to the links (a mark, a new link), not
    // to the button that asked for the save.
    frm_Owners->Grid->setFocus();
}

bool TGaragesJournalEditRecForm::CheckFields()
{
    // The && stops at a failed field check, so no link warning appears while a field is wrong.
    return TGaragesCatalogEditRecForm::CheckFields() && CheckGarageOwners();
}

GarageRecord TGaragesJournalEditRecForm::Record() const
{
    GarageRecord garage = TGaragesCatalogEditRecForm::Record();
    // The stored balance is the one held in memory, which the money forms may have changed.
    garage.balance = m_garage.balance;
    return garage;
}

void TGaragesJournalEditRecForm::reject()
{
    // Cancelling an edit is held back by the same owner check. Cancelling in view or add mode is
    // not.
    if (m_mode == FormMode::Edit && !CheckGarageOwners())
        return;
    TGaragesCatalogEditRecForm::reject();
}

void TGaragesJournalEditRecForm::done(int result)
{
    // For a new garage that is not accepted, the rows stored under the id taken for it are
    // deleted. Otherwise the view host is asked to check orders.
    if (m_mode == FormMode::Add && result != Accepted)
        DeleteAbandonedGarageRows(DB(), m_garage.garageId);
    else if (CurrentViewHost())
        CurrentViewHost()->CheckOrders();
    IniFile ini(IniFilePath);
    // The current tab is saved on every close, whatever the result.
    ini.writeInteger(kEditSection, QStringLiteral("Open_Tab"), PageControl->currentIndex());
    TGaragesCatalogEditRecForm::done(result);
}

void TGaragesJournalEditRecForm::TabShown(int index)
{
    QWidget *tab = PageControl->widget(index);
    if (tab == tab_Payments) {
        // Opening the payments tab re-reads the owner and responsible flags, since the owners tab
        // may have changed the links.
        m_garage.hasOwner = CheckGarageHaveOwner();
        m_garage.hasResponsible = CheckGarageHaveResponsible();
    }
    // Wrapping is one setting for the three lists, which another list may
    // have changed: the list shown takes it, and its tick shows it.
    for (TGarageDetailListFrame *list : std::initializer_list<TGarageDetailListFrame *>{frm_Owners, frm_Vehicles, frm_Payments})
        if (list->parentWidget() == tab) {
            list->ApplyWrapInCell();
            list->UpdateActions();
        }
}
