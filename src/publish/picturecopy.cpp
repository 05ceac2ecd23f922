#include "picturecopy.h"

#include "catalog/error.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

fs::path fsPath(const QString &path)
{
    return fs::path(path.toStdU16String());
}

bool unchanged(const fs::path &copy, const fs::path &source, fs::file_time_type sourceTime)
{
    std::error_code error;
    if (!fs::is_regular_file(copy, error) || error)
        return false;
    const auto copySize = fs::file_size(copy, error);
    if (error || copySize != fs::file_size(source, error) || error)
        return false;
    const auto copyTime = fs::last_write_time(copy, error);
    return !error && copyTime == sourceTime;
}

} // namespace

void placePicture(const QString &source, const QString &target, const QString &previous)
{
    const fs::path from = fsPath(source), to = fsPath(target);
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(from, error);
    if (!error && !previous.isEmpty() && unchanged(fsPath(previous), from, time)) {
        fs::create_hard_link(fsPath(previous), to, error);
        if (!error)
            return;
    }
    // The C++ library copies inside the kernel where it can (copy_file_range,
    // sendfile); QFile::copy goes through user space in small blocks and took
    // longer than the whole rest of the catalogue in bench_html.
    error.clear();
    fs::copy_file(from, to, error);
    if (error)
        throw IpcatError(QStringLiteral("Не удалось скопировать файл \"%1\" в \"%2\": %3")
                             .arg(source, target, QString::fromLocal8Bit(error.message())));
    // Without its time the copy is only never taken over next time.
    fs::last_write_time(to, time, error);
}
