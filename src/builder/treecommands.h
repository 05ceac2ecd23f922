#pragma once
// The undoable changes of a builder tree. Each records only what it changes
// and finds its nodes by their place in the widget, so it works on whatever
// the widget shows, however its items were made.

#include <QList>
#include <QUndoCommand>
#include <functional>
#include <optional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// A node's place: its index among its siblings at each level from the top.
// Empty for the widget's invisible root.
using NodePath = QList<int>;

NodePath pathOf(const QTreeWidget *tree, const QTreeWidgetItem *item);
// Null when the widget has no node there.
QTreeWidgetItem *itemAt(const QTreeWidget *tree, const NodePath &path);

// Undo and redo also put back which node was selected before and after.
class TreeCommand : public QUndoCommand
{
public:
    void redo() final;
    void undo() final;

protected:
    TreeCommand(QTreeWidget *tree, const QString &text);
    virtual void apply() = 0;
    virtual void revert() = 0;
    QTreeWidget *tree() const { return m_tree; }

private:
    QTreeWidget *m_tree;
    std::optional<NodePath> m_selectedBefore;
    std::optional<NodePath> m_selectedAfter;
    bool m_applied = false;
};

// Puts new nodes at `index` among the children of `parent` (top level when
// null); with `select` the first of them becomes the selected node.
class InsertNodes : public TreeCommand
{
public:
    InsertNodes(QTreeWidget *tree, QTreeWidgetItem *parent, int index,
                QList<QTreeWidgetItem *> nodes, const QString &text, bool select = false);
    ~InsertNodes() override;

private:
    void apply() override;
    void revert() override;
    NodePath m_parent;
    int m_index;
    QList<QTreeWidgetItem *> m_nodes;
    bool m_select;
    bool m_owned = true;
};

// Takes `count` nodes from `index` among the children of `parent` (top level
// when null) and keeps them, subtrees and all, for the undo.
class RemoveNodes : public TreeCommand
{
public:
    RemoveNodes(QTreeWidget *tree, QTreeWidgetItem *parent, int index, int count,
                const QString &text);
    ~RemoveNodes() override;

private:
    void apply() override;
    void revert() override;
    NodePath m_parent;
    int m_index;
    int m_count;
    QList<QTreeWidgetItem *> m_removed;
};

// Moves a node with its subtree to be a child of `newParent` (top level when
// null) placed before `before`, or last when `before` is null.
class MoveNode : public TreeCommand
{
public:
    MoveNode(QTreeWidget *tree, QTreeWidgetItem *node, QTreeWidgetItem *newParent,
             QTreeWidgetItem *before, const QString &text);

private:
    void apply() override;
    void revert() override;
    // The node moved, null when there was none at the old place.
    static QTreeWidgetItem *place(QTreeWidget *tree, const NodePath &fromParent, int fromIndex,
                                  const std::function<QTreeWidgetItem *()> &toParent, int toIndex,
                                  QTreeWidgetItem *before);
    NodePath m_fromParent;
    int m_fromIndex;
    NodePath m_toParent;
    int m_toIndex = -1;
    // Only until the first move finds their places.
    QTreeWidgetItem *m_newParent;
    QTreeWidgetItem *m_before;
};

// New texts for some nodes; nodes are named by their number in pre-order,
// so a change of every text keeps no more than the texts.
class SetTexts : public TreeCommand
{
public:
    struct Change {
        int order;
        QString before;
        QString after;
    };
    // `changes` in ascending pre-order.
    SetTexts(QTreeWidget *tree, std::vector<Change> changes, const QString &text);

private:
    void apply() override;
    void revert() override;
    void put(bool after);
    std::vector<Change> m_changes;
};

// Puts the children of `parent` in the order given as indexes of their
// present places.
class ReorderChildren : public TreeCommand
{
public:
    ReorderChildren(QTreeWidget *tree, QTreeWidgetItem *parent, std::vector<int> order,
                    const QString &text);

private:
    void apply() override;
    void revert() override;
    NodePath m_parent;
    std::vector<int> m_order;
};

// Replaces every node of the widget; the old nodes wait for the undo.
class ReplaceTree : public TreeCommand
{
public:
    ReplaceTree(QTreeWidget *tree, QList<QTreeWidgetItem *> nodes, const QString &text);
    ~ReplaceTree() override;

private:
    void apply() override;
    void revert() override;
    void swap();
    QList<QTreeWidgetItem *> m_waiting;
};
