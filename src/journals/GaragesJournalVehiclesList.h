#pragma once
// The vehicle links of the garage shown by the garage form (its second tab):
// which vehicle stood in the garage from when until the place was vacated.
// Besides the common list actions it opens the focused link's vehicle in
// the vehicles catalog's form.

#include "journals/GarageDetailList.h"

class TGaragesJournalVehiclesFrame : public TGarageDetailListFrame
{
    Q_OBJECT
public:
    TGaragesJournalVehiclesFrame(QWidget *garageForm, GarageContext &garage, QWidget *parent);

protected:
    QString ListSelect() const override;
    QVector<ListColumn> Columns() const override;
    QVector<OptionalColumn> OptionalColumns() const override;
    std::unique_ptr<QDialog> NewRecordForm(QWidget *owner) override;
    // The link's vehicle.
    std::unique_ptr<QDialog> NewInfoForm(QWidget *owner, FormMode mode, int row) override;
    QString TableName() const override { return QStringLiteral("tbl_journal_garages_vehicles"); }
    QList<QAction *> ToolBarActions() const override;
    QList<QAction *> PopupActions() const override;
};
