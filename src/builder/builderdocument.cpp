/*
 * Turns each edit of the catalogue and source trees into an undo command (insert, remove, move,
 * text change, reorder, replace) and pushes it onto m_history. Compound edits are grouped in a
 * macro so that one undo reverts them together. Text changes address a node by its position in the
 * order forEachItemBelow visits the tree. Methods whose input would change nothing push no
 * command.
 */
#include "builderdocument.h"

#include "platform/treewidget.h"
#include "search/importcommand.h"
#include "treeitems.h"

#include <QTreeWidget>
#include <exception>

BuilderDocument::BuilderDocument(QTreeWidget *catalog, QTreeWidget *source)
    : m_catalog(catalog), m_source(source)
{
}

namespace {

int childCountOf(const QTreeWidget *tree, const QTreeWidgetItem *parent)
{
    // A null parent means the top level of the tree. The count is the index just past the last
    // child, so new nodes are appended at the end.
    return parent ? parent->childCount() : tree->topLevelItemCount();
}

} // namespace

void BuilderDocument::addNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &text,
                              const QString &command, bool select)
{
    m_history.push(new InsertNodes(tree, parent, childCountOf(tree, parent),
                                   {itemFromNode(TreeNode{text, {}})}, command, select));
}

void BuilderDocument::addNodes(QTreeWidget *tree, QTreeWidgetItem *parent, const QStringList &texts,
                               const QString &command)
{
    // An empty list pushes nothing, so the history never gets a step that does nothing.
    if (texts.isEmpty())
        return;
    QList<QTreeWidgetItem *> nodes;
    for (const QString &text : texts)
        nodes.append(itemFromNode(TreeNode{text, {}}));
    m_history.push(
        new InsertNodes(tree, parent, childCountOf(tree, parent), std::move(nodes), command));
}

void BuilderDocument::addCopies(QTreeWidget *tree, QTreeWidgetItem *parent,
                                const QList<const QTreeWidgetItem *> &originals,
                                const QString &command)
{
    if (originals.isEmpty())
        return;
    QList<QTreeWidgetItem *> copies;
    // Each original is rebuilt from its node data, so the originals, possibly from the other tree,
    // stay where they are.
    for (const QTreeWidgetItem *original : originals)
        copies.append(itemFromNode(nodeFromItem(original)));
    m_history.push(
        new InsertNodes(tree, parent, childCountOf(tree, parent), std::move(copies), command));
}

void BuilderDocument::remove(QTreeWidget *tree, QTreeWidgetItem *node, const QString &command)
{
    // Removes exactly one item: the node itself, at its index among its siblings.
    m_history.push(new RemoveNodes(tree, node->parent(), siblingIndex(tree, node), 1, command));
}

void BuilderDocument::removeChildren(QTreeWidget *tree, QTreeWidgetItem *node,
                                     const QString &command)
{
    m_history.push(new RemoveNodes(tree, node, 0, node->childCount(), command));
}

void BuilderDocument::move(QTreeWidget *tree, QTreeWidgetItem *node, QTreeWidgetItem *newParent,
                           QTreeWidgetItem *before, const QString &command)
{
    m_history.push(new MoveNode(tree, node, newParent, before, command));
}

void BuilderDocument::setText(QTreeWidget *tree, QTreeWidgetItem *node, const QString &text,
                              const QString &command)
{
    // Numbers the items in visiting order. The invisible root is not counted, so the first
    // top-level item is 0 and its first child is 1.
    int order = 0;
    int found = -1;
    forEachItemBelow(tree->invisibleRootItem(), [&](QTreeWidgetItem *item, int) {
        if (item == node)
            found = order;
        ++order;
        // The callback's result turns false once node has been seen.
        return found < 0;
    });
    // A node not in this tree, or a text that does not change, pushes no command.
    if (found < 0 || node->text(0) == text)
        return;
    m_history.push(new SetTexts(tree, {{found, node->text(0), text}}, command));
}

void BuilderDocument::renameAll(QTreeWidget *tree,
                                const std::function<QString(const QString &)> &rule,
                                const QString &command)
{
    std::vector<SetTexts::Change> changes;
    int order = 0;
    forEachItemBelow(tree->invisibleRootItem(), [&](QTreeWidgetItem *item, int) {
        // The main assembly keeps its text.
        if (order++ == 0)
            return true;
        const QString text = item->text(0);
        QString renamed = rule(text);
        if (renamed != text)
            changes.push_back({order - 1, text, std::move(renamed)});
        return true;
    });
    if (!changes.empty())
        m_history.push(new SetTexts(tree, std::move(changes), command));
}

void BuilderDocument::reorderChildren(QTreeWidget *tree, QTreeWidgetItem *parent,
                                      std::vector<int> order, const QString &command)
{
    m_history.push(new ReorderChildren(tree, parent, std::move(order), command));
}

void BuilderDocument::replace(QTreeWidget *tree, const CatalogTree &nodes, const QString &command)
{
    m_history.push(new ReplaceTree(tree, itemsFromTree(nodes), command));
}

void BuilderDocument::replacePair(const CatalogTree &catalog,
                                  const std::optional<CatalogTree> &source, const QString &command)
{
    m_history.beginMacro(command);
    replace(m_catalog, catalog, command);
    // Both trees are replaced inside one macro, so one undo restores both.
    if (source)
        replace(m_source, *source, command);
    else if (m_source->topLevelItemCount() > 0)
        m_history.push(new RemoveNodes(m_source, nullptr, 0, 1, command));
    m_history.endMacro();
}

void BuilderDocument::importIntoSource(QWidget *busyParent)
{
    ArchiveImport imported;
    std::exception_ptr failure;
    // The failure is held back so that an import that had started still reaches the history before
    // the error is passed on.
    try {
        importFromArchive(imported, busyParent);
    } catch (...) {
        failure = std::current_exception();
    }
    // An import that never started leaves the source tree as it was.
    if (imported.started) {
        const QString command = QStringLiteral("Загрузить из Search");
        m_history.beginMacro(command);
        if (m_source->topLevelItemCount() > 0)
            m_history.push(new RemoveNodes(m_source, nullptr, 0, 1, command));
        // An empty result only clears the source tree.
        if (!imported.tree.empty())
            m_history.push(new InsertNodes(m_source, nullptr, m_source->topLevelItemCount(),
                                           itemsFromTree(imported.tree), command));
        m_history.endMacro();
    }
    if (failure)
        std::rethrow_exception(failure);
}
