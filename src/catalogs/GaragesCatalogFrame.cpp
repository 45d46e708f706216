#include "catalogs/GaragesCatalogFrame.h"

#include "catalogs/CatalogColumns.h"
#include "catalogs/GaragesCatalogEditRecForm.h"
#include "core/base/Dialogs.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"

QVector<ListColumn> TGaragesCatalogFrame::Columns() const
{
    return BaseColumns(QStringLiteral("Машиноместо"),
                       {CatalogColumn(QStringLiteral("col_GaragesTypesName"), QStringLiteral("garage_type_name"), QStringLiteral("Тип"),
                                      QStringLiteral("Тип машиноместа"), 128, 64, QStringLiteral("Garage_Type_Name"))});
}

std::unique_ptr<QDialog> TGaragesCatalogFrame::NewEditForm(QWidget *owner, int mode, int recordId)
{
    return std::make_unique<TGaragesCatalogEditRecForm>(owner, mode, recordId);
}

void TGaragesCatalogFrame::DeleteRecExecute()
{
    if (AccessLevel < 2 || !GetDeleteRecEnabled())
        return;
    const qint64 id = Grid->focusedId();
    const auto read = [id](const QString &sql, const QString &column) {
        Statement q = DB().prepare(sql);
        q.bindInt(1, id);
        return q.step() ? q.integer(column) : 0;
    };
    const qint64 owners = read(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_journal_garages_owners\nWHERE (NOT is_del)AND(garage_id=?1)"),
                               QStringLiteral("cnt"));
    const qint64 vehicles = read(
        QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_journal_garages_vehicles\nWHERE (NOT is_del)AND(garage_id=?1)"), QStringLiteral("cnt"));
    // Balance and debt as they stand now, not as the list read them, and in
    // whole kopecks: a sum of amounts that cancel out is exactly zero.
    const Money debt = Money::fromKopecks(read(
        QStringLiteral("SELECT IFNULL(SUM(ROUND(order_sum * 100)), 0) AS debt\nFROM tbl_journal_payments\nWHERE (NOT is_del)AND(garage_id=?1)"),
        QStringLiteral("debt")));
    const Money balance = Money::fromKopecks(
        read(QStringLiteral("SELECT ROUND(balance * 100) AS balance\nFROM tbl_catalog_garages\nWHERE id=?1"), QStringLiteral("balance")));
    QString refusal;
    if (owners > 0)
        refusal = QStringLiteral("У машиноместа имеются владельцы, удаление невозможно!");
    else if (vehicles > 0)
        refusal = QStringLiteral("К машиноместу привязаны транспортные средства, удаление невозможно!");
    else if (balance != Money())
        refusal = QStringLiteral("Лицевой счёт машиноместа ненулевой, удаление невозможно!");
    else if (debt != Money())
        refusal = QStringLiteral("У машиноместа имеются задолженности, удаление невозможно!");
    if (!refusal.isEmpty()) {
        ShowMessageDialog(OwnerForm(), mkWarning, refusal);
        return;
    }
    SoftDelete();
}
