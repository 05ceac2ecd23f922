#pragma once
// What the fuzz targets share: the input as bytes, a broken promise as a
// crash the fuzzer keeps (and the corpus replay fails on), and trees as
// comparable outlines.

#include "catalog/error.h"
#include "catalog/textfile.h"
#include "catalog/tree.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input read as the lines of a text file; none when the reader refuses
// it, which is a clear error and so a fine answer to garbage.
inline std::optional<QStringList> fuzzLines(const uint8_t *data, size_t size)
{
    try {
        return decodeLines(fuzzBytes(data, size));
    } catch (const IpcatError &) {
        return std::nullopt;
    }
}

inline void fuzzRequire(bool holds, const char *promise)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", promise);
        std::abort();
    }
}

// Every node as its depth and text, in pre-order.
inline QList<std::pair<int, QString>> fuzzOutline(const CatalogTree &tree)
{
    QList<std::pair<int, QString>> lines;
    forEachPreOrder(tree, [&](const TreeNode &node, int depth) {
        lines.append({depth, node.text});
    });
    return lines;
}
