#pragma once
// Typing as the platform delivers it: every key goes to the widget that has
// the keyboard focus, never to a widget inside another (an editable combo box
// hands its keys to its line edit itself).

#include <QString>
#include <Qt>

class QWidget;

// Gives `widget` the focus as a click or Tab would, then types `text` one key
// at a time into whatever then has the focus (keyClicks cannot type
// Cyrillic). Returns the widget that received the keys.
QWidget *typeInto(QWidget *widget, const QString &text);

// Types into the current focus widget.
QWidget *typeText(const QString &text);

// One key (Return, Escape, Backspace, ...) to the current focus widget.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
