#pragma once
// "Загрузить из Search": the import of the archive's current assembly, with
// a sign of life while a long import runs.

#include "catalog/tree.h"

class QWidget;

struct ArchiveImport {
    // The archive had something to import: the tree it goes into gives up
    // its first top-level node for it.
    bool started = false;
    // The imported assembly as one top-level node.
    CatalogTree tree;
};

// A failing server call is an error that leaves what was read before it in
// `result`; a composition that contains itself is reported once all is read.
void importFromArchive(ArchiveImport &result, QWidget *parent);
