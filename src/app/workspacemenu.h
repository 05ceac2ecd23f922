#pragma once
// The main window's workspace items: choosing a folder, the recent list and
// "О программе", apart from the window that holds them.
#include <QString>
#include <functional>

class QMenu;
class QWidget;

// The folder chosen in a directory dialog ("OpenWorkspaceDialog1") starting
// at `start`; empty when the dialog is cancelled.
QString askWorkspaceFolder(QWidget *parent, const QString &start);

// A folder the program can work in, or an error naming it.
void checkWorkspaceFolder(const QString &folder);

// Fills `menu` with the recent workspaces other than `current`; a chosen
// folder that is there goes to `open`, one that has gone is said so and
// forgotten.
void fillRecentWorkspaces(QMenu *menu, const QString &current, QWidget *parent,
                          const std::function<void(const QString &)> &open);

// The version and the workspace in a message box.
void showAbout(QWidget *parent, const QString &workspace);
