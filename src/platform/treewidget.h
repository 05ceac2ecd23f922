#pragma once
// Moves catalogue trees between their plain value form and a QTreeWidget.

#include "catalog/tree.h"

#include <QTreeWidgetItem>
#include <vector>

class QTreeWidget;

// The flags of a catalogue node's item: selectable, editable, draggable.
inline constexpr Qt::ItemFlags CatalogNodeFlags = Qt::ItemIsSelectable | Qt::ItemIsEnabled |
                                                  Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                                                  Qt::ItemIsDropEnabled;

// Visits the items below `root` (root itself not included) in pre-order,
// without recursion so a deep tree cannot exhaust the stack:
// visit(item, depth) returns whether to go into the item's children.
template <typename Item, typename Visit> void forEachItemBelow(Item *root, Visit visit)
{
    struct Frame {
        Item *parent;
        int next;
    };
    std::vector<Frame> stack{{root, 0}};
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next == frame.parent->childCount()) {
            stack.pop_back();
            continue;
        }
        Item *item = frame.parent->child(frame.next++);
        if (visit(item, int(stack.size()) - 1) && item->childCount() > 0)
            stack.push_back({item, 0});
    }
}

// Replaces the widget's nodes with the tree; the nodes start collapsed and
// none is selected.
void fillTreeWidget(QTreeWidget *widget, const CatalogTree &tree);
CatalogTree treeFromWidget(const QTreeWidget *widget);
TreeNode nodeFromItem(const QTreeWidgetItem *item);
QTreeWidgetItem *itemFromNode(const TreeNode &node);
// The items of a tree, not yet in any widget.
QList<QTreeWidgetItem *> itemsFromTree(const CatalogTree &tree);

// Sets up a catalogue tree view: one column, no header, in-place editing of
// node texts restricted to the file code page.
void setUpCatalogTreeWidget(QTreeWidget *widget);

// Loads a tree file into the widget; on failure the widget keeps its nodes.
void loadTreeWidget(QTreeWidget *widget, const QString &path);
