/*
 * Lists the users not marked deleted, with a column naming each access level, and opens
 * TUsersCatalogEditRecForm to add, view or edit one. Deletion is refused without full access, for
 * the user of the automatic logon, and for the last user with full access as IsLastFullAccessUser
 * reports it. After every addition and deletion the UsersCount global is recounted from the
 * database.
 */
#include "core/users/UsersCatalogFrame.h"

#include "core/base/Dialogs.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/db/Users.h"
#include "core/users/UsersCatalogEditRecForm.h"
#include "core/widgets/ViewHost.h"

TUsersCatalogFrame::TUsersCatalogFrame() : TBaseCatalogFrame(QStringLiteral("UsersCatalogFrame")) {}

QVector<ListColumn> TUsersCatalogFrame::Columns() const
{
    ListColumn access;
    access.name = QStringLiteral("col_AccessName");
    access.field = QStringLiteral("access_name");
    access.caption = QStringLiteral("Доступ");
    access.minWidth = 64;
    access.width = 96;
    access.iniName = QStringLiteral("Access_Name");
    // The name column gets the caption "Логин"; the access column follows the base columns.
    return BaseColumns(QStringLiteral("Логин"), {access});
}

// The stored password is not part of the list.
QString TUsersCatalogFrame::ListSelect() const
{
    // Codes 0, 1 and 2 get their names; any other access_id gives NULL in the access column.
    return QStringLiteral("SELECT cu.id, cu.dc, cu.name, cu.access_id,\n"
                          "  CASE cu.access_id WHEN 0 THEN 'Гостевой' WHEN 1 THEN 'Ограниченный' WHEN 2 THEN 'Полный' END AS access_name,\n"
                          "  cu.comment, cu.is_del\n"
                          "FROM tbl_catalog_users cu");
}

std::unique_ptr<QDialog> TUsersCatalogFrame::NewEditForm(QWidget *owner, FormMode mode, int recordId)
{
    return std::make_unique<TUsersCatalogEditRecForm>(owner, mode, recordId);
}

void TUsersCatalogFrame::AddRecExecute()
{
    TBaseCatalogFrame::AddRecExecute();
    // Recounted once the base handler returns, whether or not a user was saved.
    UsersCount = CountActiveUsers(DB());
}

void TUsersCatalogFrame::DeleteRecExecute()
{
    // Without full access, or while deletion is disabled, the command does nothing and shows
    // nothing.
    if (AccessLevel < Access::Full || !GetDeleteRecEnabled())
        return;
    const int id = int(Grid->focusedId());
    // With LogonUserID at 0 (no automatic logon) this rule blocks no row.
    if (LogonUserID > 0 && id == LogonUserID) {
        ShowMessageDialog(OwnerForm(), MessageKind::Warning, QStringLiteral("Пользователь используется для запуска программы, удаление невозможно!"));
        return;
    }
    // Runs after the logon check, so a user who is both gets the logon message.
    if (IsLastFullAccessUser(DB(), id)) {
        ShowMessageDialog(OwnerForm(), MessageKind::Warning,
                          QStringLiteral("Это единственный пользователь с полным доступом: пока есть другие пользователи, "
                                         "удаление невозможно!"));
        return;
    }
    SoftDelete();
    // Recounted after the soft delete, so UsersCount leaves out the deleted user.
    UsersCount = CountActiveUsers(DB());
}

void RegisterUsersViews(ViewHost *host)
{
    // Last in the catalogs menu; full access only, also to come back at start.
    host->declareView(FrameView<TUsersCatalogFrame>(QStringLiteral("act_CatalogUsers"), ViewMenu::Catalogs, 8, Access::Full, Access::Full));
}
