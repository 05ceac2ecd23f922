#pragma once
// Catalogue workspaces for tests: a tree and the parts lists the builder
// would write for some of its assemblies.

#include <QString>
#include <QStringList>

// Makes "SP", "DATA", "Gen" in `root`, writes `treeLines` as its "Tree.dat"
// and, for each assembly whose designation is listed, its parts list of the
// assembly's children.
void writeTreeWithPartsLists(const QString &root, const QStringList &treeLines,
                             const QStringList &designations);
