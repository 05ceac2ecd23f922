/*
 * Exports the catalogue as one PDF file, "Каталог.pdf" under genDir, through runCatalogExport.
 * writePdfCatalog gets the progress callback, and its written flag and problems become the outcome
 * the closing message reports.
 */
#include "catalogpdf.h"

#include "catalogexport.h"
#include "publish/pdfcatalog.h"

#include <QDir>

void exportCatalogPdf(QWidget *parent, const QString &workspace, const QString &genDir)
{
    const QString output = genDir + QStringLiteral("Каталог.pdf");
    runCatalogExport(
        parent, QStringLiteral("Каталог в PDF"), QStringLiteral("Выгрузка каталога в PDF..."),
        QStringLiteral("Каталог записан в файл \"%1\".").arg(QDir::toNativeSeparators(output)),
        [&](const CatalogExportProgress &progress) {
            const PdfCatalogResult result = writePdfCatalog(workspace, output, progress);
            return CatalogExportOutcome{result.written, result.problems};
        });
}
