/*
 * Sends key press and release events, one pair per character, straight to the focused widget. A
 * test that types with nothing focused stops at once with qFatal instead of losing its keys.
 */
#include "keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace {

QWidget *focusTarget()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        qFatal("typing with no widget focused");
    return focus;
}

} // namespace

QWidget *typeText(const QString &text)
{
    QWidget *focus = focusTarget();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &release);
    }
    return focus;
}

QWidget *typeInto(QWidget *widget, const QString &text)
{
    widget->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    // Lets the activation and focus change be processed first, so typeText finds the new focus.
    QApplication::processEvents();
    return typeText(text);
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(focusTarget(), key, modifiers);
}
