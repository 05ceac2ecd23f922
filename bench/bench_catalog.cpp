// The PDF catalogue of a large product: time beside decoding its pictures
// once, peak memory, and the file's size beside its pictures'. Qt's own way
// (every picture decoded and compressed anew) runs too, for comparison.
//
//   bench_catalog [ASSEMBLIES]     (200 by default: 400 pictures of 3000 x 2000)
#include "benchutil.h"
#include "catalogworkspace.h"
#include "publish/pdfcatalog.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThread>

namespace {

// One catalogue run: its time from a single run, its peak resident memory since the reset, and the
// size of the output file in MB.
struct Run {
    double seconds = 0;
    double peakMb = 0;
    double fileMb = 0;
};

Run catalogue(const QString &workspace, const QString &output, bool asIs)
{
    // The peak is reset so that each run reports its own peak, not one left over from an earlier
    // run.
    resetPeakResident();
    Run run;
    run.seconds = bestSeconds(1, [&] {
        PdfCatalogOptions options;
        options.embedJpegAsIs = asIs;
        // A catalogue that is not written stops the whole bench through qFatal.
        if (!writePdfCatalog(workspace, output, {}, options).written)
            qFatal("the catalogue was not written");
    });
    run.peakMb = peakResidentMegabytes();
    // 1048576 is 1024 × 1024, so the size is in MB.
    run.fileMb = QFileInfo(output).size() / 1048576.0;
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const CatalogWorkspaceFiles files = benchCatalogWorkspace(argc, argv, dir.path());
    const QString output = dir.filePath(QStringLiteral("Gen/Каталог.pdf"));
    const double jpegMb = files.pictureBytes / 1048576.0;
    const double before = residentMegabytes();

    // The order is: JPEGs as they are, then the decoding baseline, then pictures compressed anew.
    // Both catalogue runs write to the same output path, so the second replaces the first.
    const Run asIs = catalogue(dir.path(), output, true);
    const double decode = bestSeconds(1, [&] {
        for (const QString &path : files.pictures)
            if (QImageReader(path).read().isNull())
                qFatal("cannot decode %s", qPrintable(path));
    });
    const Run anew = catalogue(dir.path(), output, false);

    std::printf("machine: %d cores; resident before the catalogue %.0f MB\n",
                QThread::idealThreadCount(), before);
    std::printf("baseline: decoding the %lld pictures once (QImageReader) %.2f s; their JPEG "
                "files %.1f MB\n",
                qlonglong(files.pictures.size()), decode, jpegMb);
    // Each ratio divides by the baseline. For example, 6 s against 4 s of decoding prints 1.50x.
    for (const auto &[name, run] : {std::pair{"JPEG files as they are", asIs},
                                    std::pair{"pictures decoded and compressed anew", anew}})
        std::printf("%-38s %7.2f s = %5.2fx decoding (goal <= 1.5x); peak %4.0f MB (goal < 500); "
                    "file %6.1f MB = %4.2fx the JPEG files (goal <= 1.3x)\n",
                    name, run.seconds, run.seconds / decode, run.peakMb, run.fileMb,
                    run.fileMb / jpegMb);
    return 0;
}
