#pragma once
// The owner links of the garage shown by the garage form (its first tab):
// who owned the garage from when to when, how it was acquired, and which
// link carries the owner mark and which the responsible mark. Besides the
// common list actions it sets either mark on the focused link, opens the
// link's owner, and refuses to delete the garage's last active link while
// the garage has money on its balance or a debt.

#include "core/db/GarageRecords.h"
#include "journals/GarageDetailList.h"

class TGaragesJournalOwnersFrame : public TGarageDetailListFrame
{
    Q_OBJECT
public:
    TGaragesJournalOwnersFrame(QWidget *garageForm, GarageContext &garage, QWidget *parent);

    QAction *act_RecSetOwner = nullptr, *act_RecSetResponsible = nullptr;

    void UpdateActions() override;

protected:
    QString ListSelect() const override;
    QVector<ListColumn> Columns() const override;
    QVector<OptionalColumn> OptionalColumns() const override;
    std::unique_ptr<QDialog> NewRecordForm(QWidget *owner) override;
    // The link's owner.
    std::unique_ptr<QDialog> NewInfoForm(QWidget *owner, FormMode mode, int row) override;
    // The garage's last active link goes only while its balance and debt are zero.
    QString DeleteRefusal(qint64 id) override;
    QString TableName() const override { return QStringLiteral("tbl_journal_garages_owners"); }
    QList<QAction *> PopupActions() const override;
    QList<QAction *> RecordPopupActions() const override;

private:
    // Gives the focused link the owner or the responsible mark.
    void SetMark(GarageLinkMark mark);
};
