#pragma once
// Fills a catalogue tree widget from a loaded tree by parts, so that a window
// over a tree of a million nodes shows before a million items exist.
//
// A small tree is filled at once. In a large one, the first top-level nodes
// are made at once and the rest of the top level in idle moments; a node's
// children are made when the node is first expanded (it shows its expand
// sign until then). fillAll() makes everything still waiting, for code that
// walks the whole widget.

#include "catalog/tree.h"

#include <QObject>

class QTreeWidget;
class QTreeWidgetItem;

class LazyTreeFill : public QObject
{
public:
    // Trees up to this many nodes are filled at once.
    static constexpr qsizetype SmallTree = 10000;

    explicit LazyTreeFill(QTreeWidget *widget);

    // Replaces the widget's nodes with the tree; they start collapsed and
    // none is selected.
    void fill(CatalogTree tree);
    // Makes every item still waiting.
    void fillAll();
    // Makes the item's children if they are still waiting.
    void fillChildren(QTreeWidgetItem *item);
    // Whether the item stands for a node with children, made or waiting.
    static bool hasChildNodes(const QTreeWidgetItem *item);

private:
    QTreeWidgetItem *makeItem(const TreeNode &node);
    void fillTopLevel(qsizetype count);
    void scheduleTopLevel();
    // An outside change of the widget's top level: what was still to come
    // of the tree no longer belongs there.
    void stopTopLevel();

    QTreeWidget *m_widget;
    CatalogTree m_tree;
    int m_generation = 0;
    qsizetype m_nextTop = 0;
    bool m_topScheduled = false;
    // Set while this class changes the widget itself.
    bool m_busy = false;
};
