#pragma once
// Replacing several files as one change: every file gets its new text or
// every file keeps its old one.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

struct FileReplacement {
    QString path;
    // What the file holds now, kept to put back should a later file fail.
    QByteArray oldBytes;
    QByteArray newBytes;
};

// Writes each new text beside its file first ("<name>.ipcat-new"); a failure
// there removes what was written and leaves every file as it was. Only then
// is each file replaced by its new text; should one replacement fail, the
// files already replaced get their old text back. The error names the file
// that failed and, if putting an old text back failed too, the files that
// hold the new one.
void replaceFiles(const QList<FileReplacement> &files);

// The name of the new text beside `path`.
QString pendingPath(const QString &path);

// Tests make a replacement fail at a chosen file: the hook runs before each
// file is replaced and throws to fail it. An empty function removes it.
void setReplaceFailureHook(std::function<void(const QString &path)> hook);
