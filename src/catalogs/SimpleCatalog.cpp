#include "catalogs/SimpleCatalog.h"

#include "core/base/Clock.h"
#include "core/db/DataModule.h"
#include "core/base/Dialogs.h"
#include "core/widgets/GridHelpers.h"
#include "core/widgets/TextLimit.h"
#include "core/base/Log.h"
#include "core/base/SqlFormat.h"
#include "core/base/Vars.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

void TSimpleCatalogFrame::DeleteRecExecute()
{
    if (AccessLevel < 2 || !GetDeleteRecEnabled())
        return;
    Statement q = DB().prepare(InUseCountSql());
    q.bindInt(1, Grid->focusedId());
    if (q.step() && q.integer(QStringLiteral("cnt")) > 0) {
        ShowMessageDialog(OwnerForm(), mkWarning, InUseWarning());
        return;
    }
    SoftDelete();
}

TSimpleCatalogEditRecForm::TSimpleCatalogEditRecForm(const QString &name, const QString &groupCaption, const QString &table,
                                                     QWidget *owner, int mode, int recordId)
    : QDialog(owner), m_table(table), m_mode(mode), m_recordId(recordId)
{
    setObjectName(name);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resizable
    GroupBox = new QGroupBox(groupCaption, this);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    auto *form = new QFormLayout(GroupBox);
    lb_Name = new QLabel(QStringLiteral("Наименование*"), GroupBox);
    lb_Name->setObjectName(QStringLiteral("lb_Name"));
    ed_Name = new QLineEdit(GroupBox);
    ed_Name->setObjectName(QStringLiteral("ed_Name"));
    SetMaxChars(ed_Name, 64);
    ed_Name->setMinimumWidth(320);
    lb_Comment = new QLabel(QStringLiteral("Примечание"), GroupBox);
    lb_Comment->setObjectName(QStringLiteral("lb_Comment"));
    ed_Comment = new QLineEdit(GroupBox);
    ed_Comment->setObjectName(QStringLiteral("ed_Comment"));
    SetMaxChars(ed_Comment, 256);
    form->addRow(lb_Name, ed_Name);
    form->addRow(lb_Comment, ed_Comment);
    layout->addWidget(GroupBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btn_Save = new QPushButton(QStringLiteral("&Сохранить"), this);
    btn_Save->setObjectName(QStringLiteral("btn_Save"));
    btn_Save->setDefault(true);
    btn_Cancel = new QPushButton(QStringLiteral("&Отмена"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    btn_Save->setAutoDefault(false);
    btn_Cancel->setAutoDefault(false);
    buttons->addWidget(btn_Save);
    buttons->addWidget(btn_Cancel);
    layout->addLayout(buttons);
    setTabOrder(ed_Name, ed_Comment);

    connect(ed_Name, &QLineEdit::textChanged, this, &TSimpleCatalogEditRecForm::UpdateLabels);
    connect(btn_Save, &QPushButton::clicked, this, &TSimpleCatalogEditRecForm::btn_SaveClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &TSimpleCatalogEditRecForm::reject);
}

void TSimpleCatalogEditRecForm::reject() { done(2); }

void TSimpleCatalogEditRecForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TSimpleCatalogEditRecForm::FormShow()
{
    if (m_mode == 2) {
        setWindowTitle(QStringLiteral("Ввод новой записи"));
        Statement q = DB().prepare(QStringLiteral("SELECT IFNULL(MAX(id), 0) AS last_id\nFROM %1").arg(m_table));
        m_recordId = q.step() ? int(q.integer(QStringLiteral("last_id"))) + 1 : 1;
    } else {
        setWindowTitle(m_mode == 1 ? QStringLiteral("Редактирование записи") : QStringLiteral("Просмотр записи"));
        // By id, soft-deleted rows included: the record need not be in any list.
        Statement q = DB().prepare(QStringLiteral("SELECT name, comment FROM %1 WHERE id=?1").arg(m_table));
        q.bindInt(1, m_recordId);
        if (q.step()) {
            ed_Name->setText(q.text(QStringLiteral("name")));
            ed_Comment->setText(q.text(QStringLiteral("comment")));
        }
    }
    LoadDetails();
    if (m_mode == 0) {
        DisableEditControls(this);
        btn_Save->hide();
        btn_Cancel->setText(QStringLiteral("&Закрыть"));
        btn_Cancel->setDefault(true);
        btn_Cancel->setFocus();
    } else {
        ed_Name->setFocus();
    }
    UpdateLabels();
    setWindowTitle(windowTitle() + QStringLiteral(" #%1").arg(m_recordId));
}

void TSimpleCatalogEditRecForm::UpdateLabels()
{
    lb_Name->setText(ed_Name->text().isEmpty() ? QStringLiteral("Наименование*") : QStringLiteral("Наименование"));
}

bool TSimpleCatalogEditRecForm::CheckFields()
{
    if (m_mode == 0)
        return false;
    if (ed_Name->text().isEmpty()) {
        ShowMessageDialog(this, mkWarning, QStringLiteral("Не заполнено поле \"Наименование\"!"));
        ed_Name->setFocus();
        return false;
    }
    return true;
}

void TSimpleCatalogEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    Database &db = DB();
    const QString name = TrimSQLText(ed_Name->text());
    const QString comment = TrimSQLText(ed_Comment->text());
    Transaction transaction(db);
    if (m_mode == 1) {
        Statement q = db.prepare(QStringLiteral("UPDATE %1 SET \ndu=?1,\nuu=?2,\nname=?3,\ncomment=?4\nWHERE id=?5").arg(m_table));
        q.bindDate(1, Today()).bindInt(2, CurrentUserID).bindText(3, name).bindText(4, comment).bindInt(5, m_recordId).exec();
    } else {
        Statement q = db.prepare(QStringLiteral("INSERT INTO %1 VALUES (\n?1, ?2,\n?3, NULL, NULL,\n?4,\n?5, 0)").arg(m_table));
        q.bindInt(1, m_recordId).bindDate(2, Today()).bindInt(3, CurrentUserID).bindText(4, name).bindText(5, comment).exec();
    }
    SaveDetails(db);
    transaction.commit();
    CurrentRecordID = m_recordId;
    WriteLog(objectName() + QStringLiteral(": Record #%1 was %2").arg(m_recordId).arg(m_mode == 1 ? QStringLiteral("edited") : QStringLiteral("added")));
    done(1);
}
