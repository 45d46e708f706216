#include "core/widgets/CatalogFrame.h"

#include "core/base/Clock.h"
#include "core/db/DataModule.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"

#include <QHeaderView>
#include <QStatusBar>

int CatalogFocusedRowIndex = -1;

QString CatalogTable(TCurrentCatalog kind)
{
    switch (kind) {
    case TCurrentCatalog::Methods: return QStringLiteral("tbl_catalog_methods");
    case TCurrentCatalog::Privileges: return QStringLiteral("tbl_catalog_privileges");
    case TCurrentCatalog::Owners: return QStringLiteral("tbl_catalog_owners");
    case TCurrentCatalog::Garages: return QStringLiteral("tbl_catalog_garages");
    case TCurrentCatalog::GaragesTypes: return QStringLiteral("tbl_catalog_garages_types");
    case TCurrentCatalog::Vehicles: return QStringLiteral("tbl_catalog_vehicles");
    case TCurrentCatalog::Orders: return QStringLiteral("tbl_catalog_orders");
    case TCurrentCatalog::Users: return QStringLiteral("tbl_catalog_users");
    case TCurrentCatalog::GSK: return QStringLiteral("tbl_catalog_gsk");
    default: return {};
    }
}

QString CatalogSelectSql(TCurrentCatalog kind, bool showDeleted)
{
    QStringList lines;
    QString filter;
    switch (kind) {
    case TCurrentCatalog::Methods:
        lines << QStringLiteral("SELECT * FROM tbl_catalog_methods cm");
        filter = QStringLiteral("WHERE (NOT cm.is_del)");
        break;
    case TCurrentCatalog::Privileges:
        lines << QStringLiteral("SELECT * FROM tbl_catalog_privileges cp");
        filter = QStringLiteral("WHERE (NOT cp.is_del)");
        break;
    case TCurrentCatalog::Owners:
        lines << QStringLiteral("SELECT cow.*, cp.name AS privilege_name") << QStringLiteral("FROM tbl_catalog_owners cow")
              << QStringLiteral("INNER JOIN tbl_catalog_privileges cp ON cow.privilege_id=cp.id");
        filter = QStringLiteral("WHERE (NOT cow.is_del)");
        break;
    case TCurrentCatalog::Garages:
        lines << QStringLiteral("SELECT cg.*, cgt.name AS garage_type_name") << QStringLiteral("FROM tbl_catalog_garages cg")
              << QStringLiteral("INNER JOIN tbl_catalog_garages_types cgt ON cg.garage_type_id=cgt.id");
        filter = QStringLiteral("WHERE (NOT cg.is_del)");
        break;
    case TCurrentCatalog::GaragesTypes:
        lines << QStringLiteral("SELECT * FROM tbl_catalog_garages_types cgt");
        filter = QStringLiteral("WHERE (NOT cgt.is_del)");
        break;
    case TCurrentCatalog::Vehicles:
        lines << QStringLiteral("SELECT cv.*, IFNULL(cow.name, '') AS owner_name") << QStringLiteral("FROM tbl_catalog_vehicles cv")
              << QStringLiteral("INNER JOIN tbl_catalog_owners cow ON cow.id=cv.owner_id");
        filter = QStringLiteral("WHERE (NOT cv.is_del)");
        break;
    case TCurrentCatalog::Orders:
        lines << QStringLiteral("SELECT") << QStringLiteral("  co.*,") << QStringLiteral("  CASE")
              << QStringLiteral("    WHEN order_type_id=1 THEN 'Приход'") << QStringLiteral("    WHEN order_type_id=2 THEN 'Расход'")
              << QStringLiteral("  END AS order_type_name,") << QStringLiteral("  CASE")
              << QStringLiteral("    WHEN order_freq_id=1 THEN 'Разовый'") << QStringLiteral("    WHEN order_freq_id=2 THEN 'Ежедневный'")
              << QStringLiteral("    WHEN order_freq_id=3 THEN 'Еженедельный'") << QStringLiteral("    WHEN order_freq_id=4 THEN 'Ежемесячный'")
              << QStringLiteral("    WHEN order_freq_id=5 THEN 'Ежеквартальный'") << QStringLiteral("    WHEN order_freq_id=6 THEN 'Полугодовой'")
              << QStringLiteral("    WHEN order_freq_id=7 THEN 'Ежегодный'") << QStringLiteral("  END AS order_freq_name")
              << QStringLiteral("FROM tbl_catalog_orders co") << QStringLiteral("WHERE (co.id>0)");
        filter = QStringLiteral("AND(NOT co.is_del)");
        break;
    case TCurrentCatalog::Users:
        lines << QStringLiteral("SELECT") << QStringLiteral("  cu.*,") << QStringLiteral("  CASE")
              << QStringLiteral("    WHEN access_id=0 THEN 'Гостевой'") << QStringLiteral("    WHEN access_id=1 THEN 'Ограниченный'")
              << QStringLiteral("    WHEN access_id=2 THEN 'Полный'") << QStringLiteral("  END AS access_name")
              << QStringLiteral("FROM tbl_catalog_users cu");
        filter = QStringLiteral("WHERE (NOT cu.is_del)");
        break;
    case TCurrentCatalog::GSK:
        lines << QStringLiteral("SELECT") << QStringLiteral("  cgsk.*,") << QStringLiteral("  IFNULL(cow1.name, '') AS boss_name,")
              << QStringLiteral("  IFNULL(cow2.name, '') AS accountant_name") << QStringLiteral("FROM tbl_catalog_gsk cgsk")
              << QStringLiteral("INNER JOIN tbl_catalog_owners cow1 ON cow1.id=cgsk.boss_id")
              << QStringLiteral("INNER JOIN tbl_catalog_owners cow2 ON cow2.id=cgsk.accountant_id");
        filter = QStringLiteral("WHERE (NOT cgsk.is_del)");
        break;
    case TCurrentCatalog::None:
        return {};
    }
    if (!showDeleted)
        lines << filter;
    return lines.join(QLatin1Char('\n'));
}

QVector<ListColumn> TBaseCatalogFrame::BaseColumns(const QString &nameCaption, const QVector<ListColumn> &own)
{
    QVector<ListColumn> cols;
    ListColumn id;
    id.name = QStringLiteral("col_ID");
    id.field = QStringLiteral("id");
    id.caption = QStringLiteral("Код");
    id.kind = ListColumn::Integer;
    id.visible = false;
    id.width = id.minWidth = 44;
    id.fixed = true;
    id.alignment = Qt::AlignRight | Qt::AlignVCenter;
    cols << id;
    ListColumn dc;
    dc.name = QStringLiteral("col_DC");
    dc.field = QStringLiteral("dc");
    dc.caption = QStringLiteral("Дата созд.");
    dc.altCaption = QStringLiteral("Дата создания");
    dc.kind = ListColumn::Date;
    dc.visible = false;
    dc.width = dc.minWidth = 60;
    dc.fixed = true;
    dc.alignment = Qt::AlignCenter;
    cols << dc;
    ListColumn name;
    name.name = QStringLiteral("col_Name");
    name.field = QStringLiteral("name");
    name.caption = nameCaption;
    name.width = 128;
    name.minWidth = 64;
    name.iniName = QStringLiteral("Name");
    cols << name;
    cols += own;
    ListColumn comment;
    comment.name = QStringLiteral("col_Comment");
    comment.field = QStringLiteral("comment");
    comment.caption = QStringLiteral("Примечание");
    comment.width = 128;
    comment.minWidth = 72;
    comment.iniName = QStringLiteral("Comment");
    cols << comment;
    ListColumn isDel;
    isDel.name = QStringLiteral("col_IsDel");
    isDel.field = QStringLiteral("is_del");
    isDel.kind = ListColumn::Bool;
    isDel.visible = false;
    isDel.fixed = true;
    cols << isDel;
    return cols;
}

void TBaseCatalogFrame::ExecuteSQL()
{
    LoadRows(CatalogSelectSql(GetCurrentCatalog(), ShowDeleted));
}

bool TBaseCatalogFrame::CurrentRowDeleted() const { return HasCurrentRow() && MainQuery->isDeleted(Grid->focusedRow()); }

bool TBaseCatalogFrame::GetEditRecEnabled() const { return HasCurrentRow() && !CurrentRowDeleted(); }

bool TBaseCatalogFrame::GetDeleteRecEnabled() const { return HasCurrentRow() && !CurrentRowDeleted(); }

void TBaseCatalogFrame::OpenEditForm(std::uint8_t mode, const QString &logEvent)
{
    Log(logEvent);
    EditMode = mode;
    const bool keepTop = mode != 2;
    const int top = Grid->topRowIndex();
    SetCellSelect();
    CreateEditRecForm();
    if (keepTop)
        Grid->setTopRowIndex(top);
}

void TBaseCatalogFrame::AddRecExecute()
{
    if (AccessLevel < 2)
        return;
    OpenEditForm(2, QStringLiteral("Add record execute"));
}

void TBaseCatalogFrame::ViewRecExecute()
{
    if (!HasCurrentRow())
        return;
    CurrentRecordID = int(Grid->focusedId());
    OpenEditForm(0, QStringLiteral("View record #%1 execute").arg(CurrentRecordID));
}

void TBaseCatalogFrame::EditRecExecute()
{
    if (!HasCurrentRow())
        return;
    CurrentRecordID = int(Grid->focusedId());
    // Without full access the record opens read-only.
    OpenEditForm(AccessLevel == 2 ? 1 : 0, QStringLiteral("Edit record #%1 execute").arg(CurrentRecordID));
}

void TBaseCatalogFrame::DeleteRecExecute()
{
    if (AccessLevel < 2 || !GetDeleteRecEnabled())
        return;
    SoftDelete();
}

void TBaseCatalogFrame::SoftDelete()
{
    const qint64 id = Grid->focusedId();
    const int focused = Grid->focusedRow();
    Log(QStringLiteral("Delete record %1 execute").arg(id));
    SetCellSelect();
    if (ShowQuestionDialog(OwnerForm(), mkQuestion, QStringLiteral("Вы действительно хотите удалить текущую запись?")) != 1)
        return;
    BeforeSoftDelete(id);
    const int top = Grid->topRowIndex();
    Statement upd = DB().prepare(QStringLiteral("UPDATE %1 SET\ndu=?1,\nuu=?2,\nis_del=1\nWHERE id=?3").arg(CatalogTable(GetCurrentCatalog())));
    upd.bindDate(1, Today()).bindInt(2, CurrentUserID).bindInt(3, id).exec();
    ExecuteSQL();
    WriteLog(QStringLiteral("MainQuery: Record %1 deleted").arg(id));
    Grid->setTopRowIndex(top);
    Grid->focusRow(focused < Grid->recordCount() ? focused : Grid->recordCount() - 1);
    emit RecordsChanged();
    ShowMessageDialog(OwnerForm(), mkInformation, QStringLiteral("Запись успешно удалена!"));
}

void TBaseCatalogFrame::GridDoubleClick()
{
    if (CurrentRowDeleted())
        ViewRecExecute();
    else
        EditRecExecute();
}

void TBaseCatalogFrame::UpdateStatusBar(QStatusBar *statusBar)
{
    TBaseViewFrame::UpdateStatusBar(statusBar);
    CatalogFocusedRowIndex = Grid->recordCount() > 0 ? Grid->focusedRow() : -1;
}
