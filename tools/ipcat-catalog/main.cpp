// ipcat-catalog: writes the catalogue of a workspace as a PDF or as HTML
// pages, checks it and renumbers its positions, without a window.

#include "catalog/catalogcheck.h"
#include "catalog/error.h"
#include "catalog/renumber.h"
#include "ipcatversion.h"
#include "publish/htmlcatalog.h"
#include "publish/pdfcatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>

namespace {

const char Usage[] = R"(Использование:
  ipcat-catalog pdf ПАПКА [ФАЙЛ]
    записать каталог рабочей папки в ФАЙЛ (по умолчанию ПАПКА/Gen/Каталог.pdf)
  ipcat-catalog check ПАПКА
    проверить каталог: по строке на замечание (вид, сборка, подробности через TAB);
    код 0 - замечаний нет, 1 - есть, 2 - проверка не выполнена
  ipcat-catalog renumber ПАПКА СБОРКА СТАРАЯ НОВАЯ
  ipcat-catalog renumber --swap ПАПКА СБОРКА ПЕРВАЯ ВТОРАЯ
    перенумеровать позицию (или обменять две) в файле SP, в "Tree.dat" и на
    всех изображениях сборки; код 0 - сделано, 1 - отказ, 2 - ошибка
  ipcat-catalog html ПАПКА [ПАПКА_HTML]
    записать каталог страницами HTML (по умолчанию ПАПКА/Gen/html)
)";

// Prints the usage text to the error stream and returns 2, the exit code each command uses when it
// could not run.
int usage(QTextStream &err)
{
    err << QString::fromUtf8(Usage);
    return 2;
}

int check(const QString &workspace, QTextStream &err)
{
    try {
        // Each finding becomes one line on standard output, and the exit code is 0 when there are
        // none and 1 when there are any.
        const QList<CheckFinding> findings = checkCatalog(workspace);
        QTextStream out(stdout);
        for (const CheckFinding &finding : findings)
            out << findingLine(finding) << '\n';
        return findings.isEmpty() ? 0 : 1;
    } catch (const IpcatError &error) {
        err << QStringLiteral("ipcat-catalog: %1").arg(error.message()) << '\n';
        return 2;
    }
}

int renumber(QStringList args, QTextStream &err)
{
    // removeAll drops every "--swap", wherever it stands, so "renumber --swap W A 3 5" and
    // "renumber W --swap A 3 5" both leave the four arguments W, A, 3, 5.
    const bool swap = args.removeAll(QStringLiteral("--swap")) > 0;
    if (args.size() != 4)
        return usage(err);
    const QString &workspace = args[0];
    try {
        // Both calls take the workspace, the assembly and two positions, and return the files they
        // changed.
        const QList<RenumberedFile> changed =
            swap ? swapPositions(workspace, args[1], args[2], args[3])
                 : renumberPosition(workspace, args[1], args[2], args[3]);
        QTextStream out(stdout);
        const QDir root(workspace);
        // Each changed file is printed as its path relative to the workspace, with native
        // separators, then a tab and its changes field.
        for (const RenumberedFile &file : changed)
            out << QDir::toNativeSeparators(root.relativeFilePath(file.path)) << '\t'
                << file.changes << '\n';
        return 0;
    } catch (const RenumberRefused &refusal) {
        err << QStringLiteral("ipcat-catalog: %1").arg(refusal.message()) << '\n';
        return 1;
    } catch (const IpcatError &error) {
        err << QStringLiteral("ipcat-catalog: %1").arg(error.message()) << '\n';
        return 2;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // "--version" is handled before any Qt application object is made, so it needs no Qt setup.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("ipcat-catalog %s\n", IPCAT_VERSION);
        return 0;
    }
    // Only the catalogues need pictures and fonts; the check and the
    // renumbering read and write text and need no platform plugin at all.
    if (argc < 2 || (qstrcmp(argv[1], "pdf") != 0 && qstrcmp(argv[1], "html") != 0)) {
        // This branch also covers a call with no arguments, which ends in the usage text.
        QCoreApplication app(argc, argv);
        QTextStream err(stderr);
        const QStringList args = app.arguments().mid(1);
        if (args.size() == 2 && args[0] == QLatin1String("check"))
            return check(args[1], err);
        if (!args.isEmpty() && args[0] == QLatin1String("renumber"))
            return renumber(args.mid(1), err);
        return usage(err);
    }
    // Drawing text and pictures needs a platform plugin, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable is read when QGuiApplication is constructed, so it has to be set
    // before this line.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    // args[0] is known to be "pdf" or "html" here, so reading it before the size check cannot go
    // out of range.
    const bool html = args[0] == QLatin1String("html");
    // The count includes the command itself: 2 means a workspace only, and 3 means a workspace and
    // an output path.
    if (args.size() < 2 || args.size() > 3)
        return usage(err);
    const QString workspace = args[1];
    const QString defaultOutput =
        html ? QStringLiteral("Gen/html") : QStringLiteral("Gen/Каталог.pdf");
    const QString output = args.size() == 3 ? args[2] : QDir(workspace).filePath(defaultOutput);
    try {
        // "Gen" belongs to the workspace: a workspace made by hand may lack it.
        if (args.size() == 2 &&
            QFileInfo(QDir(workspace).filePath(QStringLiteral("Tree.dat"))).isFile())
            QDir(workspace).mkpath(QStringLiteral("Gen"));
        // Problems the writers report go to the error stream, but the exit code stays 0; only an
        // IpcatError gives 2.
        const QStringList problems = html ? writeHtmlCatalog(workspace, output).problems
                                          : writePdfCatalog(workspace, output).problems;
        for (const QString &problem : problems)
            err << problem << '\n';
        return 0;
    } catch (const IpcatError &error) {
        err << QStringLiteral("ipcat-catalog: %1").arg(error.message()) << '\n';
        return 2;
    }
}
