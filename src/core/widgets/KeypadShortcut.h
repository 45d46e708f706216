#pragma once
// Ctrl with a key of the numeric keypad as an action's shortcut.
//
// On X11 Qt matches shortcuts without the keypad flag, so a shortcut that
// names the keypad never fires there, while one without it would fire from
// the main keyboard as well. The key is therefore taken before the shortcut
// map sees it: the keypad flag the key event carries (set from the key's
// keypad symbol, whatever the NumLock state) tells the keypad's key from the
// main keyboard's.

#include <Qt>

class QAction;
class QWidget;

// Makes Ctrl + the keypad's `key` (Qt::Key_Plus, Qt::Key_Minus ...) trigger
// `action` while the focus is in `scope` or one of its children and the
// action is enabled. The action's shortcut is set to the same keys, so that
// menus and hints show it; the main keyboard's key of the same name does
// nothing.
void SetKeypadShortcut(QAction *action, Qt::Key key, QWidget *scope);
