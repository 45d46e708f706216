/*
 * Draws the label underlined, with the pointing-hand cursor, in the link colour. A left press
 * turns it the pressed colour and a left release turns it the visited colour; a release inside the
 * label also raises clicked() before opening the address.
 */
#include "core/widgets/KtLink.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

TKtLink::TKtLink(QWidget *parent) : QLabel(parent)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    SetFontColor(FLinkColor);
}

QColor TKtLink::FontColor() const { return palette().color(QPalette::WindowText); }

void TKtLink::SetFontColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TKtLink::Click()
{
    emit clicked();
    if (!FURL.isEmpty())
        QDesktopServices::openUrl(QUrl(FURL));
}

void TKtLink::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        SetFontColor(FALinkColor);
    QLabel::mousePressEvent(event);
}

void TKtLink::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that leaves the label before the release is no click.
    if (event->button() == Qt::LeftButton) {
        // A release outside the label's rectangle opens nothing, but the label still turns the
        // visited colour.
        if (rect().contains(event->position().toPoint()))
            Click();
        SetFontColor(FVLinkColor);
    }
    QLabel::mouseReleaseEvent(event);
}
