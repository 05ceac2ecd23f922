/*
 * Holds the run-wide folder paths and edit flag, and keeps the executable path and the chosen
 * workspace folder behind accessors. setWorkspacePaths builds the four subfolder paths from a base
 * path, so it must run before createWorkspaceFolders, which makes exactly those four paths.
 * workspaceAnchor gives setWorkspacePaths a path inside the chosen folder, or the executable's
 * path when no folder was chosen.
 */
#include "workspace.h"

#include "files.h"

QString BaseDir;
QString SpDir;
QString PicDir;
QString DataDir;
QString GenDir;
int EditMode = 0;

namespace {
QString runningExecutable;
QString chosenFolder;
} // namespace

void setWorkspaceFolder(const QString &folder)
{
    chosenFolder = folder;
}

QString workspaceFolder()
{
    return chosenFolder;
}

QString workspaceAnchor()
{
    if (chosenFolder.isEmpty())
        return runningExecutable;
    // A trailing separator of either kind is kept as is, so "C:\w\" gives "C:\w\ipcat" and "/w"
    // gives "/w/ipcat". setWorkspacePaths later cuts at that last separator, which makes the
    // chosen folder the base.
    const bool ends = chosenFolder.endsWith(u'/') || chosenFolder.endsWith(u'\\');
    return chosenFolder + (ends ? QString() : QStringLiteral("/")) + QStringLiteral("ipcat");
}

void setExecutablePath(const QString &path)
{
    runningExecutable = path;
}

QString executablePath()
{
    return runningExecutable;
}

void setWorkspacePaths(const QString &executablePath)
{
    // lastIndexOf returns -1 when there is no separator, so cut is -1, BaseDir is empty and the
    // subfolders get '/'. For "C:\p\a.exe" cut is 4, BaseDir is "C:\p\" and PicDir is "C:\p\Pic\".
    const qsizetype cut =
        std::max(executablePath.lastIndexOf(u'/'), executablePath.lastIndexOf(u'\\'));
    BaseDir = executablePath.left(cut + 1);
    // The subfolders reuse whichever separator the path already uses at its cut.
    const QChar separator = cut >= 0 ? executablePath.at(cut) : QChar(u'/');
    PicDir = BaseDir + QStringLiteral("Pic") + separator;
    DataDir = BaseDir + QStringLiteral("DATA") + separator;
    GenDir = BaseDir + QStringLiteral("Gen") + separator;
    SpDir = BaseDir + QStringLiteral("SP") + separator;
}

QStringList createWorkspaceFolders()
{
    QStringList failed;
    // Every folder is tried even after one fails, so the list names all failures; an empty list
    // means all four were made or already existed.
    for (const QString &folder : {PicDir, DataDir, GenDir, SpDir}) {
        if (!makeFolder(folder))
            failed.append(folder);
    }
    return failed;
}

void resetWorkspaceState()
{
    BaseDir.clear();
    SpDir.clear();
    PicDir.clear();
    DataDir.clear();
    GenDir.clear();
    EditMode = 0;
    runningExecutable.clear();
    chosenFolder.clear();
}
