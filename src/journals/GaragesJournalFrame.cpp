#include "journals/GaragesJournalFrame.h"

#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/GridHelpers.h"
#include "core/db/GarageRecords.h"
#include "journals/GarageState.h"
#include "journals/GaragesJournalEditRecForm.h"

QVector<ListColumn> TGaragesJournalFrame::Columns() const
{
    ListColumn name = GridColumn(QStringLiteral("col_Name"), QStringLiteral("name"), QStringLiteral("Машиноместо"), {}, 128, 64,
                                    QStringLiteral("Name"));
    const auto money = [](const QString &column, const QString &field, const QString &caption, const QString &ini) {
        return GridColumn(column, field, caption, {}, 70, 0, ini, ListColumn::Money);
    };
    return FrameColumns({name,
                         GridColumn(QStringLiteral("col_GarageTypeName"), QStringLiteral("garage_type_name"), QStringLiteral("Тип"),
                                       QStringLiteral("Тип машиноместа"), 128, 0, QStringLiteral("Garage_Type_Name")),
                         GridColumn(QStringLiteral("col_GarageOwnerName"), QStringLiteral("garage_owner_name"), QStringLiteral("Владелец"),
                                       {}, 128, 0, QStringLiteral("Garage_Owner_Name")),
                         GridColumn(QStringLiteral("col_GarageResponsibleName"), QStringLiteral("garage_responsible_name"),
                                       QStringLiteral("Ответственный"), {}, 128, 0, QStringLiteral("Garage_Responsible_Name")),
                         money(QStringLiteral("col_Balance"), QStringLiteral("balance"), QStringLiteral("Баланс"), QStringLiteral("Garage_Balance")),
                         money(QStringLiteral("col_Debt"), QStringLiteral("debt"), QStringLiteral("Долг"), QStringLiteral("Garage_Debt"))});
}

QVector<TBaseViewFrame::OptionalColumn> TGaragesJournalFrame::OptionalColumns() const
{
    return {{QStringLiteral("col_GarageTypeName"), QStringLiteral("Garage_Type_Name"), QStringLiteral("Тип"), true},
            {QStringLiteral("col_GarageOwnerName"), QStringLiteral("Garage_Owner_Name"), QStringLiteral("Владелец"), true},
            {QStringLiteral("col_GarageResponsibleName"), QStringLiteral("Garage_Responsible_Name"), QStringLiteral("Ответственный"), true}};
}

QVector<FrameItem> TGaragesJournalFrame::PopupItems() const
{
    return {FrameItem::RecAdd,      FrameItem::RecView,   FrameItem::RecEdit,       FrameItem::RecDelete,
            FrameItem::RecPrint,    FrameItem::Separator, FrameItem::ShowColumns,   FrameItem::Separator,
            FrameItem::RecWrapInCell, FrameItem::RecShowDel};
}

void TGaragesJournalFrame::ExecuteSQL()
{
    // The money display follows the options as they are at each re-query.
    for (const QString &name : {QStringLiteral("col_Balance"), QStringLiteral("col_Debt")})
        if (const int c = MainQuery->columnByName(name); c >= 0)
            SetBCDFieldFormat(MainQuery->column(c));
    TBaseJournalFrame::ExecuteSQL();
}

QString TGaragesJournalFrame::DeleteRefusal(qint64 id) { return GarageDeleteRefusal(DB(), int(id)); }

void TGaragesJournalFrame::CreateEditRecForm()
{
    // A new garage's id is taken before the form exists, so that the links
    // and payments entered in its lists carry it.
    CurrentGarageID = EditMode == 2 ? NextGarageId(DB()) : int(Grid->focusedId());
    {
        TGaragesJournalEditRecForm form(OwnerForm(), EditMode, CurrentGarageID);
        GaragesJournalEditRecForm = &form;
        form.exec();
        GaragesJournalEditRecForm = nullptr;
    }
    TBaseJournalFrame::CreateEditRecForm();
}
