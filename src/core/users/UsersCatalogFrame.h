#pragma once
// The catalog of the program's users, open to full access only. It refuses
// to delete the user of the automatic logon and the only full-access user
// while other users exist, and keeps UsersCount current.

#include "core/widgets/CatalogFrame.h"

class ViewHost;

class TUsersCatalogFrame : public TBaseCatalogFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(TUsersCatalogFrame)
public:
    // The main window's LastFrame code of this view.
    static constexpr int LastFrameCode = 8;

    QString GetTitle() const override { return QStringLiteral("Справочник пользователей"); }
    void AddRecExecute() override;
    void DeleteRecExecute() override;

protected:
    QVector<ListColumn> Columns() const override;
    QString IniSection() const override { return QStringLiteral("Users_Catalog"); }
    QString TableName() const override { return QStringLiteral("tbl_catalog_users"); }
    QString ListSelect() const override;
    QString ActiveRowsFilter() const override { return QStringLiteral("WHERE (NOT cu.is_del)"); }
    std::unique_ptr<QDialog> NewEditForm(QWidget *owner, FormMode mode, int recordId) override;

private:
    TUsersCatalogFrame();
};

// Ties the main window's users command to the users catalog.
void RegisterUsersViews(ViewHost *host);
