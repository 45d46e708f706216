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
class QCoreApplication;
class QWidget;

// Makes Ctrl + the keypad's `key` (Qt::Key_Plus, Qt::Key_Minus ...) trigger
// `action` while the focus is in `scope` or one of its children and the
// action is enabled. The action's shortcut is set to the same keys, so that
// menus and hints show it; the main keyboard's key of the same name does
// nothing.
void SetKeypadShortcut(QAction *action, Qt::Key key, QWidget *scope);

// Makes Ctrl or Alt with a key of the keypad type nothing, in every field of
// the application: Qt's edits (line, money and date edits, editable lists,
// spin boxes, text edits) take the character such a key carries ("+" of
// Ctrl+Num+, "1" of Ctrl+Num1 with NumLock on) as typed. The key press is
// dropped once the keypad shortcuts above have had it, so outside their
// scope Ctrl+Num+ does nothing at all; the keys that carry no character
// (arrows, Home, Delete, Enter) and the shortcuts matched before any key
// press go on as before. Run once, when the application object is made:
// the application asks its filters in the reverse order of their
// installation, and every keypad shortcut's comes later.
void InstallKeypadCharacterGuard(QCoreApplication *app);
