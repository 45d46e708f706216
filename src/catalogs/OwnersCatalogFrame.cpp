/*
 * Sets up the owners list: its grid columns, the columns the user may show or hide, the edit form
 * it opens, and a delete that is refused while the owner is still referenced. Columns and
 * OptionalColumns refer to the same columns by object name (col_Birth to col_Privilege).
 * DeleteRecExecute counts the owner's uses in the garage links and in the vehicles before it
 * soft-deletes the focused row.
 */
#include "catalogs/OwnersCatalogFrame.h"

#include "catalogs/OwnersCatalogEditRecForm.h"
#include "catalogs/records/NamedRecords.h"
#include "core/base/Dialogs.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"

QVector<ListColumn> TOwnersCatalogFrame::Columns() const
{
    // Built directly because it alone takes the Date kind; the other columns go through the lambda
    // below without a kind.
    ListColumn birth = GridColumn(QStringLiteral("col_Birth"), QStringLiteral("birth"), QStringLiteral("Дата рожд."), QString(), 64, 64,
                                  QStringLiteral("Birth"), ListColumn::Kind::Date);
    // Wraps GridColumn so the object name, SQL field and ini key can be passed as Latin-1
    // literals.
    const auto column = [](const char *name, const char *field, const QString &caption, const QString &altCaption, int width,
                           int minWidth, const char *iniName) {
        return GridColumn(QString::fromLatin1(name), QString::fromLatin1(field), caption, altCaption, width, minWidth,
                          QString::fromLatin1(iniName));
    };
    // Each field must be a column of ListSelect: privilege_name is the alias that the join there
    // gives to cp.name.
    return BaseColumns(QStringLiteral("Фамилия И.О."),
                       {birth, column("col_Address", "address", QStringLiteral("Адрес дом."), QStringLiteral("Адрес домашний"), 128, 64, "Address"),
                        column("col_TelHome", "tel_home", QStringLiteral("Телефон дом."), QStringLiteral("Телефон домашний"), 64, 64, "Tel_Home"),
                        column("col_TelMob", "tel_mob", QStringLiteral("Телефон моб."), QStringLiteral("Телефон мобильный"), 64, 64, "Tel_Mob"),
                        column("col_Email", "email", QStringLiteral("E-Mail"), QString(), 64, 64, "EMail"),
                        column("col_Privilege", "privilege_name", QStringLiteral("Льгота"), QString(), 48, 48, "Privilege")});
}

// Lists every column of Columns except the name column, matched by its object name.
QVector<TBaseViewFrame::OptionalColumn> TOwnersCatalogFrame::OptionalColumns() const
{
    // The show keys spell "Email" where the position and width keys spell "EMail".
    return {{QStringLiteral("col_Birth"), QStringLiteral("Birth"), QStringLiteral("Дата рождения"), false},
            {QStringLiteral("col_Address"), QStringLiteral("Address"), QStringLiteral("Адрес"), false},
            {QStringLiteral("col_TelHome"), QStringLiteral("Tel_Home"), QStringLiteral("Телефон домашний"), false},
            {QStringLiteral("col_TelMob"), QStringLiteral("Tel_Mob"), QStringLiteral("Телефон мобильный"), false},
            {QStringLiteral("col_Email"), QStringLiteral("Email"), QStringLiteral("E-Mail"), false},
            {QStringLiteral("col_Privilege"), QStringLiteral("Privilege"), QStringLiteral("Льгота"), false}};
}

std::unique_ptr<QDialog> TOwnersCatalogFrame::NewEditForm(QWidget *owner, FormMode mode, int recordId)
{
    return std::make_unique<TOwnersCatalogEditRecForm>(owner, mode, recordId);
}

void TOwnersCatalogFrame::DeleteRecExecute()
{
    // Returns without a word when access is below full or deletion is disabled.
    if (AccessLevel < Access::Full || !GetDeleteRecEnabled())
        return;
    const qint64 id = Grid->focusedId();
    // Both counts are taken before either is looked at.
    const qint64 links = CountCatalogUses(DB(), CatalogUse::OwnerInOwnerLinks, id);
    const qint64 vehicles = CountCatalogUses(DB(), CatalogUse::OwnerInVehicles, id);
    // The garage links are checked first: an owner with one link and two vehicles gets only the
    // journal warning.
    if (links > 0) {
        ShowMessageDialog(OwnerForm(), MessageKind::Warning, QStringLiteral("Запись используется в журнале машиномест, удаление невозможно!"));
        return;
    }
    if (vehicles > 0) {
        ShowMessageDialog(OwnerForm(), MessageKind::Warning, QStringLiteral("Запись используется в справочнике ТС, удаление невозможно!"));
        return;
    }
    // Reached only when neither count is positive.
    SoftDelete();
}
