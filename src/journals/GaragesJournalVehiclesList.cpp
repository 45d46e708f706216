/*
 * Configures the vehicles tab of the garage form on top of the common garage detail list. A names
 * block gives the frame, settings section, print titles and toggles. The overrides give the SQL,
 * the grid columns, the columns the user may show or hide, the toolbar and popup actions, and the
 * two forms it opens: the link's own form adds and edits links, and the info action opens the
 * link's vehicle in the vehicles catalog form.
 */
#include "journals/GaragesJournalVehiclesList.h"

#include "catalogs/VehiclesCatalogEditRecForm.h"
#include "core/base/Vars.h"
#include "journals/GaragesJournalVehiclesEditRecForm.h"

#include <QAction>

namespace {
// The alias matches the one ListSelect gives the links table, and nameColumn names the vehicle
// number column of Columns().
const TGarageDetailListFrame::Names kVehiclesNames{
    .frameName = QStringLiteral("frm_Vehicles"),
    .alias = QStringLiteral("jgv"),
    .iniSection = QStringLiteral("Garage_Vehicles_List"),
    .printTitle = QStringLiteral("Журнал машиномест - Транспортные средства в машиноместе #"),
    .printSuffix = QStringLiteral(" - Транспортные средства в машиноместе #"),
    .showCaption = QStringLiteral("Уд&алённые"),
    .showName = QStringLiteral("act_RecShowDel"),
    .nameColumn = QStringLiteral("col_VehicleName"),
    .addAndDelete = true,
    .infoCaption = QStringLiteral("&Информация о ТС..."),
};
} // namespace

TGaragesJournalVehiclesFrame::TGaragesJournalVehiclesFrame(QWidget *garageForm, GarageContext &garage, QWidget *parent)
    : TGarageDetailListFrame(kVehiclesNames, garageForm, garage, parent)
{
    // Build runs here, once the object is complete, so that any virtual calls it makes reach the
    // overrides of this class.
    Build();
}

// Each alias is the field name a column of Columns() reads; jgv.dc and jgv.is_del feed DcColumn
// and IsDelColumn, and vehicle_id is what NewInfoForm opens.
QString TGaragesJournalVehiclesFrame::ListSelect() const
{
    // A link is listed only while its vehicle row exists; a deleted vehicle's
    // links are listed all the same, without an owner name.
    return QStringLiteral("SELECT\n"
                          "  jgv.id AS id,\n"
                          "  jgv.dc AS dc,\n"
                          "  cv.id AS vehicle_id,\n"
                          "  cv.name AS vehicle_name,\n"
                          "  cv.brand AS vehicle_brand,\n"
                          "  cv.owner_id AS vehicle_owner_id,\n"
                          "  von.vehicle_owner_name AS vehicle_owner_name,\n"
                          "  jgv.start_date AS vehicle_start_date,\n"
                          "  jgv.finish_date AS vehicle_finish_date,\n"
                          "  jgv.is_del AS is_del,\n"
                          "  jgv.comment AS vehicle_comment\n"
                          "FROM\n"
                          "  tbl_journal_garages_vehicles jgv\n"
                          "INNER JOIN\n"
                          "  tbl_catalog_vehicles cv ON jgv.vehicle_id=cv.id\n"
                          "LEFT OUTER JOIN\n"
                          "  v_vehicles_owners_names von ON von.vehicle_id=cv.id");
}

QVector<ListColumn> TGaragesJournalVehiclesFrame::Columns() const
{
    // Each GridColumn binds a column object name to one SELECT alias, with its caption, hint,
    // widths and key; the two date columns are of the date kind.
    return {IdColumn("col_VehicleID", ColumnShown::Yes),
            DcColumn("col_VehicleDC"),
            GridColumn("col_VehicleName", "vehicle_name", QStringLiteral("Гос.номер"), QStringLiteral("Государственный номер"), 72, 72,
                       "Vehicle_Name"),
            GridColumn("col_VehicleBrand", "vehicle_brand", QStringLiteral("Марка"), {}, 128, 64, "Vehicle_Brand"),
            GridColumn("col_VehicleOwnerName", "vehicle_owner_name", QStringLiteral("Владелец"), {}, 128, 64, "Vehicle_Owner_Name"),
            GridColumn("col_VehicleStartDate", "vehicle_start_date", QStringLiteral("Дата пост."), QStringLiteral("Дата постановки"), 64, 64,
                       "Vehicle_Start_Date", ListColumn::Kind::Date),
            GridColumn("col_VehicleFinishDate", "vehicle_finish_date", QStringLiteral("Дата освоб."), QStringLiteral("Дата освобождения"), 64,
                       64, "Vehicle_Finish_Date", ListColumn::Kind::Date),
            GridColumn("col_VehicleComment", "vehicle_comment", QStringLiteral("Примечание"), {}, 72, 72, "Vehicle_Comment"),
            IsDelColumn("col_VehicleIsDel")};
}

QVector<TGarageDetailListFrame::OptionalColumn> TGaragesJournalVehiclesFrame::OptionalColumns() const
{
    // Each entry names a column of Columns() by its object name, with the key and caption under
    // which the user may show or hide it; the vehicle number, brand and owner are not among them.
    return {{QStringLiteral("col_VehicleID"), QStringLiteral("Vehicle_ID"), QStringLiteral("Код")},
            {QStringLiteral("col_VehicleStartDate"), QStringLiteral("Vehicle_Start_Date"), QStringLiteral("Дата приобретения")},
            {QStringLiteral("col_VehicleFinishDate"), QStringLiteral("Vehicle_Finish_Date"), QStringLiteral("Дата расторжения")},
            {QStringLiteral("col_VehicleComment"), QStringLiteral("Vehicle_Comment"), QStringLiteral("Примечание")}};
}

QList<QAction *> TGaragesJournalVehiclesFrame::ToolBarActions() const
{
    // The nullptr entries stand between groups of actions; the toolbar has search but no print of
    // the focused record, and the popup has the reverse.
    return {act_RecAdd, act_RecView, act_RecEdit, act_RecDelete, nullptr, act_RecInfo, nullptr, act_CatalogPrint, nullptr,
            act_RecSearch, act_RecSearchNext};
}

QList<QAction *> TGaragesJournalVehiclesFrame::PopupActions() const
{
    return {act_RecAdd, act_RecView, act_RecEdit, act_RecDelete, act_RecPrint, nullptr, act_RecInfo, nullptr, act_RecWrapInCell, act_RecShow};
}

std::unique_ptr<QDialog> TGaragesJournalVehiclesFrame::NewRecordForm(QWidget *owner)
{
    // Adding passes record id 0, any other mode passes the focused link; the form gets this frame
    // so it can set its CurrentID after saving.
    return std::make_unique<TGaragesJournalVehiclesEditRecForm>(owner, EditMode, EditMode == FormMode::Add ? 0 : CurrentID, this);
}

// The vehicle id comes from the grid row given, not from the focused link, and the form opens in
// the mode the caller asks for.
std::unique_ptr<QDialog> TGaragesJournalVehiclesFrame::NewInfoForm(QWidget *owner, FormMode mode, int row)
{
    // The form reads the vehicle by id, so a vehicle deleted since is shown too.
    return std::make_unique<TVehiclesCatalogEditRecForm>(owner, mode, Query->field(row, QStringLiteral("vehicle_id")).toInt());
}
