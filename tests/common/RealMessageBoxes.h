#pragma once
// The program's own message box, shown for real: unlike a recorder, it takes
// the focus from the form while it is open, as in the program, so a test
// sees where the focus goes back when it closes. The headless platform does
// not give the form back its activation when the box closes, as a window
// manager does: that is done here.

#include "core/base/Dialogs.h"
#include "core/widgets/MessageDialog.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>

// While this lives, message boxes (not questions) are the real ones, each
// closed with Enter as a person does; their texts are kept. Made while the
// form whose boxes it answers is the open modal window.
struct RealMessageBoxes {
    QStringList texts;
    MessageHandler before;

    RealMessageBoxes()
    {
        before = SetMessageHandler({});
        const QuestionHandler questions = SetQuestionHandler({});
        InstallMessageDialogs();
        SetQuestionHandler(questions);
        const MessageHandler real = SetMessageHandler({});
        SetMessageHandler([this, real](QObject *owner, MessageKind kind, const QString &text) {
            texts << text;
            const QPointer<QWidget> form = QApplication::activeModalWidget();
            whenModal(
                [](QWidget *box) {
                    QTest::keyClick(box, Qt::Key_Return);
                    QTRY_VERIFY(!box->isVisible());
                },
                5000, form);
            real(owner, kind, text);
            // As a window manager does once the box is gone; the activation
            // arrives later, as from the X server.
            if (form)
                form->activateWindow();
        });
    }
    ~RealMessageBoxes() { SetMessageHandler(before); }
    RealMessageBoxes(const RealMessageBoxes &) = delete;
    RealMessageBoxes &operator=(const RealMessageBoxes &) = delete;
};
