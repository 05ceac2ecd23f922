#pragma once
// The program's start and stop, apart from main() so tests can run the whole
// program many times over fresh folders.

#include <QString>

class TForm1;

// Creates the ten windows in their fixed order, TForm1 first, and shows the
// main window. The caller owns the application object and the event loop.
// The program works in `workspace` when one is given, beside the executable
// otherwise; either way it goes first in the recent workspaces.
TForm1 *startProgram(const QString &executablePath, const QString &workspace = QString());

// Starts the program over in `workspace` once the current event is handled:
// every window is made anew, so none keeps a path of the old one. The main
// window keeps its place and size.
void switchWorkspace(const QString &workspace);

// Destroys the windows and puts every shared state back to its start value.
void stopProgram();

// Sets the application-wide font and look of the program's windows.
void setUpApplicationLook();
