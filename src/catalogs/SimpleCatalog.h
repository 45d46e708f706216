#pragma once
// Catalogs that hold a name and a comment only (acquisition methods, garage
// types): the list that refuses to delete a row still in use, and the edit
// form that adds, edits or shows one row.

#include "core/widgets/CatalogFrame.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TSimpleCatalogFrame : public TBaseCatalogFrame
{
    Q_OBJECT
public:
    void CreateEditRecForm() override;
    void DeleteRecExecute() override;

protected:
    using TBaseCatalogFrame::TBaseCatalogFrame;
    virtual std::unique_ptr<QDialog> NewEditForm(QWidget *owner) = 0;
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

    int RecordID() const { return m_recordId; }

protected:
    TSimpleCatalogEditRecForm(const QString &name, const QString &groupCaption, const QString &table,
                              TBaseCatalogFrame *frame, QWidget *owner);
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void UpdateLabels();
    bool CheckFields();
    void btn_SaveClick();

    QString m_table;
    TBaseCatalogFrame *m_frame;
    int m_recordId = 0;
    bool m_shown = false;
};
