// Saves and loads a tree file of a million nodes beside two baselines
// measured in the same run: reading the bytes and splitting them into lines,
// and writing the same bytes.
#include "benchtree.h"
#include "benchutil.h"
#include "catalog/nodetext.h"
#include "catalog/textfile.h"
#include "catalog/treefile.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath("tree.dat");
    const QString copy = dir.filePath("bytes.dat");

    const int runs = 5;
    CatalogTree tree = makeBenchTree(count, 5);
    SaveTreeFile(tree, path);
    const QByteArray bytes = readFileBytes(path);
    const double megabytes = bytes.size() / 1e6;

    const Paired save = timePaired(
        runs,
        [&] {
            QSaveFile file(copy);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            file.commit();
        },
        [&] { SaveTreeFile(tree, path); });
    tree = {};

    std::vector<CatalogTree> loadedTrees;
    const Paired load = timePaired(
        runs,
        [&] {
            QByteArrayList lines;
            forEachLine(readFileBytes(path), [&](const char *begin, qsizetype length) {
                lines.append(QByteArray(begin, length));
            });
        },
        [&] {
            // Freed after the runs: freeing is no part of a load.
            loadedTrees.push_back(LoadTreeFile(path));
        });

    for (const CatalogTree &loaded : loadedTrees)
        if (countNodes(loaded) != count)
            return 1;
    loadedTrees.clear();
    // Measured apart: asking the heap its size takes time of its own.
    const double before = heapInUseMegabytes();
    const CatalogTree loaded = LoadTreeFile(path);
    const double memory = heapInUseMegabytes() - before;

    std::printf("tree file: %d nodes, %.1f MB; min / median / max of %d runs\n", count, megabytes,
                runs);
    printPaired("load", load, "read+split", "<= 2.0");
    printPaired("save", save, "write     ", "<= 1.2");
    std::printf("median: load %.0f MB/s, save %.0f MB/s\n", megabytes / load.subject.median,
                megabytes / save.subject.median);
    std::printf("loaded tree memory: %.0f MB  (target < 250 MB)\n", memory);
    return 0;
}
