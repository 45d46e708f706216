#pragma once
// The program's own message box, shown for real: unlike a recorder, it takes
// the focus from the form while it is open, as in the program, so a test
// sees where the focus goes back when it closes. The headless platform does
// not give the form back its activation when the box closes, as a window
// manager does: that is done here, unless the box is closed through a real
// X server, whose window manager does it.

#include "core/base/Dialogs.h"
#include "core/widgets/MessageDialog.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>

#include <functional>

// While this lives, message boxes (not questions) are the real ones, each
// closed with Enter as a person does; their texts are kept. Made while the
// form whose boxes it answers is the open modal window. Enter is QTest's key
// to the box, or, with `pressEnterOnXServer` (RealXServer::keys), a key
// pressed on the test's X server, which leaves the form's activation to the
// window manager.
struct RealMessageBoxes {
    QStringList texts;
    MessageHandler before;

    explicit RealMessageBoxes(std::function<bool()> pressEnterOnXServer = {})
    {
        before = SetMessageHandler({});
        const QuestionHandler questions = SetQuestionHandler({});
        InstallMessageDialogs();
        SetQuestionHandler(questions);
        const MessageHandler real = SetMessageHandler({});
        SetMessageHandler([this, real, pressEnterOnXServer](QObject *owner, MessageKind kind, const QString &text) {
            texts << text;
            const QPointer<QWidget> form = QApplication::activeModalWidget();
            whenModal(
                [pressEnterOnXServer](QWidget *box) {
                    if (pressEnterOnXServer)
                        QVERIFY(pressEnterOnXServer());
                    else
                        QTest::keyClick(box, Qt::Key_Return);
                    QTRY_VERIFY(!box->isVisible());
                },
                pressEnterOnXServer ? 10000 : 5000, form);
            real(owner, kind, text);
            if (pressEnterOnXServer)
                return;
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

// Types text key by key into whichever control of the form has the focus;
// "\b" is the Backspace key.
inline void typeIntoFocus(QWidget *form, const QString &text)
{
    for (QChar c : text) {
        QWidget *target = form->focusWidget();
        QVERIFY(target);
        if (c == QLatin1Char('\b'))
            QTest::keyClick(target, Qt::Key_Backspace);
        else
            typeText(target, QString(c));
    }
}

// A key to the focused control, or to the form while none has the focus;
// what the key changes is taken before the next one.
inline void keyIntoFocus(QWidget *form, Qt::Key key)
{
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : form, key);
    QCoreApplication::processEvents();
}
