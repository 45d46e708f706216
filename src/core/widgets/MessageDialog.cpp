/*
 * Builds one message or question box and runs it modally. The constructor makes a plain-text
 * label, four stock icons placed at the same spot and hidden, and Yes and No buttons whose clicks
 * end the dialog with the matching QuestionAnswer value. Prepare must run before exec. It shows
 * one icon, sets the title, sizes the box to the text and places the buttons. RunBox ties these
 * steps together and turns the exec result into Yes or No, and InstallMessageDialogs registers
 * RunBox as the program's message and question handler.
 */
#include "core/widgets/MessageDialog.h"

#include "core/base/Dialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
// Every icon label sits at the same top-left spot, so Prepare shows exactly one of them and hides
// the others.
QLabel *MakeImage(QWidget *parent, QStyle::StandardPixmap which)
{
    auto *im = new QLabel(parent);
    im->setGeometry(10, 8, 32, 32);
    im->setPixmap(parent->style()->standardIcon(which).pixmap(32, 32));
    im->hide();
    return im;
}
} // namespace

TMessageDialogForm::TMessageDialogForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("MessageDialogForm"));
    setWindowTitle(QStringLiteral("Внимание!"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(297, 80);
    lb_Message = new QLabel(this);
    lb_Message->setObjectName(QStringLiteral("lb_Message"));
    lb_Message->move(52, 18);
    lb_Message->setTextFormat(Qt::PlainText);
    im_Warning = MakeImage(this, QStyle::SP_MessageBoxWarning);
    im_Error = MakeImage(this, QStyle::SP_MessageBoxCritical);
    im_Info = MakeImage(this, QStyle::SP_MessageBoxInformation);
    im_Question = MakeImage(this, QStyle::SP_MessageBoxQuestion);
    btn_Yes = new QPushButton(QStringLiteral("&Да"), this);
    btn_Yes->setObjectName(QStringLiteral("btn_Yes"));
    btn_Yes->resize(83, 23);
    btn_No = new QPushButton(QStringLiteral("&Нет"), this);
    btn_No->setObjectName(QStringLiteral("btn_No"));
    btn_No->resize(83, 23);
    connect(btn_Yes, &QPushButton::clicked, this, [this] { done(int(QuestionAnswer::Yes)); });
    connect(btn_No, &QPushButton::clicked, this, [this] { done(int(QuestionAnswer::No)); });
}

void TMessageDialogForm::Prepare(MessageKind kind, const QString &text, bool question, QuestionAnswer defaultAnswer)
{
    m_question = question;
    btn_No->setVisible(question);
    lb_Message->setText(text);
    // All four icons are hidden first, so a form prepared a second time shows only the icon of its
    // new kind.
    for (QLabel *im : {im_Info, im_Question, im_Warning, im_Error})
        im->hide();
    switch (kind) {
    case MessageKind::Information:
        im_Info->show();
        setWindowTitle(QStringLiteral("Информация!"));
        break;
    case MessageKind::Question:
        im_Question->show();
        setWindowTitle(QStringLiteral("Внимание!"));
        break;
    case MessageKind::Warning:
        im_Warning->show();
        setWindowTitle(QStringLiteral("Внимание!"));
        break;
    case MessageKind::Error:
        im_Error->show();
        setWindowTitle(QStringLiteral("Ошибка!"));
        break;
    }

    bool oneLine = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    // A line wider than the screen is wrapped between words, so that the box
    // and its button stay on the screen.
    const int widest = MaxBoxWidth();
    // With wrapping off, adjustSize gives the label its natural width, which is that of its
    // longest line.
    lb_Message->setWordWrap(false);
    lb_Message->adjustSize();
    // The 70 covers the label's left offset of 52 plus a right margin. For example, with widest at
    // 1880, a 1900-wide label is rewrapped at 1810 and then counts as several lines.
    if (lb_Message->width() + 70 > widest) {
        lb_Message->setWordWrap(true);
        lb_Message->resize(widest - 70, lb_Message->heightForWidth(widest - 70));
        oneLine = false;
    }
    // One-line boxes keep a fixed height of 105. Otherwise the label moves up to y 8 and the box
    // is its height plus 82, so a 39-high label gives 121.
    int h = 105;
    if (!oneLine) {
        lb_Message->move(52, 8);
        h = lb_Message->height() + 82;
    }
    // Labels up to 233 wide keep the default width of 297. A 300-wide label gives a box of 370.
    const int w = lb_Message->width() > 233 ? lb_Message->width() + 70 : 297;
    setFixedSize(w, h);
    // Centre the text vertically in the space above the buttons.
    if (oneLine)
        lb_Message->move(52, qMax(8, (h - 55 - lb_Message->height()) / 2 + 4));
    // Both buttons sit 55 above the bottom edge. For a question, No is at the right and Yes 89 px
    // left of it. For a message, the Yes button stands alone at the right and is relabelled as a
    // close button.
    if (question) {
        btn_No->move(w - 95, h - 55);
        btn_Yes->move(w - 184, h - 55);
        btn_Yes->setText(QStringLiteral("&Да"));
    } else {
        btn_Yes->move(w - 95, h - 55);
        btn_Yes->setText(QStringLiteral("&Закрыть"));
    }
    // No becomes the default button only for a question whose default answer is No. A message's
    // single button is always the default.
    QPushButton *byDefault = question && defaultAnswer == QuestionAnswer::No ? btn_No : btn_Yes;
    btn_Yes->setDefault(byDefault == btn_Yes);
    btn_No->setDefault(byDefault == btn_No);
    byDefault->setFocus();
}

int TMessageDialogForm::MaxBoxWidth() const
{
    const QWidget *owner = parentWidget();
    // Without an owner the primary screen is used, and with no screen at all the width falls back
    // to 640.
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Room for the window's frame.
    return screen ? screen->availableGeometry().width() - 40 : 640;
}

void TMessageDialogForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape gives No for a question and Yes for a message, the answer of its only button,
        // instead of QDialog's reject.
        done(int(m_question ? QuestionAnswer::No : QuestionAnswer::Yes));
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {
QuestionAnswer RunBox(QObject *owner, MessageKind kind, const QString &text, bool question, QuestionAnswer defaultAnswer)
{
    // The box is parented to the owner's top-level window. An owner that is not a widget leaves it
    // with no parent.
    QWidget *parent = qobject_cast<QWidget *>(owner);
    if (parent)
        parent = parent->window();
    TMessageDialogForm form(parent);
    form.Prepare(kind, text, question, defaultAnswer);
    // Closed any other way (the window's close, a dialog's reject), it is No.
    return form.exec() == int(QuestionAnswer::Yes) ? QuestionAnswer::Yes : QuestionAnswer::No;
}
} // namespace

void InstallMessageDialogs()
{
    // The answer is dropped because a message has only one button.
    SetMessageHandler([](QObject *owner, MessageKind kind, const QString &text) { RunBox(owner, kind, text, false, QuestionAnswer::Yes); });
    SetQuestionHandler([](QObject *owner, MessageKind kind, const QString &text, QuestionAnswer defaultAnswer) {
        return RunBox(owner, kind, text, true, defaultAnswer);
    });
}
