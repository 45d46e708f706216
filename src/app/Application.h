#pragma once
// The application object: Russian for the user (Qt's own dialogs and
// buttons, dates and numbers, pictures from one icon theme), Ctrl or Alt
// with a keypad key typing nothing (InstallKeypadCharacterGuard), and no
// exception crosses the event loop. One that reaches it is logged, reported
// as "Приложение будет закрыто!" (with the cause under it when it is a write
// the database refused) and ends the program at once.

#include <QApplication>
#include <QLocale>
#include <QProxyStyle>

class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The program's look: the platform's style, except that a disabled picture
// is faded as well as greyed. The theme's pictures are grey already, so
// greying alone left a disabled tool button looking like an enabled one.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT
public:
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *option) const override;
};

// The locale dates and numbers follow: Russian, whatever the system's
// ("1 234,50", "31.12.2026").
QLocale ProgramLocale();
// Run before the application object exists: where the environment names no
// locale but the bare C/POSIX one, names Russian, so that what Qt formats with
// the system locale (the file dialog's dates, for one) is Russian as well.
void PreferRussianOverBareLocale();
// True when a locale name from the environment gives no user choice.
bool IsBareLocaleName(const QByteArray &name);
// Installs Qt's Russian translations (standard dialogs and buttons) into the
// application; false when they are not installed.
bool InstallQtTranslations(QCoreApplication *app);
// The freedesktop icon theme the program's pictures come from.
inline constexpr char kIconTheme[] = "breeze";

// "Приложение будет закрыто!", with why under it when there is a why (a
// refused write: RefusedWriteText).
QString ClosingText(const QString &why);
// Logs the error text under the main window's name, closes the log (keeping
// it), shows the error box over the main window (ClosingText) and ends the
// process.
[[noreturn]] void HandleFatalException(const QString &text, const QString &why = {});
