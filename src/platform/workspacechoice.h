#pragma once
// Where the program works: a folder named at start, the executable's own
// folder as stored workspaces expect, or a folder of the user's when the
// program is installed where it cannot write.

#include <QString>
#include <functional>

struct WorkspaceChoice {
    // Empty: the executable's folder, as always.
    QString folder;
    // What the user is told once the main window shows; empty when nothing.
    QString notice;
};

// True when a file can be created in `folder` (the only test that holds for
// every user, root and read-only disks included).
bool folderIsWritable(const QString &folder);

// The per-user folder; `perUserFolder` is made when missing.
WorkspaceChoice
chooseWorkspace(const QString &argument, const QString &executableFolder,
                const QString &perUserFolder,
                const std::function<bool(const QString &)> &writable = folderIsWritable);

// A file the program ships with: beside the executable, else in the installed
// data folder (../share/ipcat from the executable); empty when in neither.
QString programDataFile(const QString &executableFolder, const QString &name);
