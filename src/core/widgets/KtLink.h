#pragma once
// A label that opens a web address: blue and underlined, red while the left
// button is pressed on it, purple once released (visited); it never turns
// blue again by itself. The mouse pointer over it is the hand.

#include <QColor>
#include <QLabel>

class TKtLink : public QLabel
{
    Q_OBJECT
public:
    explicit TKtLink(QWidget *parent = nullptr);

    // Opened on click; a click with no address opens nothing.
    QString URL() const { return FURL; }
    void SetURL(const QString &url) { FURL = url; }

    QColor LinkColor() const { return FLinkColor; }
    void SetALinkColor(const QColor &color) { FALinkColor = color; }
    void SetVLinkColor(const QColor &color) { FVLinkColor = color; }

    // The colour the text is drawn in now.
    QColor FontColor() const;

signals:
    // A left click released over the label, before the address opens.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Click();
    void SetFontColor(const QColor &color);

    QString FURL;
    QColor FLinkColor{0, 0, 255};
    QColor FALinkColor{255, 0, 0};
    QColor FVLinkColor{128, 0, 128};
};
