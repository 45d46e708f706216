/*
 * Builds the about dialog: a group box with a 64×64 theme icon beside the program name, the site
 * link and a link-styled toggle, with a read-only note below them that starts hidden. The dialog
 * has a fixed size. lnk_LikeClick flips the note's visibility and switches the fixed height
 * between ShortHeight and LongHeight. The note's row is the only one of the grid that stretches,
 * so it takes the added height. The close button rejects the dialog.
 */
#include "core/widgets/About.h"

#include "core/base/Vars.h"
#include "core/widgets/KtLink.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The dialog's one fixed width, used by both the constructor and lnk_LikeClick, so toggling the
// note changes only the height.
constexpr int kWidth = 297;
} // namespace

TAboutForm::TAboutForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("О программе"));

    gb_About = new QGroupBox(QStringLiteral(" Информация о программе "), this);
    gb_About->setObjectName(QStringLiteral("gb_About"));

    lb_Name = new QLabel(QStringLiteral("Trellun 1.1b"), gb_About);
    lb_Name->setObjectName(QStringLiteral("lb_Name"));
    lb_Name->setAlignment(Qt::AlignCenter);
    QFont bold = lb_Name->font();
    bold.setBold(true);
    lb_Name->setFont(bold);

    lnk_Site = new TKtLink(gb_About);
    lnk_Site->setObjectName(QStringLiteral("lnk_Site"));
    lnk_Site->setText(WebPageURL);
    // The link shows the same address it opens.
    lnk_Site->SetURL(WebPageURL);
    lnk_Site->setAlignment(Qt::AlignCenter);

    Image = new QLabel(gb_About);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setFixedSize(64, 64);
    Image->setPixmap(QIcon::fromTheme(QStringLiteral("accessories-calculator")).pixmap(64, 64));

    // Drawn like a link, but it opens nothing: it shows or hides the note.
    lnk_Like = new TKtLink(gb_About);
    lnk_Like->setObjectName(QStringLiteral("lnk_Like"));
    lnk_Like->setText(QStringLiteral("Понравилась программа?"));
    // Both other colours are set to LinkColor(), so the toggle is drawn in one colour however
    // often it is clicked.
    lnk_Like->SetALinkColor(lnk_Like->LinkColor());
    lnk_Like->SetVLinkColor(lnk_Like->LinkColor());
    lnk_Like->setAlignment(Qt::AlignCenter);
    connect(lnk_Like, &TKtLink::clicked, this, &TAboutForm::lnk_LikeClick);

    mem_Like = new QPlainTextEdit(gb_About);
    mem_Like->setObjectName(QStringLiteral("mem_Like"));
    mem_Like->setReadOnly(true);
    mem_Like->setPlainText(QStringLiteral(
        "Спасибо, что ведёте учёт кооператива в Trellun! Если программа пригодилась, "
        "расскажите о ней соседям по гаражам и председателям других ГСК. Замечания и "
        "пожелания присылайте через сайт программы: по ним выходят новые версии."));
    // Hidden at start, which matches the ShortHeight set at the end of the constructor;
    // lnk_LikeClick relies on the two agreeing.
    mem_Like->hide();

    auto *texts = new QVBoxLayout;
    texts->addWidget(lb_Name);
    texts->addWidget(lnk_Site);
    texts->addSpacing(8);
    texts->addWidget(lnk_Like);
    texts->addStretch();
    auto *group = new QGridLayout(gb_About);
    group->addWidget(Image, 0, 0, Qt::AlignTop);
    group->addLayout(texts, 0, 1);
    // The note spans both columns of row 1, and since only that row stretches it receives the
    // height LongHeight adds.
    group->addWidget(mem_Like, 1, 0, 1, 2);
    group->setRowStretch(1, 1);

    btn_Cancel = new QPushButton(QStringLiteral("&Закрыть"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    // As the dialog's default button it is also pressed by Enter.
    btn_Cancel->setDefault(true);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects too
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_Cancel);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(gb_About, 1);
    layout->addLayout(buttons);

    // A fixed size, not a minimum: the user cannot resize the dialog, and only lnk_LikeClick
    // changes its height afterwards.
    setFixedSize(kWidth, ShortHeight);
}

void TAboutForm::lnk_LikeClick()
{
    // isHidden() reads the widget's own hide flag, so the flip works even while the dialog itself
    // is not on screen, where isVisible() would be false.
    mem_Like->setVisible(mem_Like->isHidden());
    // Reads back the state just set: a first click shows the note and the height goes from 168 to
    // 292, a second click returns it to 168.
    setFixedSize(kWidth, mem_Like->isHidden() ? ShortHeight : LongHeight);
}
