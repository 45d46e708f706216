#pragma once
// Catalogs that hold a name and a comment only (acquisition methods, garage
// types): the list that refuses to delete a row still in use, and the edit
// form that adds, edits or shows one row.

#include "core/widgets/CatalogFrame.h"

#include <QDialog>

class Database;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TSimpleCatalogFrame : public TBaseCatalogFrame
{
    Q_OBJECT
public:
    void DeleteRecExecute() override;

protected:
    using TBaseCatalogFrame::TBaseCatalogFrame;
    // Counts the rows in use that point to the record (parameter ?1: its id).
    virtual QString InUseCountSql() const = 0;
    virtual QString InUseWarning() const = 0;
};

class TSimpleCatalogEditRecForm : public QDialog
{
    Q_OBJECT
public:
    QGroupBox *GroupBox;
    QLabel *lb_Name, *lb_Comment;
    QLineEdit *ed_Name, *ed_Comment;
    QPushButton *btn_Save, *btn_Cancel;

    // Closing in any way but a save gives 2 (Cancel).
    void reject() override;

protected:
    // mode: 0 view, 1 edit, 2 add; recordId: the row shown in modes 0 and 1.
    TSimpleCatalogEditRecForm(const QString &name, const QString &groupCaption, const QString &table, QWidget *owner,
                              int mode, int recordId);
    void showEvent(QShowEvent *event) override;

    int Mode() const { return m_mode; }
    int RecordId() const { return m_recordId; }
    // A form with rows of its own beside the record: they are loaded once the
    // record id is known (also in add mode) and saved in the transaction that
    // writes the record.
    virtual void LoadDetails() {}
    virtual void SaveDetails(Database &db) { Q_UNUSED(db); }

private:
    void FormShow();
    void UpdateLabels();
    bool CheckFields();
    void btn_SaveClick();

    QString m_table;
    int m_mode;
    int m_recordId;
    bool m_shown = false;
};
