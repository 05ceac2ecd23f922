// Loads a 100,000-node tree file into the builder's catalogue tree and shows
// it, then saves it back from the tree; beside the plain file load and the
// plain save of the same tree, measured in the same run.
#include "benchtree.h"
#include "benchutil.h"
#include "builder/Unit4.h"
#include "builder/buildertreeview.h"
#include "builder/treeitems.h"
#include "catalog/nodetext.h"
#include "catalog/treefile.h"
#include "platform/treewidget.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath("tree.dat");
    const QString copy = dir.filePath("copy.dat");
    const CatalogTree tree = makeBenchTree(count, 6);
    SaveTreeFile(tree, path);

    TForm4 form;
    form.show();
    QApplication::processEvents();
    const int runs = 5;
    const Paired load = timePaired(
        runs, [&] { LoadTreeFile(path); },
        [&] {
            form.TreeView1->clear();
            QApplication::processEvents();
            fillTreeWidget(form.TreeView1, LoadTreeFile(path));
            form.TreeView1->repaint();
            QApplication::processEvents();
        });
    if (countNodes(treeFromWidget(form.TreeView1)) != count)
        return 1;

    const Paired save = timePaired(
        9, [&] { SaveTreeFile(tree, copy); }, [&] { saveTreeView(form.TreeView1, copy); });

    std::printf("tree of %d nodes; min / median / max of %d and 9 runs\n", count, runs);
    printPaired("load and show", load, "file load alone", "< 500 ms");
    printPaired("save from view", save, "save of the tree", "<= 1.2");
    return 0;
}
