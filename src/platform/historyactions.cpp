/*
 * Builds a window-owned undo or redo action with its shortcuts. A refresh lambda keeps the
 * action's text and enabled state in step with the stack: it runs once at creation and again
 * whenever the stack's index or clean state changes.
 */
#include "historyactions.h"

#include <QAction>
#include <QKeySequence>
#include <QUndoStack>
#include <QWidget>

QAction *makeHistoryAction(QUndoStack *stack, HistoryStep step, QWidget *window)
{
    const bool redo = step == HistoryStep::Redo;
    const QString verb = redo ? QStringLiteral("Повторить") : QStringLiteral("Отменить");
    auto *action = new QAction(verb, window);
    action->setObjectName(redo ? QStringLiteral("Redo1") : QStringLiteral("Undo1"));
    if (redo)
        action->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    else
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Qt's own undo actions leave out the colon of "Отменить: Удалить".
    const auto refresh = [action, stack, redo, verb] {
        action->setEnabled(redo ? stack->canRedo() : stack->canUndo());
        const QString command = redo ? stack->redoText() : stack->undoText();
        // With no command, the text is the plain verb; otherwise it is the verb, a colon and the
        // command's text.
        action->setText(command.isEmpty() ? verb : QStringLiteral("%1: %2").arg(verb, command));
    };
    refresh();
    // With the action as context object, these connections end when the action is destroyed.
    QObject::connect(stack, &QUndoStack::indexChanged, action, refresh);
    QObject::connect(stack, &QUndoStack::cleanChanged, action, refresh);
    window->addAction(action);
    return action;
}
