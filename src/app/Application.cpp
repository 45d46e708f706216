#include "app/Application.h"

#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/db/Database.h"
#include "core/db/WriteRefusal.h"
#include "core/widgets/KeypadShortcut.h"
#include "app/MainForm.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QTranslator>
#include <exception>

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    QLocale::setDefault(ProgramLocale());
    InstallQtTranslations(this);
    // No desktop tells Qt which theme to use or, on some platforms, where the
    // themes are installed; name both.
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths()
                               + QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                           QStandardPaths::LocateDirectory));
    QIcon::setThemeName(QString::fromLatin1(kIconTheme));
    setStyle(new ProgramStyle);
    InstallKeypadCharacterGuard(this);
}

QPixmap ProgramStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap &pixmap, const QStyleOption *option) const
{
    const QPixmap generated = QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    if (mode != QIcon::Disabled)
        return generated;
    QPixmap faded(generated.size());
    faded.setDevicePixelRatio(generated.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.35);
    painter.drawPixmap(0, 0, generated);
    return faded;
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &e) {
        HandleFatalException(QString::fromUtf8(e.what()), RefusedWriteText(e, DBFileTarget));
    } catch (const std::exception &e) {
        HandleFatalException(QString::fromUtf8(e.what()));
    } catch (...) {
        HandleFatalException(QStringLiteral("unknown error"));
    }
}

QLocale ProgramLocale()
{
    // The program speaks Russian whatever the system's language: amounts and
    // dates are shown, and typed, in one form, so that what the grid shows
    // reads back as the same value wherever the program runs.
    return QLocale(QLocale::Russian, QLocale::Russia);
}

bool IsBareLocaleName(const QByteArray &name)
{
    return name.isEmpty() || name == "C" || name == "POSIX" || name.startsWith("C.");
}

void PreferRussianOverBareLocale()
{
    // The order in which the system locale is looked up: LC_ALL, then the
    // category, then LANG.
    for (const char *var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QByteArray value = qgetenv(var);
        if (value.isEmpty())
            continue;
        if (!IsBareLocaleName(value))
            return;
        break;
    }
    qputenv("LC_ALL", "ru_RU.UTF-8");
}

bool InstallQtTranslations(QCoreApplication *app)
{
    auto *translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QString ClosingText(const QString &why)
{
    const QString closing = QStringLiteral("Приложение будет закрыто!");
    return why.isEmpty() ? closing : closing + QStringLiteral("\r\n") + why;
}

void HandleFatalException(const QString &text, const QString &why)
{
    // An error while the box is up ends the program without a second box.
    static bool handling = false;
    if (handling)
        EndProgram(1);
    const QScopedValueRollback<bool> guard(handling, true);
    FatalError(QStringLiteral("MainForm: ") + text, ClosingText(why), MainForm);
}
