#pragma once
// The search dialog of the lists: asks for the text that SearchInGrid looks
// for. Returns 1 with the text in SearchText, or 2.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TSearchDialogForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSearchDialogForm(QWidget *owner = nullptr);

    // Shows the dialog modally over the owner's form; 1 found text accepted, 2 cancelled.
    static int Execute(QWidget *owner);

    QLabel *lb_Search;
    QLineEdit *ed_Search;
    QPushButton *btn_Search;
    QPushButton *btn_Cancel;

public slots:
    void reject() override; // Esc and the close box answer 2

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SearchClick();
    void UpdateButton();
};
