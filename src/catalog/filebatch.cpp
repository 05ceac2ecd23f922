#include "filebatch.h"

#include "error.h"
#include "textfile.h"

#include <QFile>
#include <filesystem>
#include <system_error>

namespace {

std::function<void(const QString &)> &failureHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

void writePending(const FileReplacement &file)
{
    // The new text goes to disk whole before any file is replaced by it; a
    // folder standing at its path is refused by the writer.
    writeFileAtomically(pendingPath(file.path), file.newBytes);
}

// Renames over the old file in one step where the system allows it, so that
// the file never goes missing in between.
void replaceWithPending(const QString &path)
{
    if (failureHook())
        failureHook()(path);
    std::error_code error;
    std::filesystem::rename(fsPath(pendingPath(path)), fsPath(path), error);
    if (error)
        throw IpcatError(QStringLiteral("Не удаётся заменить файл \"%1\": %2")
                             .arg(path, QString::fromLocal8Bit(error.message().c_str())));
}

} // namespace

QString pendingPath(const QString &path)
{
    return path + QStringLiteral(".ipcat-new");
}

void setReplaceFailureHook(std::function<void(const QString &)> hook)
{
    failureHook() = std::move(hook);
}

void replaceFiles(const QList<FileReplacement> &files)
{
    qsizetype written = 0;
    try {
        for (; written < files.size(); ++written)
            writePending(files[written]);
    } catch (const IpcatError &) {
        for (qsizetype i = 0; i < written; ++i)
            QFile::remove(pendingPath(files[i].path));
        throw;
    }
    qsizetype replaced = 0;
    try {
        for (; replaced < files.size(); ++replaced)
            replaceWithPending(files[replaced].path);
    } catch (const IpcatError &error) {
        for (qsizetype i = replaced; i < files.size(); ++i)
            QFile::remove(pendingPath(files[i].path));
        QStringList unrestored;
        for (qsizetype i = 0; i < replaced; ++i) {
            try {
                writeFileAtomically(files[i].path, files[i].oldBytes);
            } catch (const IpcatError &) {
                unrestored.append(files[i].path);
            }
        }
        if (unrestored.isEmpty())
            throw;
        throw IpcatError(QStringLiteral("%1\nНе удалось вернуть прежний текст файлов, в них "
                                        "остался новый:\n%2")
                             .arg(error.message(), unrestored.join(u'\n')));
    }
}
