/*
 * Exports the catalogue as HTML pages into the "html" folder under genDir through
 * runCatalogExport. writeHtmlCatalog gets the dialog's progress callback, and its written flag and
 * problems are passed on unchanged.
 */
#include "cataloghtml.h"

#include "catalogexport.h"
#include "publish/htmlcatalog.h"

#include <QDir>

void exportCatalogHtml(QWidget *parent, const QString &workspace, const QString &genDir)
{
    const QString folder = genDir + QStringLiteral("html");
    runCatalogExport(
        parent, QStringLiteral("Каталог в HTML"), QStringLiteral("Выгрузка каталога в HTML..."),
        QStringLiteral("Каталог записан в папку \"%1\"; начало — файл \"index.html\".")
            .arg(QDir::toNativeSeparators(folder)),
        [&](const CatalogExportProgress &progress) {
            const HtmlCatalogResult result = writeHtmlCatalog(workspace, folder, progress);
            return CatalogExportOutcome{result.written, result.problems};
        });
}
