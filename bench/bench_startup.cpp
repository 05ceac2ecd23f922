// The program's start over a workspace whose "Tree.dat" holds 100,000 and
// then 1,000,000 nodes: from the start to the first paint of the main
// window's tree, beside reading the file's bytes and splitting them into
// lines, measured by turns in the same runs.
#include "app/Unit1.h"
#include "app/program.h"
#include "benchtree.h"
#include "benchutil.h"
#include "catalog/textfile.h"
#include "catalog/treefile.h"

#include <QApplication>
#include <QByteArrayList>
#include <QEvent>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Notes the first paint of the main window's tree.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && Form1 && watched == Form1->TreeView1->viewport())
            painted = true;
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PaintWatch watch;
    app.installEventFilter(&watch);
    const int runs = 5;
    std::printf("start-up to the first paint of the main window; min / median / max of %d runs\n",
                runs);
    // A node count given on the command line measures that tree alone.
    const std::vector<int> counts = argc > 1 ? std::vector<int>{QByteArray(argv[1]).toInt()}
                                             : std::vector<int>{100000, 1000000};
    for (const int count : counts) {
        QTemporaryDir dir;
        const QString treePath = dir.filePath(QStringLiteral("Tree.dat"));
        SaveTreeFile(makeBenchTree(count, 5), treePath);
        const Paired startUp = timePaired(
            runs,
            [&] {
                QByteArrayList lines;
                forEachLine(readFileBytes(treePath), [&](const char *begin, qsizetype length) {
                    lines.append(QByteArray(begin, length));
                });
            },
            [&] {
                watch.painted = false;
                startProgram(dir.filePath(QStringLiteral("ipcat")));
                while (!watch.painted)
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            },
            [] { stopProgram(); });
        // The tree the window ends with is the file's, whatever it filled first.
        Form1->fillWholeTree();
        int items = 0;
        // The iterator watches the tree's model, so it goes before the window does.
        for (QTreeWidgetItemIterator it(Form1->TreeView1); *it; ++it)
            ++items;
        stopProgram();
        if (items != count) {
            std::printf("the window shows %d of %d nodes\n", items, count);
            return 1;
        }
        const QByteArray what = QByteArray::number(count) + " nodes";
        printPaired(what.constData(), startUp, "read+split", "<= 10");
    }
    return 0;
}
