/*
 * Decides at start which folder the program works in, and finds data files shipped with it.
 * chooseWorkspace tests a named folder in turn for existence, type, read access and write access.
 * A failure falls back to a per-user folder, with a notice that gives the reason. With no folder
 * named, it keeps the executable's folder when that is writable. The write test is a parameter,
 * and folderIsWritable is its default.
 */
#include "workspacechoice.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

bool folderIsWritable(const QString &folder)
{
    // The XXXXXX part makes the name unique. QTemporaryFile removes the probe when it goes out of
    // scope, so a successful test leaves nothing behind.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".ipcat-probe-XXXXXX")));
    return probe.open();
}

namespace {

// The user's own folder, made when missing; the notice says where it is.
WorkspaceChoice perUser(const QString &folder, const QString &why)
{
    WorkspaceChoice choice;
    choice.folder = QDir::cleanPath(folder);
    // Whether the folder existed decides the notice: a folder just created is announced even when
    // no reason was given.
    const bool existed = QFileInfo(folder).isDir();
    if (!existed && !QDir().mkpath(folder)) {
        choice.notice = QStringLiteral("%1Не удалось создать рабочую папку \"%2\".")
                            .arg(why, QDir::toNativeSeparators(choice.folder));
        return choice;
    }
    if (!why.isEmpty() || !existed)
        choice.notice = QStringLiteral("%1Рабочая папка программы: \"%2\".")
                            .arg(why, QDir::toNativeSeparators(choice.folder));
    return choice;
}

} // namespace

WorkspaceChoice chooseWorkspace(const QString &argument, const QString &executableFolder,
                                const QString &perUserFolder,
                                const std::function<bool(const QString &)> &writable)
{
    if (!argument.isEmpty()) {
        const QFileInfo named(argument);
        QString why;
        if (!named.exists())
            why = QStringLiteral("папки нет");
        else if (!named.isDir())
            why = QStringLiteral("это не папка");
        else if (!named.isReadable() || !QDir(argument).isReadable())
            why = QStringLiteral("нет прав на чтение");
        else if (!writable(argument))
            why = QStringLiteral("нет прав на запись");
        // An accepted folder is returned absolute and cleaned, with no notice.
        if (why.isEmpty())
            return {QDir::cleanPath(named.absoluteFilePath()), QString()};
        return perUser(perUserFolder, QStringLiteral("Рабочая папка \"%1\" недоступна: %2.\n")
                                          .arg(QDir::toNativeSeparators(argument), why));
    }
    // An empty choice stands for the executable's own folder.
    if (writable(executableFolder))
        return {};
    return perUser(perUserFolder, QString());
}

QString programDataFile(const QString &executableFolder, const QString &name)
{
    const QDir beside(executableFolder);
    // The two places are checked in order, and the first regular file found wins; a folder of that
    // name does not count.
    for (const QString &path :
         {beside.filePath(name), beside.filePath(QStringLiteral("../share/ipcat/") + name)}) {
        if (QFileInfo(path).isFile())
            return QDir::cleanPath(path);
    }
    return QString();
}
