#pragma once
// The base of every catalog view: its SELECT chosen by the catalog's kind,
// add / view / edit through the catalog's edit form, soft delete, and the
// state queries the main window combines with the access level.

#include "core/widgets/ViewFrame.h"

enum class TCurrentCatalog { None, Methods, Privileges, Owners, Garages, GaragesTypes, Vehicles, Orders, Users, GSK };

// The table of each catalog kind ("" for None).
QString CatalogTable(TCurrentCatalog kind);
// The list SELECT of a kind; the soft-delete filter only while deleted rows are hidden.
QString CatalogSelectSql(TCurrentCatalog kind, bool showDeleted);

// Position of the focused row of the last catalog whose status bar was updated.
extern int CatalogFocusedRowIndex;

class TBaseCatalogFrame : public TBaseViewFrame
{
    Q_OBJECT
public:
    ViewKind GetViewKind() const override { return CatalogView; }
    virtual TCurrentCatalog GetCurrentCatalog() const { return TCurrentCatalog::None; }
    TCurrentCatalog CurrentCatalog() const { return GetCurrentCatalog(); }

    void ExecuteSQL() override;
    void AddRecExecute() override;
    void ViewRecExecute() override;
    void EditRecExecute() override;
    void DeleteRecExecute() override;

    bool GetAddRecEnabled() const override { return true; }
    bool GetEditRecEnabled() const override;
    bool GetDeleteRecEnabled() const override;
    void UpdateStatusBar(QStatusBar *statusBar) override;
    void GridDoubleClick() override;

    // The base columns: id, creation date, name, comment, is-deleted; derived
    // frames insert theirs between name and comment.
    static QVector<ListColumn> BaseColumns(const QString &nameCaption = QStringLiteral("Наименование"),
                                           const QVector<ListColumn> &own = {});

protected:
    using TBaseViewFrame::TBaseViewFrame;
    QVector<ListColumn> Columns() const override { return BaseColumns(); }
    // Runs the shared add / view / edit steps around CreateEditRecForm.
    void OpenEditForm(std::uint8_t mode, const QString &logEvent);
    // The soft delete itself, after the catalog's own checks.
    void SoftDelete();
    bool CurrentRowDeleted() const;
    // Removes rows that go with the record, after the yes and before the update.
    virtual void BeforeSoftDelete(qint64 id) { Q_UNUSED(id); }
};
