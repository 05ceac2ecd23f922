#pragma once
// The builder's two trees as one document: every change to either goes
// through here as a command on its history, so each can be undone. The
// trees themselves are the window's tree widgets; the commands change their
// items in place.

#include "catalog/tree.h"
#include "treecommands.h"

#include <QUndoStack>
#include <functional>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class BuilderDocument
{
public:
    BuilderDocument(QTreeWidget *catalog, QTreeWidget *source);

    QUndoStack *history() { return &m_history; }
    QTreeWidget *catalog() const { return m_catalog; }
    QTreeWidget *source() const { return m_source; }

    // A new node as the last child of `parent` (top level when null).
    void addNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &text,
                 const QString &command, bool select = false);
    // New nodes without children as the last children of `parent`.
    void addNodes(QTreeWidget *tree, QTreeWidgetItem *parent, const QStringList &texts,
                  const QString &command);
    // Copies of the nodes with their subtrees, as the last children of
    // `parent` in `tree`.
    void addCopies(QTreeWidget *tree, QTreeWidgetItem *parent,
                   const QList<const QTreeWidgetItem *> &originals, const QString &command);
    void remove(QTreeWidget *tree, QTreeWidgetItem *node, const QString &command);
    void removeChildren(QTreeWidget *tree, QTreeWidgetItem *node, const QString &command);
    // Before `before` among the children of `newParent`, or last when null.
    void move(QTreeWidget *tree, QTreeWidgetItem *node, QTreeWidgetItem *newParent,
              QTreeWidgetItem *before, const QString &command);
    void setText(QTreeWidget *tree, QTreeWidgetItem *node, const QString &text,
                 const QString &command);
    // Every node's text through `rule`, the first top-level node's aside.
    void renameAll(QTreeWidget *tree, const std::function<QString(const QString &)> &rule,
                   const QString &command);
    void reorderChildren(QTreeWidget *tree, QTreeWidgetItem *parent, std::vector<int> order,
                         const QString &command);
    void replace(QTreeWidget *tree, const CatalogTree &nodes, const QString &command);
    // Loads a pair: without its source tree the old source tree loses its
    // first top-level node, the place the pair's would have taken.
    void replacePair(const CatalogTree &catalog, const std::optional<CatalogTree> &source,
                     const QString &command);
    // The archive's current assembly into the source tree, in place of its
    // first top-level node. What was read before a failure stays, and can
    // be undone as a whole like a complete import.
    void importIntoSource(QWidget *busyParent);

private:
    QTreeWidget *m_catalog;
    QTreeWidget *m_source;
    QUndoStack m_history;
};
