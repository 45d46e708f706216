/*
 * Builds a fixed-size modal search dialog whose exec result is Accepted (1) when the text passes
 * the refused-word check, or 2 on cancel, Esc or the close box. showEvent fills the edit from the
 * shared SearchText each time the dialog is shown, and SearchClick writes an accepted text back to
 * it, so the last search is offered again. The search button is kept in step with the edit by
 * UpdateButton on every text change, so it is enabled only while the edit holds some text.
 */
#include "core/widgets/SearchDialog.h"

#include "core/base/Dialogs.h"
#include "core/base/Vars.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Words of SQL statements; a search text never needs them.
const char *const RefusedWords[] = {"SELECT", "DELETE", "DROP"};
}

TSearchDialogForm::TSearchDialogForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SearchDialogForm"));
    setWindowTitle(QStringLiteral("Поиск"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(297, 82);
    lb_Search = new QLabel(QStringLiteral("Строка для поиска"), this);
    lb_Search->setObjectName(QStringLiteral("lb_Search"));
    lb_Search->move(10, 6);
    ed_Search = new QLineEdit(this);
    ed_Search->setObjectName(QStringLiteral("ed_Search"));
    ed_Search->setGeometry(10, 22, 277, 21);
    // At most 64 UTF-16 units can be typed or pasted.
    ed_Search->setMaxLength(64);
    btn_Search = new QPushButton(QStringLiteral("&Найти"), this);
    btn_Search->setObjectName(QStringLiteral("btn_Search"));
    btn_Search->setGeometry(123, 51, 80, 23);
    btn_Search->setDefault(true);
    // Starts disabled; showEvent enables it once a remembered text is filled in.
    btn_Search->setEnabled(false);
    btn_Cancel = new QPushButton(QStringLiteral("&Отмена"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    btn_Cancel->setGeometry(207, 51, 80, 23);
    // Not auto-default, so focusing cancel does not make it take Enter from the search button.
    btn_Cancel->setAutoDefault(false);
    connect(ed_Search, &QLineEdit::textChanged, this, &TSearchDialogForm::UpdateButton);
    connect(btn_Search, &QPushButton::clicked, this, &TSearchDialogForm::SearchClick);
    // Cancel answers 2, as Esc and the close box do through reject.
    connect(btn_Cancel, &QPushButton::clicked, this, [this] { done(2); });
}

int TSearchDialogForm::Execute(QWidget *owner)
{
    // The form lives on the stack and is destroyed when exec returns; an accepted text survives in
    // SearchText.
    TSearchDialogForm form(owner);
    return form.exec();
}

void TSearchDialogForm::reject() { done(2); }

void TSearchDialogForm::showEvent(QShowEvent *event)
{
    ed_Search->setText(SearchText);
    ed_Search->selectAll();
    ed_Search->setFocus();
    // setText emits textChanged only when the text differs, so the button state is set here
    // explicitly.
    UpdateButton();
    QDialog::showEvent(event);
}

void TSearchDialogForm::UpdateButton() { btn_Search->setEnabled(!ed_Search->text().isEmpty()); }

void TSearchDialogForm::SearchClick()
{
    // The check is by substring and ignores case: "selection" is refused too, since it contains
    // SELECT.
    const QString upper = ed_Search->text().toUpper();
    for (const char *word : RefusedWords)
        if (upper.contains(QLatin1String(word))) {
            ShowMessageDialog(this, MessageKind::Warning,
                              QStringLiteral("Строка для поиска не может содержать слово \"%1\"!").arg(QLatin1String(word)));
            // The text goes back to the keys, whole, so typing replaces it
            // (a click on «Найти» left the focus on the button).
            ed_Search->setFocus();
            ed_Search->selectAll();
            return;
        }
    // Only a passing text is stored, so a refused one never replaces the previous search.
    SearchText = ed_Search->text();
    done(Accepted);
}
