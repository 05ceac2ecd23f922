/*
 * Converts a catalogue tree of TreeNodes into tree-widget items and back, and sets up a tree
 * widget for showing and editing one. itemsFromTree() walks the tree in pre-order and keeps the
 * chain of items from the top down to the current depth, so each new item is hung under its
 * parent; nodeFromItem() does the reverse over an item's descendants. Filling or loading replaces
 * everything the widget held.
 */
#include "treewidget.h"

#include "catalog/treefile.h"
#include "textentry.h"

#include <QHeaderView>
#include <QTreeWidget>

QList<QTreeWidgetItem *> itemsFromTree(const CatalogTree &tree)
{
    QList<QTreeWidgetItem *> top;
    std::vector<QTreeWidgetItem *> path;
    forEachPreOrder(tree, [&](const TreeNode &node, int depth) {
        auto *item = new QTreeWidgetItem(QStringList{node.text});
        item->setFlags(CatalogNodeFlags);
        // Cutting the chain to the node's depth leaves its parent at the back.
        path.resize(size_t(depth));
        if (depth == 0)
            top.append(item);
        else
            path.back()->addChild(item);
        path.push_back(item);
    });
    return top;
}

void fillTreeWidget(QTreeWidget *widget, const CatalogTree &tree)
{
    const QList<QTreeWidgetItem *> items = itemsFromTree(tree);
    // The items are built before the old ones are cleared.
    widget->clear();
    widget->addTopLevelItems(items);
}

TreeNode nodeFromItem(const QTreeWidgetItem *item)
{
    TreeNode node{item->text(0), {}};
    std::vector<TreeNode *> path{&node};
    forEachItemBelow(item, [&](const QTreeWidgetItem *child, int depth) {
        // Here depth 0 is a direct child of item, so path[depth] is its parent node.
        path.resize(size_t(depth) + 1);
        // Only the newest child of each level is held, so a sibling added
        // later may move the ones before it.
        TreeNode *parent = path.back();
        if (parent->children.empty())
            parent->children.reserve(size_t(child->parent()->childCount()));
        parent->children.push_back({child->text(0), {}});
        path.push_back(&parent->children.back());
        return true;
    });
    return node;
}

QTreeWidgetItem *itemFromNode(const TreeNode &node)
{
    // A one-node tree gives one top item, with the node's children already attached under it.
    return itemsFromTree(CatalogTree{node}).first();
}

CatalogTree treeFromWidget(const QTreeWidget *widget)
{
    CatalogTree tree;
    const int count = widget->topLevelItemCount();
    tree.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        tree.push_back(nodeFromItem(widget->topLevelItem(i)));
    return tree;
}

void setUpCatalogTreeWidget(QTreeWidget *widget)
{
    widget->setColumnCount(1);
    widget->setHeaderHidden(true);
    widget->setIndentation(19);
    // Long entries scroll sideways instead of being cut short.
    widget->setTextElideMode(Qt::ElideNone);
    widget->header()->setStretchLastSection(false);
    widget->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Editing starts by clicking a selected item or pressing the edit key, not by double-clicking.
    widget->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    widget->setItemDelegate(new Cp1251ItemDelegate(widget));
}

void loadTreeWidget(QTreeWidget *widget, const QString &path)
{
    // If LoadTreeFile throws, the widget keeps its old items, because it is cleared only after the
    // tree has been read.
    fillTreeWidget(widget, LoadTreeFile(path));
}
