// Commands on the builder's 100,000-node catalogue tree: each command and
// its undo, beside the same change made straight on the items, and the heap
// a history of 1,000 commands holds.
#include "benchtree.h"
#include "benchutil.h"
#include "builder/Unit4.h"
#include "builder/builderdocument.h"
#include "builder/buildertreeview.h"
#include "platform/treewidget.h"

#include <QApplication>
#include <QUndoStack>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    TForm4 form;
    form.show();
    QTreeWidget *tree = form.TreeView1;
    fillTreeWidget(tree, makeBenchTree(count, 6));
    QApplication::processEvents();
    BuilderDocument &document = *form.document();
    QUndoStack *history = document.history();
    // A node deep in the middle of the tree, with its parent and a sibling.
    int top = tree->topLevelItemCount() / 2;
    // Starting at the middle top-level item, this skips leaf items until it finds one that has
    // children.
    while (tree->topLevelItem(top)->childCount() == 0)
        ++top;
    QTreeWidgetItem *middle = tree->topLevelItem(top);
    // Always descending through the middle child leaves `middle` as a leaf deep in the tree and
    // `parent` as the item directly above it.
    while (middle->childCount() > 0)
        middle = middle->child(middle->childCount() / 2);
    QTreeWidgetItem *parent = middle->parent();

    // The baseline adds and removes a plain item directly on the widget, with no document and no
    // history.
    const Spread baseline = timeRuns(9, [&] {
        auto *item = new QTreeWidgetItem(QStringList{QStringLiteral("x")});
        parent->addChild(item);
        delete parent->takeChild(parent->indexOfChild(item));
    });
    struct Row {
        const char *name;
        std::function<void()> command;
    };
    const std::vector<Row> rows{
        {"add node", [&] { document.addNode(tree, parent, QStringLiteral("1|А|Б|1|шт|"), "add"); }},
        {"delete node", [&] { document.remove(tree, parent->child(0), "delete"); }},
        {"move node",
         [&] { document.move(tree, parent->child(0), tree->topLevelItem(0), nullptr, "move"); }},
        {"edit text",
         [&] { document.setText(tree, middle, QStringLiteral("5|В|Г|1|шт|"), "edit"); }},
        {"sort children",
         [&] {
             std::vector<int> order;
             // The indices run in reverse, so three children give {2, 1, 0}.
             for (int i = parent->childCount() - 1; i >= 0; --i)
                 order.push_back(i);
             document.reorderChildren(tree, parent, order, "sort");
         }},
        {"delete a top-level subtree",
         [&] { document.remove(tree, tree->topLevelItem(tree->topLevelItemCount() / 2), "del"); }},
    };
    std::printf("tree of %d nodes; min / median / max of 5 runs (baseline 9)\n", count);
    std::printf("baseline: add and remove one item straight %s ms\n",
                spreadText(baseline, 1e3, 3).constData());
    double worst = 0;
    for (const Row &row : rows) {
        std::vector<double> doing, undoing;
        for (int run = 0; run < 5; ++run) {
            // Each run times one command and then, separately, its undo. The undo puts the tree
            // back, so all five runs start from the same tree.
            doing.push_back(timeRuns(1, row.command).median);
            undoing.push_back(timeRuns(1, [&] { history->undo(); }).median);
        }
        const Spread done = spreadOf(doing), undone = spreadOf(undoing);
        // Keeps the largest median seen over every command and every undo.
        worst = std::max({worst, done.median, undone.median});
        std::printf("%-28s command %s ms  undo %s ms  median ratio to baseline %.1f / %.1f\n",
                    row.name, spreadText(done, 1e3, 3).constData(),
                    spreadText(undone, 1e3, 3).constData(), done.median / baseline.median,
                    undone.median / baseline.median);
    }
    // The history is emptied before the heap is measured, so earlier entries don't count toward
    // it.
    history->clear();

    const double heapBefore = heapInUseMegabytes();
    // add, edit, delete, add, move, add, sort: the parent never runs out of children.
    const int mix[] = {0, 3, 1, 0, 2, 0, 4};
    // 1,000 commands make 142 full cycles plus six more steps.
    for (int i = 0; i < 1000; ++i)
        rows[size_t(mix[i % 7])].command();
    const double heapAfter = heapInUseMegabytes();
    std::printf("worst median of a command or undo: %.1f ms (target < 50 ms)\n", worst * 1e3);
    std::printf("history of %d commands: %.1f MB of heap (target < 50 MB)\n", history->count(),
                heapAfter - heapBefore);
    return 0;
}
