#pragma once
// What the fuzz targets share: the input as bytes, a broken promise as a
// crash the fuzzer keeps (and the corpus replay fails on), and trees as
// comparable outlines.

#include "catalog/tree.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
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
