/*
 * Builds and runs the modal form of the cooperative's details. The constructor lays the fields
 * into the base form's layout and marks name, chairman and accountant as required. FormShow reads
 * the stored row and switches Edit to Add when it is absent, then ReadRecord copies the row into
 * the fields and starts both owner lookups on its ids. btn_SaveClick gathers the fields into a
 * GskRecord and writes it with today's date and the current user. act_CatalogGSKExecute picks the
 * mode from the access level, runs the form and reloads whatever view the host shows.
 */
#include "catalogs/GSKCatalogEditRecForm.h"

#include "catalogs/LookupList.h"
#include "catalogs/OwnersCatalogEditRecForm.h"
#include "catalogs/OwnersCatalogFrame.h"
#include "core/widgets/BusyCursor.h"
#include "core/base/Clock.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/ViewHost.h"
#include "core/widgets/TextLimit.h"
#include "core/widgets/ViewFrame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

namespace {
// The most characters the bank memo keeps; the textChanged handler cuts anything past this.
constexpr int kBankChars = 1024;

QLineEdit *NewDigitsEdit(QWidget *parent, const char *name, int digits)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // The pattern accepts from none up to `digits` digits and nothing else: with 10 for ИНН an
    // empty field or 7 digits pass, but an eleventh digit or a letter is refused while typing.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
    return edit;
}

TLookupList *NewOwnerLookup(QWidget *host, QWidget *parent)
{
    // Both owner lookups run the same unfiltered owners query, and their buttons open the owners'
    // frame and edit form as nested forms.
    auto *lookup = new TLookupList(host, LookupCatalog::of<TOwnersCatalogFrame, TOwnersCatalogEditRecForm>(),
                                   QStringLiteral("SELECT * FROM tbl_catalog_owners"), TLookupList::Buttons::AddEditView, parent);
    return lookup;
}
} // namespace

// The base form is given record id 1: the details have no id to allocate.
TGSKCatalogEditRecForm::TGSKCatalogEditRecForm(QWidget *owner, FormMode mode)
    : TRecordEditForm(QStringLiteral("GSKCatalogEditRecForm"), QStringLiteral(" Реквизиты организации "),
                      QStringLiteral("tbl_catalog_gsk"), owner, mode, 1)
{
    setWindowTitle(QStringLiteral("Реквизиты"));
    lb_Name = NewLabel(GroupBox, QStringLiteral("lb_Name"), QStringLiteral("Наименование*"));
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 64);
    ed_Name->setMinimumWidth(360);
    lb_Address = NewLabel(GroupBox, QStringLiteral("lb_Address"), QStringLiteral("Адрес"));
    ed_Address = NewEdit(GroupBox, QStringLiteral("ed_Address"), 128);
    lb_TelGor = NewLabel(GroupBox, QStringLiteral("lb_TelGor"), QStringLiteral("Телефон гор."));
    ed_TelGor = NewEdit(GroupBox, QStringLiteral("ed_TelGor"), 16);
    lb_TelMob = NewLabel(GroupBox, QStringLiteral("lb_TelMob"), QStringLiteral("Телефон моб."));
    ed_TelMob = NewEdit(GroupBox, QStringLiteral("ed_TelMob"), 16);
    lb_Email = NewLabel(GroupBox, QStringLiteral("lb_Email"), QStringLiteral("Эл.почта"));
    ed_Email = NewEdit(GroupBox, QStringLiteral("ed_Email"), 64);
    lb_INN = NewLabel(GroupBox, QStringLiteral("lb_INN"), QStringLiteral("ИНН"));
    ed_INN = NewDigitsEdit(GroupBox, "ed_INN", 10);
    lb_KPP = NewLabel(GroupBox, QStringLiteral("lb_KPP"), QStringLiteral("КПП"));
    ed_KPP = NewDigitsEdit(GroupBox, "ed_KPP", 9);
    lb_Bank = NewLabel(GroupBox, QStringLiteral("lb_Bank"), QStringLiteral("Банковские реквизиты"));
    mem_Bank = new QPlainTextEdit(GroupBox);
    mem_Bank->setObjectName(QStringLiteral("mem_Bank"));
    mem_Bank->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mem_Bank->setTabChangesFocus(true);
    // The memo is four lines tall plus 12 pixels: with a line spacing of 16 it is 76 pixels high.
    mem_Bank->setFixedHeight(mem_Bank->fontMetrics().lineSpacing() * 4 + 12);
    lb_BossName = NewLabel(GroupBox, QStringLiteral("lb_BossName"), QStringLiteral("Председатель*"));
    BossLookup = NewOwnerLookup(this, GroupBox);
    BossLookup->SetNames(QStringLiteral("cb_BossName"), QStringLiteral("Boss"));
    cb_BossName = BossLookup->ComboBox;
    lb_AccountantName = NewLabel(GroupBox, QStringLiteral("lb_AccountantName"), QStringLiteral("Бухгалтер*"));
    AccountantLookup = NewOwnerLookup(this, GroupBox);
    AccountantLookup->SetNames(QStringLiteral("cb_AccountantName"), QStringLiteral("Accountant"));
    cb_AccountantName = AccountantLookup->ComboBox;
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);

    m_fields->addRow(lb_Name, ed_Name);
    m_fields->addRow(lb_Address, ed_Address);
    m_fields->addRow(lb_TelGor, ed_TelGor);
    m_fields->addRow(lb_TelMob, ed_TelMob);
    m_fields->addRow(lb_Email, ed_Email);
    m_fields->addRow(lb_INN, ed_INN);
    m_fields->addRow(lb_KPP, ed_KPP);
    m_fields->addRow(lb_Bank, mem_Bank);
    m_fields->addRow(lb_BossName, BossLookup);
    m_fields->addRow(lb_AccountantName, AccountantLookup);
    m_fields->addRow(lb_Comment, ed_Comment);
    Require(lb_Name, QStringLiteral("Наименование"), ed_Name);
    Require(lb_BossName, QStringLiteral("Председатель"), BossLookup->ComboBox);
    Require(lb_AccountantName, QStringLiteral("Бухгалтер"), AccountantLookup->ComboBox);

    // One owner may be chairman and accountant at once: a nested owner form
    // that saved may have renamed the one the other list shows.
    connect(BossLookup, &TLookupList::RecordsChanged, AccountantLookup, &TLookupList::Refill);
    connect(AccountantLookup, &TLookupList::RecordsChanged, BossLookup, &TLookupList::Refill);
    // The memo has no length limit of its own: cut what goes past it.
    connect(mem_Bank, &QPlainTextEdit::textChanged, this, [this] {
        // When LeftChars returns a shorter text, e.g. 1024 characters of a 1030-character paste,
        // the memo is set to the kept part and the caret put at its end; that setPlainText fires
        // textChanged again, but the second pass finds nothing to cut, so the handler does not
        // loop.
        const QString text = mem_Bank->toPlainText();
        const QString kept = LeftChars(text, kBankChars);
        if (kept.size() != text.size()) {
            mem_Bank->setPlainText(kept);
            mem_Bank->moveCursor(QTextCursor::End);
        }
    });
}

void TGSKCatalogEditRecForm::FormShow()
{
    // The row is read anew at every show, whatever id the base form holds; an empty optional means
    // the details do not exist yet.
    m_read = ReadGsk(DB());
    // Only Edit turns to Add: in View mode a missing row leaves an empty, read-only form.
    if (!m_read && m_mode == FormMode::Edit) {
        // No details yet: the form adds them, and says so to the whole program.
        m_mode = FormMode::Add;
        EditMode = FormMode::Add;
    }
    // The title follows the mode just settled, so a first save shows as adding.
    setWindowTitle(ModeCaption(m_mode));
    ReadRecord();
    // In View mode the memo is made read-only here, before ApplyMode runs.
    if (m_mode == FormMode::View)
        mem_Bank->setReadOnly(true);
    ApplyMode(ed_Name);
    UpdateLabels();
}

void TGSKCatalogEditRecForm::ReadRecord()
{
    if (m_read) {
        ed_Name->setText(m_read->name);
        ed_Address->setText(m_read->address);
        ed_TelGor->setText(m_read->telGor);
        ed_TelMob->setText(m_read->telMob);
        ed_Email->setText(m_read->email);
        ed_INN->setText(m_read->inn);
        ed_KPP->setText(m_read->kpp);
        mem_Bank->setPlainText(m_read->bank);
        ed_Comment->setText(m_read->comment);
    }
    // With no row read both lists start with nothing wanted; with one, each list selects the owner
    // id stored for its role.
    BossLookup->Start(m_mode, m_read ? WantedRecord::Id(m_read->bossId) : WantedRecord::None());
    AccountantLookup->Start(m_mode, m_read ? WantedRecord::Id(m_read->accountantId) : WantedRecord::None());
    if (!m_read && m_mode == FormMode::View) {
        // Nothing to show: the lists stay as empty as the fields.
        BossLookup->ComboBox->clear();
        AccountantLookup->ComboBox->clear();
    }
}

void TGSKCatalogEditRecForm::btn_SaveClick()
{
    // A failed check leaves the form open with nothing written.
    if (!CheckFields())
        return;
    GskRecord gsk;
    gsk.name = ed_Name->text();
    gsk.address = ed_Address->text();
    gsk.telGor = ed_TelGor->text();
    gsk.telMob = ed_TelMob->text();
    gsk.email = ed_Email->text();
    gsk.inn = ed_INN->text();
    gsk.kpp = ed_KPP->text();
    gsk.bank = mem_Bank->toPlainText();
    gsk.bossId = BossLookup->SelectedId();
    gsk.accountantId = AccountantLookup->SelectedId();
    gsk.comment = ed_Comment->text();
    // The add flag comes from the mode FormShow may have switched, so the first save adds the row
    // and later saves update it.
    SaveGsk(DB(), gsk, m_mode == FormMode::Add, Today(), CurrentUserID);
    Saved();
}

void act_CatalogGSKExecute(ViewHost *host)
{
    LastFrame = 9;
    WriteLog(host->hostWindow()->objectName() + QStringLiteral(": GSK information execute"));
    // Only full access edits; every other level gets the form in View mode.
    EditMode = AccessLevel == Access::Full ? FormMode::Edit : FormMode::View;
    {
        // The hints stay off and the form lives only inside this block, so both end before the
        // view is reloaded.
        StatusHintsOff hintsOff;
        TGSKCatalogEditRecForm form(host->hostWindow(), EditMode);
        form.exec();
    }
    // With no active frame nothing is reloaded; otherwise the view is read again under the busy
    // cursor, so names changed in the form, or in its nested owner forms, appear.
    if (TBaseViewFrame *view = host->activeFrame()) {
        BusyCursor busy;
        view->ExecuteSQL();
    }
    host->SetActions();
}
