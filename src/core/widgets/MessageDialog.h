#pragma once
// The one message and question box of the program.

#include "core/base/Dialogs.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TMessageDialogForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMessageDialogForm(QWidget *owner = nullptr);

    // Arranges the box for a text and a kind; question adds the "No" button.
    // Enter presses the button of defaultAnswer, which has the focus (a
    // message's one button is the "Yes" button).
    void Prepare(MessageKind kind, const QString &text, bool question, QuestionAnswer defaultAnswer);

    QLabel *lb_Message;
    QLabel *im_Warning;
    QLabel *im_Error;
    QLabel *im_Info;
    QLabel *im_Question;
    QPushButton *btn_Yes;
    QPushButton *btn_No;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The widest the box may be: its screen's width less the window's frame.
    int MaxBoxWidth() const;

    bool m_question = false;
};

// Makes ShowMessageDialog and ShowQuestionDialog use TMessageDialogForm.
void InstallMessageDialogs();
