#pragma once
// The program's progress dialog for long work: a line of text and a bar that
// advances, without Cancel. While it is up the rest of the program takes no
// input. The work reports through Callback() and stays free of widgets; each
// report lets the windows repaint now and then, so the program never looks
// hung while it works.

#include "core/base/Progress.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;

class TProgressForm : public QDialog
{
    Q_OBJECT
public:
    // Appears at the first report that comes `showAfterMs` or later after
    // its creation (0: at the first report), so that work done in a moment
    // shows nothing.
    TProgressForm(QWidget *owner, const QString &text, int showAfterMs = 0);

    ProgressCallback Callback();
    void Report(qint64 done, qint64 total);

    QLabel *lb_Text;
    QProgressBar *pb_Progress;

protected:
    // Neither Escape nor the window's close button stops the work.
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowNow();

    const int m_showAfterMs;
    QElapsedTimer m_age;
    QElapsedTimer m_sinceEvents;
};
