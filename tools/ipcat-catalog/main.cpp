// ipcat-catalog: writes the catalogue of a workspace as a PDF, without a window.

#include "catalog/error.h"
#include "publish/pdfcatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

namespace {

const char Usage[] = R"(Использование: ipcat-catalog pdf ПАПКА [ФАЙЛ]
  записать каталог рабочей папки в ФАЙЛ (по умолчанию ПАПКА/Gen/Каталог.pdf)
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
    if (args.size() < 2 || args.size() > 3 || args[0] != QLatin1String("pdf")) {
        err << QString::fromUtf8(Usage);
        return 2;
    }
    const QString workspace = args[1];
    const QString output =
        args.size() == 3 ? args[2] : QDir(workspace).filePath(QStringLiteral("Gen/Каталог.pdf"));
    try {
        // "Gen" belongs to the workspace: a workspace made by hand may lack it.
        if (args.size() == 2 &&
            QFileInfo(QDir(workspace).filePath(QStringLiteral("Tree.dat"))).isFile())
            QDir(workspace).mkpath(QStringLiteral("Gen"));
        const PdfCatalogResult result = writePdfCatalog(workspace, output);
        for (const QString &problem : result.problems)
            err << problem << '\n';
        return 0;
    } catch (const IpcatError &error) {
        err << QStringLiteral("ipcat-catalog: %1").arg(error.message()) << '\n';
        return 2;
    }
}
