#pragma once
// The garages journal: one row per garage with its type, owner, responsible
// person, balance and debt. Add, view and edit open the garage form; a
// garage is deleted only when it has no owners, no vehicles, no balance and
// no debt.

#include "core/widgets/JournalFrame.h"

class TGaragesJournalFrame : public TBaseJournalFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(TGaragesJournalFrame)
public:
    // The main window's LastFrame code of this view.
    static constexpr int LastFrameCode = 11;

    QString GetTitle() const override { return QStringLiteral("Журнал машиномест"); }
    // The garage form for EditMode: a new garage gets its id first.
    void CreateEditRecForm() override;
    void ExecuteSQL() override;

    // The journal's SELECT, with the deleted garages or without.
    static QString JournalSelect(bool showDeleted);

protected:
    QString ListSelect(bool showDeleted) const override { return JournalSelect(showDeleted); }
    // Refused while the garage has owners or vehicles, a balance or a debt.
    QString DeleteRefusal(qint64 id) override;
    QString DeletedTable() const override { return QStringLiteral("tbl_catalog_garages"); }
    QVector<ListColumn> Columns() const override;
    QVector<OptionalColumn> OptionalColumns() const override;
    QString IniSection() const override { return QStringLiteral("Garages_Journal"); }
    QVector<FrameItem> PopupItems() const override;

private:
    TGaragesJournalFrame() : TBaseJournalFrame(QStringLiteral("GaragesJournalFrame")) {}
};
