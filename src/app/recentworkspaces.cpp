#include "recentworkspaces.h"

#include <QDir>
#include <QSettings>

namespace {

const QString Key = QStringLiteral("workspaces/recent");

QSettings settings()
{
    // An ini file in the user's configuration folder on every platform, so
    // that a test can point it elsewhere through the environment.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ipcat"),
                     QStringLiteral("ipcat"));
}

QString normal(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

QStringList recentWorkspaces()
{
    return settings().value(Key).toStringList().mid(0, RecentWorkspaceCount);
}

void rememberWorkspace(const QString &folder)
{
    const QString entry = normal(folder);
    QStringList list = recentWorkspaces();
    list.removeAll(entry);
    list.prepend(entry);
    settings().setValue(Key, list.mid(0, RecentWorkspaceCount));
}

void forgetWorkspace(const QString &folder)
{
    QStringList list = recentWorkspaces();
    list.removeAll(normal(folder));
    settings().setValue(Key, list);
}
