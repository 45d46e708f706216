#pragma once
// The about box: the program's name and version, a link to its web page, a
// picture, and a note from its makers that "Понравилась программа?" shows and
// hides.

#include <QDialog>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TKtLink;

class TAboutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *owner = nullptr);

    // The client height with the note hidden and shown.
    static constexpr int ShortHeight = 168;
    static constexpr int LongHeight = 292;

    QGroupBox *gb_About;
    QLabel *lb_Name;
    TKtLink *lnk_Site;
    QLabel *Image;
    TKtLink *lnk_Like;
    QPlainTextEdit *mem_Like;
    QPushButton *btn_Cancel;

    void lnk_LikeClick();
};
