// The HTML catalogue of a large product beside its PDF catalogue, measured in
// the same run over the same workspace, and beside copying its pictures,
// which the HTML catalogue cannot avoid.
//
//   bench_html [ASSEMBLIES]     (200 by default: 400 pictures of 3000 x 2000)
#include "benchutil.h"
#include "catalogworkspace.h"
#include "publish/htmlcatalog.h"
#include "publish/pdfcatalog.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CatalogWorkspaceSize size;
    if (argc > 1)
        size.assemblies = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    QTemporaryDir dir;
    std::printf("generating %d assemblies, %d pictures of %dx%d...\n", size.assemblies,
                size.assemblies * size.picturesPerAssembly, size.width, size.height);
    std::fflush(stdout);
    const CatalogWorkspaceFiles files = makeCatalogWorkspace(dir.path(), size);
    const QString pdf = dir.filePath(QStringLiteral("Gen/Каталог.pdf"));
    const QString html = dir.filePath(QStringLiteral("Gen/html"));

    // Each catalogue is written twice and the better time kept, so that
    // neither gains from the other having warmed the file cache.
    const double pdfSeconds = bestSeconds(2, [&] {
        if (!writePdfCatalog(dir.path(), pdf).written)
            qFatal("the PDF catalogue was not written");
    });
    const double htmlSeconds = bestSeconds(2, [&] {
        if (!writeHtmlCatalog(dir.path(), html).written)
            qFatal("the HTML catalogue was not written");
    });
    const QString copies = dir.filePath(QStringLiteral("copies"));
    const double copySeconds = bestSeconds(2, [&] {
        QDir(copies).removeRecursively();
        QDir().mkpath(copies);
        for (int i = 0; i < files.pictures.size(); ++i)
            if (!QFile::copy(files.pictures[i], copies + QStringLiteral("/%1.jpg").arg(i)))
                qFatal("cannot copy %s", qPrintable(files.pictures[i]));
    });
    const qsizetype pages = QDir(html).entryList({QStringLiteral("*.html")}).size();

    std::printf("pictures: %lld JPEG files, %.1f MB; copying them takes %.2f s\n",
                qlonglong(files.pictures.size()), files.pictureBytes / 1048576.0, copySeconds);
    std::printf("PDF catalogue  %7.2f s\n", pdfSeconds);
    std::printf("HTML catalogue %7.2f s (%lld pages) = %.2fx the PDF (goal <= 0.5x), %.2fx copying "
                "the pictures\n",
                htmlSeconds, qlonglong(pages), htmlSeconds / pdfSeconds, htmlSeconds / copySeconds);
    return 0;
}
