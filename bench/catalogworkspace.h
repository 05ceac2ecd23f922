/*
 * Generates a catalogue workspace on disk: SP, DATA, Gen and Pic folders, a Tree.dat listing
 * sections, assemblies and their parts, a spec file per assembly, JPEG pictures and a .Dat file of
 * marks per picture. benchCatalogWorkspace() reads the assembly count from the command line and
 * calls makeCatalogWorkspace(), which encodes four distinct JPEGs once through benchPictureJpeg()
 * and writes those same bytes for every picture. The returned CatalogWorkspaceFiles lists each
 * picture path and sums their bytes, for benchmarks that copy the pictures.
 */
#pragma once
// A generated workspace of the size a real product's catalogue reaches:
// assemblies under sections, each with a parts list, a general view and a
// second view with call-outs. Shared by the catalogue benchmarks.

#include "catalog/filenames.h"
#include "catalog/specfile.h"
#include "catalog/textfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <vector>

// The defaults give 200 assemblies × 2 = 400 pictures of 3000 × 2000.
struct CatalogWorkspaceSize {
    int assemblies = 200;
    int picturesPerAssembly = 2;
    int width = 3000;
    int height = 2000;
    int marksPerPicture = 30;
    int rowsPerAssembly = 15;
};

// Picture paths in the order they were written, and the sum of their sizes in bytes.
struct CatalogWorkspaceFiles {
    QStringList pictures;
    qint64 pictureBytes = 0;
};

// A picture with the detail of a drawing scan (lines, shading, noise), so that
// its JPEG is as large and as slow to decode as a real one.
inline QByteArray benchPictureJpeg(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random{quint32(seed)};
    for (int y = 0; y < height; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Diagonal bands plus noise: shade runs from 200 to 254, so blue (shade - 10) stays
            // between 190 and 244, and only green is clamped at 255.
            const int shade = 200 + ((x / 7 + y / 5 + seed) % 40) + int(random.bounded(16));
            row[x] =
                qRgb(std::min(shade, 255), std::min(shade + 5, 255), std::min(shade - 10, 255));
        }
    }
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    // Three hundred black lines from one random point to another.
    for (int i = 0; i < 300; ++i)
        painter.drawLine(int(random.bounded(width)), int(random.bounded(height)),
                         int(random.bounded(width)), int(random.bounded(height)));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Writes the workspace into `root` (made if missing). Pictures repeat a few
// distinct images: decoding costs the same, and generating stays quick.
inline CatalogWorkspaceFiles makeCatalogWorkspace(const QString &root,
                                                  const CatalogWorkspaceSize &size = {})
{
    QDir dir(root);
    for (const char *folder : {"SP", "DATA", "Gen", "Pic"})
        dir.mkpath(QString::fromLatin1(folder));
    const QString spDir = dir.filePath(QStringLiteral("SP")) + u'/';
    const QString picDir = dir.filePath(QStringLiteral("Pic")) + u'/';
    const QString dataDir = dir.filePath(QStringLiteral("DATA")) + u'/';
    std::vector<QByteArray> jpegs;
    // Four images, seeds 0 to 3; every picture is one of them.
    for (int i = 0; i < 4; ++i)
        jpegs.push_back(benchPictureJpeg(size.width, size.height, i));
    // Picture p takes views[p % 4], so by default only the first two names are used.
    const QStringList views{QStringLiteral("Общий вид"), QStringLiteral("Вид А"),
                            QStringLiteral("Вид Б"), QStringLiteral("Вид В")};
    QStringList tree{QStringLiteral("Изделие БМ-1")};
    CatalogWorkspaceFiles files;
    QRandomGenerator random(7);
    // A section opens every 20 assemblies: a = 0 opens section 1, a = 20 section 2, and 200
    // assemblies make 10 sections.
    const int perSection = 20;
    for (int a = 0; a < size.assemblies; ++a) {
        if (a % perSection == 0)
            tree.append(QStringLiteral("\tРаздел %1").arg(a / perSection + 1));
        // Zero-padded to three digits: a = 4 gives "БМ-1.005.000".
        const QString designation = QStringLiteral("БМ-1.%1.000").arg(a + 1, 3, 10, QChar(u'0'));
        // Two tabs put the assembly under its section; its position is counted within the section,
        // 1 to 20.
        tree.append(QStringLiteral("\t\t%1|%2|Сборочная единица %1|1|шт|")
                        .arg(QString::number(a % perSection + 1), designation));
        QStringList children;
        // The quantity cycles through 1 to 4 with the row, and each row is also written three tabs
        // deep into the tree.
        for (int r = 0; r < size.rowsPerAssembly; ++r)
            children.append(QStringLiteral("%1|БМ-1.%2.%3|Деталь номер %1 сборки %2|%4|шт|")
                                .arg(QString::number(r + 1),
                                     QStringLiteral("%1").arg(a + 1, 3, 10, QChar(u'0')),
                                     QStringLiteral("%1").arg(r + 1, 3, 10, QChar(u'0')),
                                     QString::number(r % 4 + 1)));
        for (const QString &child : children)
            tree.append(QStringLiteral("\t\t\t") + child);
        WriteSpecFile(children, designation, spDir);
        // The picture folder and names come from the stem of the spec file just written.
        const QString stem = browserStem(QFileInfo(specFilePath(spDir, designation)).fileName());
        const QString folder = pictureFolder(picDir, stem);
        QDir().mkpath(folder);
        for (int p = 0; p < size.picturesPerAssembly; ++p) {
            const QString name = pictureName(stem, views[p % views.size()]);
            // jpegs[(a + p) % 4], so neighbouring assemblies and the two views of one assembly get
            // different images.
            const QByteArray &jpeg = jpegs[size_t(a + p) % jpegs.size()];
            QFile file(folder + name);
            file.open(QIODevice::WriteOnly);
            file.write(jpeg);
            file.close();
            files.pictures.append(folder + name);
            files.pictureBytes += jpeg.size();
            QStringList marks;
            for (int m = 0; m < size.marksPerPicture; ++m) {
                // x lies in 100 … width - 101 and y in 100 … height - 101, so the second corner (x
                // + 80, y - 60) stays inside the picture.
                const int x = int(random.bounded(size.width - 200)) + 100;
                const int y = int(random.bounded(size.height - 200)) + 100;
                marks.append(QStringLiteral("&%1*%2*%3*%4*%5")
                                 .arg(QString::number(x), QString::number(y),
                                      QString::number(x + 80), QString::number(y - 60),
                                      QString::number(m % size.rowsPerAssembly + 1)));
            }
            writeTextLines(dataDir + annotationStem(name) + QStringLiteral(".Dat"), marks);
        }
    }
    // Tree.dat is written last, once every section, assembly and part line is in the list.
    writeTextLines(dir.filePath(QStringLiteral("Tree.dat")), tree);
    return files;
}

// The workspace a catalogue benchmark runs on: its size from the command line
// (the number of assemblies, 200 by default), said before the generation.
inline CatalogWorkspaceFiles benchCatalogWorkspace(int argc, char *argv[], const QString &root)
{
    CatalogWorkspaceSize size;
    // A count below 1, or text that is no number (toInt gives 0), becomes 1.
    if (argc > 1)
        size.assemblies = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    std::printf("generating %d assemblies, %d pictures of %dx%d...\n", size.assemblies,
                size.assemblies * size.picturesPerAssembly, size.width, size.height);
    // Flushed so the message shows before the slow generation starts.
    std::fflush(stdout);
    return makeCatalogWorkspace(root, size);
}
