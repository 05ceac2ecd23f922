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
    QTemporaryDir dir;
    const CatalogWorkspaceFiles files = benchCatalogWorkspace(argc, argv, dir.path());
    const QString pdf = dir.filePath(QStringLiteral("Gen/Каталог.pdf"));
    const QString html = dir.filePath(QStringLiteral("Gen/html"));

    // Each catalogue is written into an empty place, then again over the
    // first (which then has to go): the second time costs removing a gigabyte.
    const auto twice = [&](const std::function<void()> &write) {
        return std::pair{bestSeconds(1, write), bestSeconds(1, write)};
    };
    const auto [pdfFirst, pdfAgain] = twice([&] {
        if (!writePdfCatalog(dir.path(), pdf).written)
            qFatal("the PDF catalogue was not written");
    });
    const auto [htmlFirst, htmlAgain] = twice([&] {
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
    std::printf("PDF catalogue   %6.2f s, again over it %6.2f s\n", pdfFirst, pdfAgain);
    std::printf("HTML catalogue  %6.2f s, again over it %6.2f s (%lld pages) = %.2fx and %.2fx "
                "the PDF (goal <= 0.5x); %.2fx copying the pictures with QFile::copy\n",
                htmlFirst, htmlAgain, qlonglong(pages), htmlFirst / pdfFirst, htmlAgain / pdfAgain,
                htmlFirst / copySeconds);
    return 0;
}
