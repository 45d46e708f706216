/*
 * A combo box of catalog records, with optional tool buttons that open the selected record's own
 * form nested over the host form. Start takes the host's mode and fills the list from the query.
 * Fill selects the wanted record while m_filling is set, so index changes made during the fill do
 * not reach UpdateButtons. Add and Open run the catalog's form through RunNested; when it saves,
 * they refill, reselect and emit RecordsChanged. Ctrl+Enter and Ctrl+Insert on the combo box reach
 * Open and Add.
 */
#include "catalogs/LookupList.h"

#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/ViewFrame.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QToolButton>

TLookupList::TLookupList(QWidget *host, const LookupCatalog &catalog, const QString &fillSql, Buttons buttons, QWidget *parent)
    : QWidget(parent), m_host(host), m_catalog(catalog), m_fillSql(fillSql), m_buttons(buttons)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    ComboBox = new QComboBox(this);
    ComboBox->setEditable(false);
    ComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ComboBox->installEventFilter(this);
    layout->addWidget(ComboBox);
    setFocusProxy(ComboBox);
    // FillOnly makes no buttons; AddEditView makes all three; any other value makes only the view
    // button.
    if (buttons != Buttons::FillOnly) {
        // The edit and view buttons share one place; only one is shown.
        if (buttons == Buttons::AddEditView)
            sb_Edit = MakeButton(QStringLiteral("sb_Edit"), QStringLiteral("Изменить запись (Ctrl+Enter)"), QStringLiteral("document-edit"));
        sb_View = MakeButton(QStringLiteral("sb_View"), QStringLiteral("Просмотреть запись"), QStringLiteral("document-preview"));
        if (buttons == Buttons::AddEditView)
            sb_Add = MakeButton(QStringLiteral("sb_Add"), QStringLiteral("Создать запись (Ctrl+Ins)"), QStringLiteral("document-new"));
        // The layout order is edit, view, add; a button that was not made is skipped.
        for (QToolButton *b : {sb_Edit, sb_View, sb_Add})
            if (b)
                layout->addWidget(b);
        if (sb_Edit)
            connect(sb_Edit, &QToolButton::clicked, this, &TLookupList::Open);
        connect(sb_View, &QToolButton::clicked, this, &TLookupList::Open);
        if (sb_Add)
            connect(sb_Add, &QToolButton::clicked, this, &TLookupList::Add);
    }
    connect(ComboBox, &QComboBox::currentIndexChanged, this, [this] {
        // While Fill runs, m_filling is true, so the index changes of a refill do not each update
        // the buttons and emit changed; the callers run UpdateButtons once afterwards.
        if (!m_filling)
            UpdateButtons();
    });
}

QToolButton *TLookupList::MakeButton(const QString &name, const QString &hint, const QString &icon)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setIcon(QIcon::fromTheme(icon));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void TLookupList::SetNames(const QString &comboName, const QString &what)
{
    setObjectName(what + QStringLiteral("Lookup"));
    ComboBox->setObjectName(comboName);
    sb_Add->setObjectName(QStringLiteral("sb_Add") + what);
    sb_Edit->setObjectName(QStringLiteral("sb_Edit") + what);
    sb_View->setObjectName(QStringLiteral("sb_View") + what);
}

void TLookupList::SetFillQuery(const QString &fillSql, const SqlParams &params)
{
    m_fillSql = fillSql;
    m_params = params;
}

void TLookupList::Start(FormMode hostMode, WantedRecord wanted)
{
    m_hostMode = hostMode;
    if (sb_Edit) {
        // Only with AddEditView: edit is shown unless the host views, and view is shown only when
        // it does; with view-only buttons sb_View keeps its default visibility.
        sb_Edit->setVisible(hostMode != FormMode::View);
        sb_View->setVisible(hostMode == FormMode::View);
    }
    Fill(wanted);
    UpdateButtons();
    if (sb_Add)
        sb_Add->setEnabled(hostMode != FormMode::View);
}

void TLookupList::Fill(WantedRecord wanted)
{
    QScopedValueRollback<bool> filling(m_filling, true);
    Statement q = DB().prepare(m_fillSql);
    q.bind(m_params);
    FillRecordCombo(ComboBox, q, wanted);
}

void TLookupList::Refill()
{
    const int id = SelectedId();
    // The current selection is kept: with owner 7 selected, the list is read again and 7 chosen;
    // with nothing selected (-1), nothing is wanted.
    Fill(id < 0 ? WantedRecord::None() : WantedRecord::Id(id));
}

int TLookupList::SelectedId() const
{
    return ComboBox->currentIndex() < 0 ? -1 : ComboBox->currentData().toInt();
}

void TLookupList::UpdateButtons()
{
    const bool selected = ComboBox->currentIndex() >= 0;
    if (sb_Edit)
        sb_Edit->setEnabled(selected && sb_Edit->isVisibleTo(this));
    if (sb_View)
        sb_View->setEnabled(selected && sb_View->isVisibleTo(this));
    emit changed();
}

bool TLookupList::RunNested(FormMode mode, int recordId)
{
    // EditMode is program-wide: the nested form runs under its own mode, and the host's mode is
    // put back afterwards whether or not it saved.
    const FormMode savedMode = EditMode;
    // The catalog's list, when the main window shows it, must list the
    // record as saved; otherwise the borrowed frame goes again.
    QPointer<TBaseViewFrame> frame = m_catalog.borrowFrame();
    EditMode = mode;
    bool saved = false;
    {
        std::unique_ptr<QDialog> form = m_catalog.newForm(m_host, mode, recordId);
        saved = form->exec() == QDialog::Accepted;
    }
    EditMode = savedMode;
    // The QPointer becomes null if the borrowed frame is deleted while the nested form runs, so
    // release happens only if the frame still exists.
    if (frame)
        frame->ReleaseBorrowed();
    return saved;
}

void TLookupList::Add()
{
    // Ctrl+Insert reaches here without the button, so the rule is checked again.
    if (m_buttons != Buttons::AddEditView || m_hostMode == FormMode::View)
        return;
    ComboBox->setFocus();
    if (RunNested(FormMode::Add, 0)) {
        // The nested form names the record it saved in CurrentRecordID.
        Fill(WantedRecord::Id(CurrentRecordID));
        UpdateButtons();
        emit RecordsChanged();
    }
}

void TLookupList::Open()
{
    const int id = SelectedId();
    if (m_buttons == Buttons::FillOnly || id < 0)
        return;
    // With AddEditView and a host not in View, the record opens for edit; otherwise, e.g. with
    // view-only buttons, it opens read-only. Only a save leads to the refill.
    const bool edit = m_buttons == Buttons::AddEditView && m_hostMode != FormMode::View;
    if (edit)
        ComboBox->setFocus();
    if (RunNested(edit ? FormMode::Edit : FormMode::View, id)) {
        Fill(WantedRecord::Id(id));
        UpdateButtons();
        emit RecordsChanged();
    }
}

bool TLookupList::eventFilter(QObject *watched, QEvent *event)
{
    // The shortcuts work only with AddEditView and a host not in View; other keys and watched
    // objects go to the base filter.
    if (watched == ComboBox && event->type() == QEvent::KeyPress && m_buttons == Buttons::AddEditView && m_hostMode != FormMode::View) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & Qt::ControlModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                Open();
                // Returning true consumes the key, so the combo box does not act on it as well.
                return true;
            }
            if (key->key() == Qt::Key_Insert) {
                Add();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
