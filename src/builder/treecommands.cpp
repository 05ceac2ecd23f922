/*
 * Carries out the undoable edits of a builder tree, each finding its nodes by an index path from
 * the widget's invisible root instead of keeping item pointers. TreeCommand wraps every subclass's
 * apply and revert with the selection: the one seen at construction comes back on undo, and the
 * one left by the first redo comes back on each later redo. InsertNodes, RemoveNodes and
 * ReplaceTree hold the items that are out of the widget and delete them with the command. Each
 * apply and revert looks its places up again and does nothing when one is gone.
 */
#include "treecommands.h"

#include "platform/treewidget.h"
#include "treeitems.h"

#include <QTreeWidget>

// Top-level items have no parent, so the walk stops there; a null item gives the empty path, which
// itemAt reads as the invisible root. Example: the second child of the third top-level node gives
// [2, 1].
NodePath pathOf(const QTreeWidget *tree, const QTreeWidgetItem *item)
{
    NodePath path;
    for (; item; item = item->parent())
        path.prepend(siblingIndex(tree, item));
    return path;
}

QTreeWidgetItem *itemAt(const QTreeWidget *tree, const NodePath &path)
{
    QTreeWidgetItem *item = tree->invisibleRootItem();
    for (const int index : path) {
        if (index < 0 || index >= item->childCount())
            return nullptr;
        item = item->child(index);
    }
    return item;
}

namespace {

std::optional<NodePath> selectedPath(const QTreeWidget *tree)
{
    if (const QTreeWidgetItem *node = selectedNode(tree))
        return pathOf(tree, node);
    return std::nullopt;
}

void restoreSelection(QTreeWidget *tree, const std::optional<NodePath> &path)
{
    QTreeWidgetItem *node = path ? itemAt(tree, *path) : nullptr;
    if (node && node != tree->invisibleRootItem()) {
        selectNode(tree, node);
        return;
    }
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
}

} // namespace

// The selection is read when the command is made, before QUndoStack::push runs redo, so it is the
// state that undo returns to.
TreeCommand::TreeCommand(QTreeWidget *tree, const QString &text)
    : QUndoCommand(text), m_tree(tree), m_selectedBefore(selectedPath(tree))
{
}

void TreeCommand::redo()
{
    apply();
    // Only the first redo records the selection apply left, such as the node MoveNode makes
    // current; later redos restore that one.
    if (m_applied) {
        restoreSelection(m_tree, m_selectedAfter);
        return;
    }
    m_applied = true;
    m_selectedAfter = selectedPath(m_tree);
}

void TreeCommand::undo()
{
    revert();
    restoreSelection(m_tree, m_selectedBefore);
}

// --- Insert ---

InsertNodes::InsertNodes(QTreeWidget *tree, QTreeWidgetItem *parent, int index,
                         QList<QTreeWidgetItem *> nodes, const QString &text, bool select)
    : TreeCommand(tree, text), m_parent(pathOf(tree, parent)), m_index(index),
      m_nodes(std::move(nodes)), m_select(select)
{
}

// m_owned is true while the nodes are outside the widget; only then does the command delete them.
InsertNodes::~InsertNodes()
{
    if (m_owned)
        qDeleteAll(m_nodes);
}

void InsertNodes::apply()
{
    QTreeWidgetItem *parent = itemAt(tree(), m_parent);
    if (!parent || !m_owned || m_nodes.isEmpty())
        return;
    parent->insertChildren(m_index, m_nodes);
    m_owned = false;
    if (m_select)
        selectNode(tree(), m_nodes.first());
}

void InsertNodes::revert()
{
    QTreeWidgetItem *parent = itemAt(tree(), m_parent);
    if (!parent || m_owned)
        return;
    // Each take moves the next inserted node down to m_index, so taking there size() times removes
    // exactly the inserted run.
    for (int i = 0; i < m_nodes.size(); ++i)
        parent->takeChild(m_index);
    m_owned = true;
}

// --- Remove ---

RemoveNodes::RemoveNodes(QTreeWidget *tree, QTreeWidgetItem *parent, int index, int count,
                         const QString &text)
    : TreeCommand(tree, text), m_parent(pathOf(tree, parent)), m_index(index), m_count(count)
{
}

RemoveNodes::~RemoveNodes()
{
    qDeleteAll(m_removed);
}

void RemoveNodes::apply()
{
    QTreeWidgetItem *parent = itemAt(tree(), m_parent);
    if (!parent || !m_removed.isEmpty())
        return;
    // The count is clamped to the children after m_index: with 3 children, index 1 and count 5, it
    // takes 2; with an index past the end it is negative, nothing is taken and revert then does
    // nothing.
    const int count = std::min(m_count, parent->childCount() - m_index);
    if (m_index == 0 && count == parent->childCount()) {
        m_removed = parent->takeChildren();
        return;
    }
    for (int i = 0; i < count; ++i)
        m_removed.append(parent->takeChild(m_index));
}

void RemoveNodes::revert()
{
    QTreeWidgetItem *parent = itemAt(tree(), m_parent);
    if (!parent || m_removed.isEmpty())
        return;
    parent->insertChildren(m_index, m_removed);
    m_removed.clear();
}

// --- Move ---

MoveNode::MoveNode(QTreeWidget *tree, QTreeWidgetItem *node, QTreeWidgetItem *newParent,
                   QTreeWidgetItem *before, const QString &text)
    : TreeCommand(tree, text), m_fromParent(pathOf(tree, node->parent())),
      m_fromIndex(siblingIndex(tree, node)), m_newParent(newParent), m_before(before)
{
}

QTreeWidgetItem *MoveNode::place(QTreeWidget *tree, const NodePath &fromParent, int fromIndex,
                                 const std::function<QTreeWidgetItem *()> &toParent, int toIndex,
                                 QTreeWidgetItem *before)
{
    QTreeWidgetItem *source = itemAt(tree, fromParent);
    QTreeWidgetItem *node = source ? source->child(fromIndex) : nullptr;
    if (!node)
        return nullptr;
    // Taking a node out of a view forgets which of its nodes were open.
    const QList<QTreeWidgetItem *> expanded = expandedNodes(node);
    source->takeChild(fromIndex);
    // Both places are known in the tree without the node, which is the same
    // before and after the move.
    QTreeWidgetItem *target = toParent();
    if (!target)
        target = tree->invisibleRootItem();
    // A `before` that is not a child of the target gives -1 and so puts the node last; a stored
    // index past the end is clamped to the last place.
    if (before)
        toIndex = target->indexOfChild(before);
    target->insertChild(
        toIndex < 0 ? target->childCount() : std::min(toIndex, target->childCount()), node);
    expandNodes(expanded);
    if (target != tree->invisibleRootItem())
        target->setExpanded(true);
    return node;
}

void MoveNode::apply()
{
    // m_toIndex is set only once a first apply found the node, so later redos and every revert
    // work from recorded paths.
    if (m_toIndex >= 0) {
        place(
            tree(), m_fromParent, m_fromIndex, [this] { return itemAt(tree(), m_toParent); },
            m_toIndex, nullptr);
        return;
    }
    QTreeWidgetItem *newParent = m_newParent;
    QTreeWidgetItem *node = place(
        tree(), m_fromParent, m_fromIndex, [newParent] { return newParent; }, -1, m_before);
    if (!node)
        return;
    // The landing place is kept as path and index and the pointers are dropped, so a redo after
    // undo repeats the same move by place alone.
    m_toParent = pathOf(tree(), node->parent());
    m_toIndex = siblingIndex(tree(), node);
    m_newParent = m_before = nullptr;
    tree()->setCurrentItem(node);
}

void MoveNode::revert()
{
    if (m_toIndex < 0)
        return;
    place(
        tree(), m_toParent, m_toIndex, [this] { return itemAt(tree(), m_fromParent); }, m_fromIndex,
        nullptr);
}

// --- Texts ---

SetTexts::SetTexts(QTreeWidget *tree, std::vector<Change> changes, const QString &text)
    : TreeCommand(tree, text), m_changes(std::move(changes))
{
}

// Counts nodes in pre-order from 0; with changes in ascending order only the next pending one
// needs checking, so orders {0, 3} set the first and fourth nodes visited. The callback returns
// false once every change is put.
void SetTexts::put(bool after)
{
    if (m_changes.empty())
        return;
    size_t next = 0;
    int order = 0;
    forEachItemBelow(tree()->invisibleRootItem(), [&](QTreeWidgetItem *item, int) {
        if (next < m_changes.size() && m_changes[next].order == order) {
            const Change &change = m_changes[next++];
            item->setText(0, after ? change.after : change.before);
        }
        ++order;
        return next < m_changes.size();
    });
}

void SetTexts::apply()
{
    put(true);
}

void SetTexts::revert()
{
    put(false);
}

// --- Order ---

ReorderChildren::ReorderChildren(QTreeWidget *tree, QTreeWidgetItem *parent, std::vector<int> order,
                                 const QString &text)
    : TreeCommand(tree, text), m_parent(pathOf(tree, parent)), m_order(std::move(order))
{
}

void ReorderChildren::apply()
{
    QTreeWidgetItem *parent = itemAt(tree(), m_parent);
    if (parent && size_t(parent->childCount()) == m_order.size())
        reorderChildren(parent, m_order);
}

void ReorderChildren::revert()
{
    QTreeWidgetItem *parent = itemAt(tree(), m_parent);
    if (!parent || size_t(parent->childCount()) != m_order.size())
        return;
    // The inverse permutation: order[i] is the old index sent to place i. Example: order {2, 0, 1}
    // turns [a, b, c] into [c, a, b]; back is {1, 2, 0}, which picks a, b, c out of that again.
    std::vector<int> back(m_order.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        back[size_t(m_order[i])] = int(i);
    reorderChildren(parent, back);
}

// --- Whole tree ---

ReplaceTree::ReplaceTree(QTreeWidget *tree, QList<QTreeWidgetItem *> nodes, const QString &text)
    : TreeCommand(tree, text), m_waiting(std::move(nodes))
{
}

// m_waiting holds whichever top-level nodes are not shown: the new ones before a redo, the old
// ones while applied.
ReplaceTree::~ReplaceTree()
{
    qDeleteAll(m_waiting);
}

void ReplaceTree::swap()
{
    QTreeWidgetItem *root = tree()->invisibleRootItem();
    const QList<QTreeWidgetItem *> shown = root->takeChildren();
    root->addChildren(m_waiting);
    m_waiting = shown;
}

void ReplaceTree::apply()
{
    swap();
}

void ReplaceTree::revert()
{
    swap();
}
