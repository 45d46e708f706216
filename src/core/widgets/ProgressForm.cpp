#include "core/widgets/ProgressForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// How often a report lets events run: often enough for the bar to move
// smoothly, seldom enough to cost the work nothing.
constexpr int kEventsEveryMs = 40;
// How long showing waits for the window system to put the dialog on screen.
constexpr int kExposeWaitMs = 1000;
} // namespace

TProgressForm::TProgressForm(QWidget *owner, const QString &text, int showAfterMs) : QDialog(owner), m_showAfterMs(showAfterMs)
{
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("Trellun"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    lb_Text = new QLabel(text, this);
    lb_Text->setObjectName(QStringLiteral("lb_Text"));
    lb_Text->setTextFormat(Qt::PlainText);
    pb_Progress = new QProgressBar(this);
    pb_Progress->setObjectName(QStringLiteral("pb_Progress"));
    pb_Progress->setRange(0, 100);
    pb_Progress->setValue(0);
    layout->addWidget(lb_Text);
    layout->addWidget(pb_Progress);
    setFixedSize(360, sizeHint().height());
    m_age.start();
}

ProgressCallback TProgressForm::Callback()
{
    return [this](qint64 done, qint64 total) { Report(done, total); };
}

void TProgressForm::Report(qint64 done, qint64 total)
{
    const int value = total > 0 ? int(qBound<qint64>(0, done, total) * 100 / total) : 0;
    if (value != pb_Progress->value())
        pb_Progress->setValue(value);
    if (!isVisible()) {
        if (m_age.elapsed() < m_showAfterMs)
            return;
        ShowNow();
    }
    if (m_sinceEvents.elapsed() >= kEventsEveryMs) {
        // The dialog is modal: input meant for other windows is refused.
        QCoreApplication::processEvents();
        m_sinceEvents.restart();
    }
}

void TProgressForm::ShowNow()
{
    show();
    // The work goes on right after this report: the dialog is drawn first.
    const QDeadlineTimer deadline(kExposeWaitMs);
    while (!(windowHandle() && windowHandle()->isExposed()) && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
    repaint();
    m_sinceEvents.start();
}

void TProgressForm::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void TProgressForm::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
