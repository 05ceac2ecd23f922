#include "lazytreefill.h"

#include "treewidget.h"

#include <QTimer>
#include <QTreeWidget>

namespace {

// How many top-level items are made before the window shows, and then in
// each idle moment: a screenful and more, and some milliseconds' worth.
constexpr qsizetype FirstTopLevels = 200;
constexpr qsizetype TopLevelSlice = 5000;

// An item whose node's children are not made yet carries its node, and the
// fill it came from, so that an item kept from an earlier tree is left alone.
constexpr int WaitingRole = Qt::UserRole + 1;

struct WaitingNode {
    int generation = 0;
    const TreeNode *node = nullptr;
};

} // namespace

Q_DECLARE_METATYPE(WaitingNode)

LazyTreeFill::LazyTreeFill(QTreeWidget *widget) : QObject(widget), m_widget(widget)
{
    QAbstractItemModel *model = widget->model();
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (m_busy)
            return;
        // Every item goes, so nothing waits on the tree any longer.
        ++m_generation;
        m_tree = {};
        m_nextTop = 0;
    });
    const auto topLevelChanged = [this](const QModelIndex &parent) {
        if (!m_busy && !parent.isValid())
            stopTopLevel();
    };
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, topLevelChanged);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, topLevelChanged);
    connect(widget, &QTreeWidget::itemExpanded, this, &LazyTreeFill::fillChildren);
}

QTreeWidgetItem *LazyTreeFill::makeItem(const TreeNode &node)
{
    auto *item = new QTreeWidgetItem(QStringList{node.text});
    item->setFlags(CatalogNodeFlags);
    if (!node.children.empty()) {
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        item->setData(0, WaitingRole, QVariant::fromValue(WaitingNode{m_generation, &node}));
    }
    return item;
}

void LazyTreeFill::fill(CatalogTree tree)
{
    const bool small = countNodes(tree) <= SmallTree;
    QList<QTreeWidgetItem *> items;
    if (small)
        items = itemsFromTree(tree);
    m_busy = true;
    m_widget->clear();
    m_busy = false;
    ++m_generation;
    m_nextTop = 0;
    if (small) {
        m_tree = {};
        m_busy = true;
        m_widget->addTopLevelItems(items);
        m_busy = false;
        return;
    }
    m_tree = std::move(tree);
    fillTopLevel(FirstTopLevels);
    scheduleTopLevel();
}

void LazyTreeFill::fillTopLevel(qsizetype count)
{
    const qsizetype end = std::min<qsizetype>(qsizetype(m_tree.size()), m_nextTop + count);
    if (m_nextTop >= end)
        return;
    QList<QTreeWidgetItem *> items;
    items.reserve(end - m_nextTop);
    for (; m_nextTop < end; ++m_nextTop)
        items.append(makeItem(m_tree[size_t(m_nextTop)]));
    m_busy = true;
    m_widget->addTopLevelItems(items);
    m_busy = false;
}

void LazyTreeFill::scheduleTopLevel()
{
    if (m_topScheduled || m_nextTop >= qsizetype(m_tree.size()))
        return;
    m_topScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_topScheduled = false;
        fillTopLevel(TopLevelSlice);
        scheduleTopLevel();
    });
}

void LazyTreeFill::stopTopLevel()
{
    m_nextTop = qsizetype(m_tree.size());
}

void LazyTreeFill::fillChildren(QTreeWidgetItem *item)
{
    const QVariant waiting = item->data(0, WaitingRole);
    if (!waiting.isValid() || item->childCount() > 0)
        return;
    const auto [generation, node] = waiting.value<WaitingNode>();
    if (generation != m_generation || !node)
        return;
    QList<QTreeWidgetItem *> children;
    children.reserve(qsizetype(node->children.size()));
    for (const TreeNode &child : node->children)
        children.append(makeItem(child));
    m_busy = true;
    item->setData(0, WaitingRole, QVariant());
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    item->addChildren(children);
    m_busy = false;
}

void LazyTreeFill::fillAll()
{
    fillTopLevel(qsizetype(m_tree.size()));
    if (m_tree.empty())
        return;
    // Setting the root again makes the view lay itself out once afterwards
    // instead of looking for each filled item among its rows.
    m_widget->setRootIndex(m_widget->rootIndex());
    forEachItemBelow(m_widget->invisibleRootItem(), [&](QTreeWidgetItem *item, int) {
        fillChildren(item);
        return true;
    });
}

bool LazyTreeFill::hasChildNodes(const QTreeWidgetItem *item)
{
    return item->childCount() > 0 || item->data(0, WaitingRole).isValid();
}
