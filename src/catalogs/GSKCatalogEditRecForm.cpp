#include "catalogs/GSKCatalogEditRecForm.h"

#include "catalogs/LookupList.h"
#include "catalogs/OwnersCatalogEditRecForm.h"
#include "catalogs/OwnersCatalogFrame.h"
#include "core/widgets/BusyCursor.h"
#include "core/base/Clock.h"
#include "core/base/Log.h"
#include "core/base/SqlFormat.h"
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
constexpr int kBankChars = 1024;

QLineEdit *newDigitsEdit(QWidget *parent, const char *name, int digits)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), edit));
    return edit;
}

TLookupList *newOwnerLookup(QWidget *host, QWidget *parent)
{
    auto *lookup = new TLookupList(host, LookupCatalog::Of<TOwnersCatalogFrame, TOwnersCatalogEditRecForm>(),
                                   QStringLiteral("SELECT * FROM tbl_catalog_owners"), TLookupList::AddEditView, parent);
    return lookup;
}
} // namespace

TGSKCatalogEditRecForm::TGSKCatalogEditRecForm(QWidget *owner, int mode)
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
    ed_INN = newDigitsEdit(GroupBox, "ed_INN", 10);
    lb_KPP = NewLabel(GroupBox, QStringLiteral("lb_KPP"), QStringLiteral("КПП"));
    ed_KPP = newDigitsEdit(GroupBox, "ed_KPP", 9);
    lb_Bank = NewLabel(GroupBox, QStringLiteral("lb_Bank"), QStringLiteral("Банковские реквизиты"));
    mem_Bank = new QPlainTextEdit(GroupBox);
    mem_Bank->setObjectName(QStringLiteral("mem_Bank"));
    mem_Bank->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mem_Bank->setTabChangesFocus(true);
    mem_Bank->setFixedHeight(mem_Bank->fontMetrics().lineSpacing() * 4 + 12);
    lb_BossName = NewLabel(GroupBox, QStringLiteral("lb_BossName"), QStringLiteral("Председатель*"));
    BossLookup = newOwnerLookup(this, GroupBox);
    BossLookup->SetNames(QStringLiteral("cb_BossName"), QStringLiteral("Boss"));
    cb_BossName = BossLookup->ComboBox;
    lb_AccountantName = NewLabel(GroupBox, QStringLiteral("lb_AccountantName"), QStringLiteral("Бухгалтер*"));
    AccountantLookup = newOwnerLookup(this, GroupBox);
    AccountantLookup->SetNames(QStringLiteral("cb_AccountantName"), QStringLiteral("Accountant"));
    cb_AccountantName = AccountantLookup->ComboBox;
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);

    Fields->addRow(lb_Name, ed_Name);
    Fields->addRow(lb_Address, ed_Address);
    Fields->addRow(lb_TelGor, ed_TelGor);
    Fields->addRow(lb_TelMob, ed_TelMob);
    Fields->addRow(lb_Email, ed_Email);
    Fields->addRow(lb_INN, ed_INN);
    Fields->addRow(lb_KPP, ed_KPP);
    Fields->addRow(lb_Bank, mem_Bank);
    Fields->addRow(lb_BossName, BossLookup);
    Fields->addRow(lb_AccountantName, AccountantLookup);
    Fields->addRow(lb_Comment, ed_Comment);
    Require(lb_Name, QStringLiteral("Наименование"), ed_Name);
    Require(lb_BossName, QStringLiteral("Председатель"), BossLookup->ComboBox);
    Require(lb_AccountantName, QStringLiteral("Бухгалтер"), AccountantLookup->ComboBox);

    // One owner may be chairman and accountant at once: a nested owner form
    // that saved may have renamed the one the other list shows.
    connect(BossLookup, &TLookupList::recordsChanged, AccountantLookup, &TLookupList::Refill);
    connect(AccountantLookup, &TLookupList::recordsChanged, BossLookup, &TLookupList::Refill);
    // The memo has no length limit of its own: cut what goes past it.
    connect(mem_Bank, &QPlainTextEdit::textChanged, this, [this] {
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
    Statement q = DB().prepare(QStringLiteral("SELECT * FROM tbl_catalog_gsk WHERE id=1"));
    const bool found = q.step();
    if (!found && m_mode == 1) {
        // No details yet: the form adds them, and says so to the whole program.
        m_mode = 2;
        EditMode = 2;
    }
    setWindowTitle(ModeCaption(m_mode));
    LoadRecord(found ? &q : nullptr);
    if (m_mode == 0)
        mem_Bank->setReadOnly(true);
    ApplyMode(ed_Name);
    UpdateLabels();
}

void TGSKCatalogEditRecForm::LoadRecord(const Statement *row)
{
    if (row) {
        ed_Name->setText(row->text(QStringLiteral("name")));
        ed_Address->setText(row->text(QStringLiteral("address")));
        ed_TelGor->setText(row->text(QStringLiteral("tel_gor")));
        ed_TelMob->setText(row->text(QStringLiteral("tel_mob")));
        ed_Email->setText(row->text(QStringLiteral("email")));
        ed_INN->setText(row->text(QStringLiteral("inn")));
        ed_KPP->setText(row->text(QStringLiteral("kpp")));
        mem_Bank->setPlainText(row->text(QStringLiteral("bank")));
        ed_Comment->setText(row->text(QStringLiteral("comment")));
    }
    BossLookup->Start(m_mode, row ? int(row->integer(QStringLiteral("boss_id"))) - 1 : -1);
    AccountantLookup->Start(m_mode, row ? int(row->integer(QStringLiteral("accountant_id"))) - 1 : -1);
    if (!row && m_mode == 0) {
        // Nothing to show: the lists stay as empty as the fields.
        BossLookup->ComboBox->clear();
        AccountantLookup->ComboBox->clear();
    }
}

void TGSKCatalogEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    Statement q = DB().prepare(
        m_mode == 1 ? QStringLiteral("UPDATE tbl_catalog_gsk SET\ndu=?1,\nuu=?2,\nname=?3,\naddress=?4,\ntel_gor=?5,\ntel_mob=?6,\n"
                                     "email=?7,\ninn=?8,\nkpp=?9,\nbank=?10,\nboss_id=?11,\naccountant_id=?12,\ncomment=?13\nWHERE id=1")
                    : QStringLiteral("INSERT INTO tbl_catalog_gsk VALUES (\n1, ?1, ?2, NULL, NULL,\n?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, "
                                     "?12, ?13, 0)"));
    q.bindDate(1, Today())
        .bindInt(2, CurrentUserID)
        .bindText(3, TrimSQLText(ed_Name->text()))
        .bindText(4, TrimSQLText(ed_Address->text()))
        .bindText(5, TrimSQLText(ed_TelGor->text()))
        .bindText(6, TrimSQLText(ed_TelMob->text()))
        .bindText(7, TrimSQLText(ed_Email->text()))
        .bindText(8, TrimSQLText(ed_INN->text()))
        .bindText(9, TrimSQLText(ed_KPP->text()))
        .bindText(10, TrimSQLText(mem_Bank->toPlainText()))
        .bindInt(11, BossLookup->SelectedId())
        .bindInt(12, AccountantLookup->SelectedId())
        .bindText(13, TrimSQLText(ed_Comment->text()))
        .exec();
    Saved();
}

void act_CatalogGSKExecute(TViewHost *host)
{
    LastFrame = 9;
    WriteLog(host->HostWindow()->objectName() + QStringLiteral(": GSK information execute"));
    EditMode = AccessLevel == 2 ? 1 : 0;
    {
        StatusHintsOff hintsOff;
        TGSKCatalogEditRecForm form(host->HostWindow(), EditMode);
        form.exec();
    }
    if (TBaseViewFrame *view = host->ActiveFrame()) {
        BusyCursor busy;
        view->ExecuteSQL();
    }
    host->SetActions();
}
