#pragma once
// The base of the journal views: the garages journal (one row per garage
// with its balance, debt, owner and responsible person) and the payments
// journal (every accrual and balance operation with its payer). A journal's
// own frame adds its SELECT, columns, edit form and delete checks.

#include "core/widgets/ViewFrame.h"

class TBaseJournalFrame : public TBaseViewFrame
{
    Q_OBJECT
public:
    ViewKind GetViewKind() const override { return ViewKind::Journal; }

    void ExecuteSQL() override;
    // A journal with a DeletedTable soft-deletes the row after the question;
    // any other refuses with a warning.
    void DeleteRecExecute() override;
    bool GetAddRecEnabled() const override { return true; }

protected:
    using TBaseViewFrame::TBaseViewFrame;
    // The table whose row a delete soft-deletes; empty: the journal refuses deletes.
    virtual QString DeletedTable() const { return {}; }
    // The journal's list SELECT, the rows whose is_del is set left out
    // unless `showDeleted`; empty: the journal lists nothing.
    virtual QString ListSelect(bool showDeleted) const
    {
        Q_UNUSED(showDeleted);
        return {};
    }
    // The values of the SELECT's named parameters, read as each full read begins.
    virtual SqlParams ListParams() const { return {}; }
    QVector<ListColumn> Columns() const override { return FrameColumns({}); }
    QVector<FrameItem> PopupItems() const override;
};
