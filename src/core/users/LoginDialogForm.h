#pragma once
// The sign-in dialog, at start-up and at a change of user. A successful
// sign-in sets CurrentUserID and AccessLevel and closes with 1; cancelling
// (button, Esc, the close box) gives 2 and changes nothing.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TLoginDialogForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginDialogForm(QWidget *owner);

    QLabel *lb_Login, *lb_Password;
    QLineEdit *ed_Login, *ed_Password;
    QPushButton *btn_OK, *btn_Cancel;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool IsInputFilled() const;
    void ed_LoginChange();
    void btn_OKClick();
};
