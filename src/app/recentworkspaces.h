#pragma once
// The workspaces the user worked in last, newest first, kept in the user's
// settings between runs.

#include <QString>
#include <QStringList>

constexpr int RecentWorkspaceCount = 5;

QStringList recentWorkspaces();
// Puts `folder` first, without repeats, keeping the newest five.
void rememberWorkspace(const QString &folder);
void forgetWorkspace(const QString &folder);
