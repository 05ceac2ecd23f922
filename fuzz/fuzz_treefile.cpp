// Tree files: any bytes are read as a tree or refused with an error; a tree
// that was read has one node per line, and saved it reads back as itself or
// the save refuses it.
#include "catalog/error.h"
#include "catalog/textfile.h"
#include "catalog/treefile.h"
#include "fuzzcheck.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    CatalogTree tree;
    try {
        tree = parseTreeBytes(bytes);
    } catch (const IpcatError &) {
        return 0;
    }
    qsizetype lines = 0;
    forEachLine(bytes, [&](const char *, qsizetype) { ++lines; });
    fuzzRequire(countNodes(tree) == lines, "one node per line");

    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tree.Dat"));
    try {
        SaveTreeFile(tree, path);
    } catch (const IpcatError &) {
        return 0;
    }
    CatalogTree again;
    try {
        again = parseTreeBytes(readFileBytes(path));
    } catch (const IpcatError &) {
        fuzzRequire(false, "a saved tree reads back");
    }
    fuzzRequire(fuzzOutline(again) == fuzzOutline(tree), "a saved tree reads back as itself");
    return 0;
}
