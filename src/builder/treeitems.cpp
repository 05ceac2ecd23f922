/*
 * Helpers the tree commands and the window use on QTreeWidget items: finding and selecting nodes,
 * keeping expansion across takes, reordering children and saving a view. Taking items out of the
 * widget forgets which were open, so expandedNodes notes those item pointers first and expandNodes
 * reopens the same items once they are back in place.
 */
#include "treeitems.h"

#include "catalog/textfile.h"
#include "catalog/treefile.h"
#include "platform/treewidget.h"

#include <QTreeWidget>

QTreeWidgetItem *selectedNode(const QTreeWidget *tree)
{
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void selectNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    tree->setCurrentItem(node);
    tree->scrollToItem(node);
}

QTreeWidgetItem *addNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &text)
{
    QTreeWidgetItem *node = itemFromNode(TreeNode{text, {}});
    if (parent)
        parent->addChild(node);
    else
        tree->addTopLevelItem(node);
    return node;
}

int siblingIndex(const QTreeWidget *tree, const QTreeWidgetItem *node)
{
    const QTreeWidgetItem *parent = node->parent();
    // Top-level items have no parent, so their index comes from the widget; the casts only meet
    // Qt's non-const parameters.
    return parent ? parent->indexOfChild(const_cast<QTreeWidgetItem *>(node))
                  : tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(node));
}

QList<QTreeWidgetItem *> expandedNodes(QTreeWidgetItem *node)
{
    if (!node->isExpanded())
        return {};
    QList<QTreeWidgetItem *> expanded{node};
    // A closed node hides its subtree's state from the user.
    forEachItemBelow(node, [&](QTreeWidgetItem *item, int) {
        if (item->isExpanded())
            expanded.append(item);
        return item->isExpanded();
    });
    return expanded;
}

void expandNodes(const QList<QTreeWidgetItem *> &nodes)
{
    for (QTreeWidgetItem *node : nodes)
        node->setExpanded(true);
}

void reorderChildren(QTreeWidgetItem *parent, const std::vector<int> &order)
{
    QList<QTreeWidgetItem *> expanded;
    for (int i = 0; i < parent->childCount(); ++i)
        expanded += expandedNodes(parent->child(i));
    // order must name each present index once; ReorderChildren passes only an order of the same
    // length as the children.
    const QList<QTreeWidgetItem *> children = parent->takeChildren();
    QList<QTreeWidgetItem *> reordered;
    reordered.reserve(children.size());
    for (int index : order)
        reordered.append(children[index]);
    parent->addChildren(reordered);
    expandNodes(expanded);
}

QStringList childTexts(const QTreeWidgetItem *node)
{
    QStringList texts;
    texts.reserve(node->childCount());
    for (int i = 0; i < node->childCount(); ++i)
        texts.append(node->child(i)->text(0));
    return texts;
}

void saveTreeView(const QTreeWidget *tree, const QString &path)
{
    // commit comes only after the whole pre-order walk, each line written at its item's depth.
    AtomicFileWriter out(path);
    forEachItemBelow(tree->invisibleRootItem(), [&](const QTreeWidgetItem *item, int depth) {
        writeTreeLine(out, path, item->text(0), depth);
        return true;
    });
    out.commit();
}
