#pragma once
// A reference field of an edit form: a drop-down list of a catalog's names
// that cannot be typed into, with small buttons beside it that create a
// record of that catalog, edit the selected one or show it, each in the
// catalog's own edit form opened on top of the host form.
//
// The host form, on show: Start(mode, WantedRecord::Id(storedId)) (or
// WantedRecord::None() in add mode). Validation: SelectedId() < 0 is an
// empty field. Save: SelectedId().

#include "core/base/Vars.h"
#include "core/db/Database.h"
#include "core/widgets/RecordCombo.h"

#include <QDialog>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QToolButton;
class TBaseViewFrame;

// The catalog behind a lookup: how to borrow its list frame and how to make
// its edit form for a record.
struct LookupCatalog {
    std::function<TBaseViewFrame *()> borrowFrame;
    // recordId: the record shown in view and edit mode.
    std::function<std::unique_ptr<QDialog>(QWidget *owner, FormMode mode, int recordId)> newForm;

    template <class Frame, class Form> static LookupCatalog of()
    {
        return {[] { return static_cast<TBaseViewFrame *>(Frame::GetInstance()); },
                [](QWidget *owner, FormMode mode, int recordId) -> std::unique_ptr<QDialog> {
                    return std::make_unique<Form>(owner, mode, recordId);
                }};
    }
};

class TLookupList : public QWidget
{
    Q_OBJECT
public:
    enum class Buttons {
        AddEditView, // the full pattern
        ViewOnly,    // a view button only: the record always opens read-only
        FillOnly     // the list alone
    };

    // fillSql: the rows to list, each with the columns id, name and is_del,
    // in the order they are to appear; params are bound by name
    // host: the edit form that owns the nested forms.
    TLookupList(QWidget *host, const LookupCatalog &catalog, const QString &fillSql, Buttons buttons = Buttons::AddEditView,
                QWidget *parent = nullptr);

    QComboBox *ComboBox;
    QToolButton *sb_Edit = nullptr, *sb_View = nullptr, *sb_Add = nullptr;

    // Names the lookup <what>Lookup, its list `comboName` and its buttons
    // sb_Add<what>, sb_Edit<what>, sb_View<what> (a lookup with all three).
    void SetNames(const QString &comboName, const QString &what);

    // Changes the fill query (a fill that depends on the host's mode or record).
    void SetFillQuery(const QString &fillSql, const SqlParams &params = {});

    // The host form's show: buttons by its mode, the
    // first fill and the button states.
    void Start(FormMode hostMode, WantedRecord wanted);

    // Rebuilds the list and selects `wanted`, which is listed even when
    // soft-deleted; other soft-deleted rows are left out. Raises no change.
    void Fill(WantedRecord wanted);
    // Fills again keeping the selected record.
    void Refill();

    // The id of the selected record; -1 when nothing is selected.
    int SelectedId() const;

    // Nested add (add button, Ctrl+Insert) and nested edit or view of the
    // selected record (edit or view button, Ctrl+Enter).
    void Add();
    void Open();
    // Edit and view buttons by the selection; then changed().
    void UpdateButtons();

signals:
    // The selection changed (by the user or by a nested form): the host
    // updates its required-field marks.
    void changed();
    // A nested form saved a record of the catalog: a host with another list
    // of the same catalog refills it.
    void RecordsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *MakeButton(const QString &name, const QString &hint, const QString &icon);
    // Shows the catalog's form for a record in a mode, EditMode set around it;
    // true after a save.
    bool RunNested(FormMode mode, int recordId);

    QWidget *m_host;
    LookupCatalog m_catalog;
    QString m_fillSql;
    SqlParams m_params;
    Buttons m_buttons;
    FormMode m_hostMode = FormMode::View;
    bool m_filling = false;
};
