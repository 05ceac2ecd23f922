// ipcat-catalog: writes the catalogue of a workspace as a PDF or as HTML pages, without a window.

#include "catalog/error.h"
#include "publish/htmlcatalog.h"
#include "publish/pdfcatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace {

const char Usage[] = R"(Использование: ipcat-catalog pdf ПАПКА [ФАЙЛ]
  записать каталог рабочей папки в ФАЙЛ (по умолчанию ПАПКА/Gen/Каталог.pdf)
       ipcat-catalog html ПАПКА [ПАПКА_HTML]
  записать каталог страницами HTML (по умолчанию ПАПКА/Gen/html)
)";

} // namespace

int main(int argc, char *argv[])
{
    // Drawing text and pictures needs a platform plugin, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    const bool html = !args.isEmpty() && args[0] == QLatin1String("html");
    if (args.size() < 2 || args.size() > 3 || (args[0] != QLatin1String("pdf") && !html)) {
        err << QString::fromUtf8(Usage);
        return 2;
    }
    const QString workspace = args[1];
    const QString defaultOutput =
        html ? QStringLiteral("Gen/html") : QStringLiteral("Gen/Каталог.pdf");
    const QString output = args.size() == 3 ? args[2] : QDir(workspace).filePath(defaultOutput);
    try {
        // "Gen" belongs to the workspace: a workspace made by hand may lack it.
        if (args.size() == 2 &&
            QFileInfo(QDir(workspace).filePath(QStringLiteral("Tree.dat"))).isFile())
            QDir(workspace).mkpath(QStringLiteral("Gen"));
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
