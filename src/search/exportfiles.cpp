/*
 * Gathers an assembly's specification file, pictures and annotation files, then enters them into
 * the archive through an exchange folder. collectExportFiles builds the three lists, and
 * requireEveryGroup rejects an export missing any of them. exportToArchive connects, selects the
 * archive object found by the stem, and copies each file into the exchange folder before calling
 * AddFile, all between BeginAddFiles and EndAddFiles. copyToExchange and sameBytes decide whether
 * a file may be entered, and refusals are collected in the report instead of stopping the run.
 */
#include "exportfiles.h"

#include "S4_TLB.h"
#include "catalog/error.h"
#include "catalog/filenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// Plain concatenation, so folder must already end with a separator.
QStringList prefixed(const QString &folder, const QStringList &names)
{
    QStringList paths;
    for (const QString &name : names)
        paths.append(folder + name);
    return paths;
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    // A file that cannot be opened counts as different, as does a size mismatch, which is checked
    // before any bytes are read.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd()) {
        // Compares in 64 KiB chunks; the sizes are equal, so both files reach their end together.
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    }
    return true;
}

// Puts a copy of `source` in the exchange folder; the reason it could not,
// or an empty text.
QString copyToExchange(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        return QStringLiteral("файл не найден");
    // An existing target with identical bytes counts as success without copying, so running the
    // same export again refuses nothing.
    if (QFileInfo::exists(target)) {
        return sameBytes(source, target)
                   ? QString()
                   : QStringLiteral("в папке обмена уже есть другой файл с таким именем");
    }
    // Reached only when the target does not exist; a failing QFile::copy is reported rather than
    // thrown.
    return QFile::copy(source, target) ? QString()
                                       : QStringLiteral("не удалось скопировать в папку обмена");
}

} // namespace

ExportLists collectExportFiles(const QString &specName, const QString &spDir, const QString &picDir,
                               const QString &dataDir)
{
    ExportLists lists;
    // The specification lookup uses the full file name as its prefix, then keeps only an exact
    // case-insensitive match, so at most one file is listed.
    const QStringList spec = filesWithPrefix(spDir, specName, QString());
    for (const QString &name : spec) {
        if (name.compare(specName, Qt::CaseInsensitive) == 0) {
            lists.specFiles.append(spDir + name);
            break;
        }
    }
    lists.stem = browserStem(specName);
    const QString prefix = lists.stem + QLatin1Char('_');
    // Pictures are searched only for a stem that can name a folder; otherwise the list stays empty
    // and requireEveryGroup will report it.
    if (isFolderStem(lists.stem)) {
        const QString folder = pictureFolder(picDir, lists.stem);
        lists.pictures = prefixed(folder, filesWithPrefix(folder, prefix, QStringLiteral(".Jpg")));
    }
    lists.annotations = prefixed(dataDir, filesWithPrefix(dataDir, prefix, QStringLiteral(".Dat")));
    return lists;
}

void requireEveryGroup(const ExportLists &lists)
{
    QStringList missing;
    if (lists.specFiles.isEmpty())
        missing.append(QStringLiteral("файл спецификации"));
    if (lists.pictures.isEmpty())
        missing.append(QStringLiteral("изображения"));
    if (lists.annotations.isEmpty())
        missing.append(QStringLiteral("файлы позиций"));
    // All missing groups are named in one error, joined by commas, and nothing is entered.
    if (!missing.isEmpty())
        throw IpcatError(QStringLiteral("Ничего не занесено: не найдены %1 сборки \"%2\".")
                             .arg(missing.join(QStringLiteral(", ")), lists.stem));
}

QString exchangeFolder(const QString &baseDir)
{
#ifdef _WIN32
    Q_UNUSED(baseDir);
    // On Windows the folder is fixed and baseDir is ignored; elsewhere baseDir must end with a
    // separator.
    return QStringLiteral("C:\\SearchWork\\");
#else
    return baseDir + QStringLiteral("SearchWork/");
#endif
}

ExportReport exportToArchive(SearchServer &server, const ExportLists &lists,
                             const QString &exchange,
                             const std::function<void(int done, int total)> &step)
{
    ExportReport report;
    // Counts refused files too, e.g. 1 specification, 2 pictures and 3 annotation files give total
    // 6. step then sees 0 to 5 before each file and 6 at the end.
    const int total =
        int(lists.specFiles.size() + lists.pictures.size() + lists.annotations.size());
    int done = 0;
    server.Connect();
    // Selects the object before BeginAddFiles, because the archive holds the selected object while
    // files are added.
    server.SelectObject(server.FindObject(lists.stem));
    server.BeginAddFiles();
    // The specification file enters under its copy's path, pictures and
    // annotation files under their own.
    const auto enter = [&](const QStringList &paths, bool underCopy) {
        for (const QString &source : paths) {
            if (step)
                step(done, total);
            ++done;
            const QString target = exchange + fileNamePart(source);
            const QString why = copyToExchange(source, target);
            // A refused file still advances done, so progress reaches total even when some files
            // are skipped.
            if (!why.isEmpty()) {
                report.refused.append(QDir::toNativeSeparators(source) + QStringLiteral(": ") +
                                      why);
                continue;
            }
            // A server error thrown here ends the export with EndAddFiles never called, and the
            // report is not returned.
            server.AddFile(underCopy ? target : source);
            report.entered.append(QDir::toNativeSeparators(source));
        }
    };
    enter(lists.specFiles, true);
    enter(lists.pictures, false);
    enter(lists.annotations, false);
    server.EndAddFiles();
    if (step)
        step(total, total);
    return report;
}
