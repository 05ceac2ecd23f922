/*
 * Builds a catalogue workspace on disk. The tree lines are written as Tree.dat and read back with
 * LoadTreeFile, so the parts lists are made from the parsed nodes rather than from the raw lines.
 */
#include "catalogfixture.h"

#include "catalog/nodetext.h"
#include "catalog/specfile.h"
#include "catalog/textfile.h"
#include "catalog/treefile.h"

#include <QDir>

void writeTreeWithPartsLists(const QString &root, const QStringList &treeLines,
                             const QStringList &designations)
{
    QDir dir(root);
    for (const char *folder : {"SP", "DATA", "Gen"})
        dir.mkpath(QString::fromLatin1(folder));
    writeTextLines(dir.filePath(QStringLiteral("Tree.dat")), treeLines);
    const CatalogTree tree = LoadTreeFile(dir.filePath(QStringLiteral("Tree.dat")));
    forEachPreOrder(tree, [&](const TreeNode &node, int) {
        const QString designation = NodeField(node.text, 2);
        // Leaves, lines without a '|' and assemblies whose field 2 is not listed get no parts
        // list. Each child's whole text becomes one line of its parent's list.
        if (node.children.empty() || !node.text.contains(u'|') ||
            !designations.contains(designation))
            return;
        QStringList children;
        for (const TreeNode &child : node.children)
            children.append(child.text);
        WriteSpecFile(children, designation, dir.filePath(QStringLiteral("SP/")));
    });
}
