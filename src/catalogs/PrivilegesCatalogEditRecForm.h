#pragma once
// The edit form of a privilege: its name and comment, and in a grid its
// discount in percent for each charge. The grid lives in memory until the
// save, which writes the privilege and its discount rows together.

#include "catalogs/SimpleCatalog.h"

class IncrementalSearch;
class QTableWidget;
class QTableWidgetItem;

class TPrivilegesCatalogEditRecForm : public TSimpleCatalogEditRecForm
{
    Q_OBJECT
public:
    // recordId: the row shown in view and edit mode.
    TPrivilegesCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId);

    QLabel *lb_Discount, *lb_Percent;
    // Column 0 the charge's name, column 1 the discount (an integer).
    QTableWidget *Grid;

protected:
    // Add: a 0 % row for every income charge that is not deleted. Edit and
    // view: every discount row of the privilege, whatever its charge.
    void LoadDetails() override;
    // The privilege with its discount rows, those of the grid clamped to 0..100.
    void SaveRecord(const NamedRecord &record) override;
    // Keys typed in the grid look a charge up by its name; while the form
    // edits, digits and a minus type the discount instead.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fld_DiscountChange(QTableWidgetItem *item);
    // Shows a warning about the discount in `item` and gives its cell the focus again.
    void WarnAboutDiscount(QTableWidgetItem *item, const QString &warning);
    bool m_loading = false;
    IncrementalSearch *m_search;
};
