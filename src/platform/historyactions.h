#pragma once
// The "Отменить" and "Повторить" actions of an editing window: named after the
// command they would take back or do again ("Отменить: Удалить"), greyed when
// there is none, with Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z. The window connects
// their triggering itself, since some windows first take in what a user
// changed by hand.

class QAction;
class QUndoStack;
class QWidget;

enum class HistoryStep { Undo, Redo };

// An action of `window` (so its shortcut works anywhere in it) with the
// object name "Undo1" or "Redo1".
QAction *makeHistoryAction(QUndoStack *stack, HistoryStep step, QWidget *window);
