#include "core/widgets/KeypadShortcut.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

namespace {
// Watches the keys of the whole application for the one combination. It
// takes the shortcut-override step (so that no other shortcut, such as one
// of the main keyboard's key that X11 would match, gets the key) and
// triggers the action on the key press itself.
class KeypadShortcutFilter : public QObject
{
public:
    KeypadShortcutFilter(QAction *action, Qt::Key key, QWidget *scope) : QObject(action), m_action(action), m_key(key), m_scope(scope)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != m_key || key->modifiers() != (Qt::ControlModifier | Qt::KeypadModifier))
            return false;
        auto *target = static_cast<QWidget *>(watched);
        if (!m_scope || (target != m_scope && !m_scope->isAncestorOf(target)) || !m_action->isEnabled() || !m_action->isVisible())
            return false;
        event->accept();
        if (type == QEvent::KeyPress)
            m_action->trigger();
        return true;
    }

private:
    QAction *m_action;
    Qt::Key m_key;
    QPointer<QWidget> m_scope;
};

class KeypadCharacterGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // At the widget it is meant for: the window the key reaches first
        // hands it on to that widget, where the keypad shortcuts take it.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        const QString text = key->text();
        if (!(modifiers & Qt::KeypadModifier) || !(modifiers & (Qt::ControlModifier | Qt::AltModifier)) || text.isEmpty()
            || !text.at(0).isPrint())
            return false;
        event->accept();
        return true;
    }
};
} // namespace

void SetKeypadShortcut(QAction *action, Qt::Key key, QWidget *scope)
{
    action->setShortcut(QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | key));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    new KeypadShortcutFilter(action, key, scope);
}

void InstallKeypadCharacterGuard(QCoreApplication *app)
{
    app->installEventFilter(new KeypadCharacterGuard(app));
}
