/*
 * Helpers behind the main window's workspace commands: a folder picker, a check that a folder
 * exists and can be written to, the recent-workspaces submenu and the about box.
 * fillRecentWorkspaces reads the stored list each time it runs. It leaves the opening itself to
 * the caller's `open`, so the menu only chooses between opening a folder and forgetting it.
 */
#include "workspacemenu.h"

#include "catalog/error.h"
#include "ipcatversion.h"
#include "platform/guard.h"
#include "platform/workspacechoice.h"
#include "recentworkspaces.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>

QString askWorkspaceFolder(QWidget *parent, const QString &start)
{
    QFileDialog dialog(parent, QStringLiteral("Рабочая папка"), start);
    dialog.setObjectName(QStringLiteral("OpenWorkspaceDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // A cancel, or an accept with nothing selected, gives the empty string that callers take as no
    // choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void checkWorkspaceFolder(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    // The checks run in order: a path that is missing or is not a folder is reported before
    // writability is tested.
    if (!QFileInfo(folder).isDir())
        throw IpcatError(QStringLiteral("Папки \"%1\" нет.").arg(shown));
    if (!folderIsWritable(folder))
        throw IpcatError(
            QStringLiteral("В папку \"%1\" нельзя записывать: в ней нельзя работать.").arg(shown));
}

void fillRecentWorkspaces(QMenu *menu, const QString &current, QWidget *parent,
                          const std::function<void(const QString &)> &open)
{
    menu->clear();
    // The current folder is normalised the way stored entries are, absolute and cleaned, so it
    // matches its own entry and is left out of the menu.
    const QString here = QDir::cleanPath(QDir(current).absolutePath());
    for (const QString &folder : recentWorkspaces()) {
        if (folder == here)
            continue;
        const bool there = QFileInfo(folder).isDir();
        // Qt cannot grey an item and still let it be chosen; the text and the
        // icon say that the folder is gone, and choosing it says so again.
        QAction *item = menu->addAction(
            there ? QDir::toNativeSeparators(folder)
                  : QStringLiteral("%1 (папки нет)").arg(QDir::toNativeSeparators(folder)));
        if (!there) {
            QFont font = item->font();
            font.setItalic(true);
            item->setFont(font);
            item->setIcon(menu->style()->standardIcon(QStyle::SP_MessageBoxWarning));
        }
        // The folder is looked at again when the item is chosen, since it may have appeared or
        // vanished after the menu was filled. A gone folder is removed from the settings, but its
        // item stays until the next fill.
        QObject::connect(item, &QAction::triggered, menu, [parent, folder, open] {
            if (QFileInfo(folder).isDir()) {
                open(folder);
                return;
            }
            forgetWorkspace(folder);
            showError(parent, QStringLiteral("Папки \"%1\" больше нет; она убрана из недавних.")
                                  .arg(QDir::toNativeSeparators(folder)));
        });
    }
    // When every entry was skipped or none was stored, a disabled "(пусто)" item keeps the submenu
    // from opening blank.
    if (menu->isEmpty())
        menu->addAction(QStringLiteral("(пусто)"))->setEnabled(false);
}

void showAbout(QWidget *parent, const QString &workspace)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("О программе"),
                    QStringLiteral("ipcat %1\nПодготовка иллюстрированных каталогов деталей и "
                                   "сборочных единиц.\n\nРабочая папка: %2")
                        .arg(QStringLiteral(IPCAT_VERSION), QDir::toNativeSeparators(workspace)),
                    QMessageBox::Ok, parent);
    box.exec();
}
