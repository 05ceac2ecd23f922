// The main window over a large "Tree.dat": it shows before an item exists
// for every node, and what it shows is still the file's tree.
#include "app/Unit1.h"
#include "catalog/treefile.h"
#include "modal.h"
#include "platform/lazytreefill.h"
#include "platform/treewidget.h"
#include "programfixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

int itemCount(const QTreeWidget *tree)
{
    int count = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        ++count;
    return count;
}

// `tops` top-level nodes "Узел i", each with `perTop` - 1 nodes below it
// over three levels.
QByteArray treeBytes(int tops, int perTop)
{
    QByteArray bytes;
    for (int t = 0; t < tops; ++t) {
        bytes += cp("Узел ") + QByteArray::number(t) + "\r\n";
        for (int i = 1; i < perTop; ++i) {
            const int depth = 1 + (i - 1) % 3;
            bytes += QByteArray(depth, '\t') + cp("1|А.") + QByteArray::number(t) + "." +
                     QByteArray::number(i) + cp("|Вал|1|шт|\r\n");
        }
    }
    return bytes;
}

// The tree as lines, each node's depth shown by dots before its text.
QStringList outline(const CatalogTree &tree)
{
    QStringList lines;
    forEachPreOrder(tree, [&](const TreeNode &node, int depth) {
        lines.append(QString(depth, u'.') + node.text);
    });
    return lines;
}

QStringList topTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.append(tree->topLevelItem(i)->text(0));
    return texts;
}

} // namespace

class TestLargeTree : public QObject
{
    Q_OBJECT
private slots:
    void init() { seenMessages().clear(); }
    void startsWithoutAnItemPerNode();
    void manyTopLevelNodesComeInIdleMoments();
    void clearedTreeGetsNothingMore();
    void collapsedAssemblyTakesAPicture();
};

// Nodes below the top level are made when their parent opens; made in full,
// the widget holds the file's tree.
void TestLargeTree::startsWithoutAnItemPerNode()
{
    ProgramFixture program;
    writeBytes(program.path("Tree.dat"), treeBytes(4, 6000));
    TForm1 *form = program.start();
    QTreeWidget *tree = form->TreeView1;
    QCOMPARE(topTexts(tree), QStringList({"Узел 0", "Узел 1", "Узел 2", "Узел 3"}));
    QVERIFY2(itemCount(tree) < 100, qPrintable(QString::number(itemCount(tree))));
    QTreeWidgetItem *top = tree->topLevelItem(1);
    QCOMPARE(top->childCount(), 0);
    QCOMPARE(top->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    top->setExpanded(true);
    QCOMPARE(top->childCount(), 2000);
    QCOMPARE(top->child(0)->text(0), QStringLiteral("1|А.1.1|Вал|1|шт|"));
    QTreeWidgetItem *part = top->child(0);
    QCOMPARE(part->childCount(), 0);
    QVERIFY(LazyTreeFill::hasChildNodes(part));
    part->setExpanded(true);
    part->child(0)->setExpanded(true);
    QTreeWidgetItem *leaf = part->child(0)->child(0);
    QCOMPARE(leaf->text(0), QStringLiteral("1|А.1.3|Вал|1|шт|"));
    QVERIFY(!LazyTreeFill::hasChildNodes(leaf));
    QCOMPARE(leaf->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);

    form->fillWholeTree();
    QCOMPARE(itemCount(tree), 24000);
    QCOMPARE(outline(treeFromWidget(tree)), outline(LoadTreeFile(program.path("Tree.dat"))));
    QVERIFY(seenMessages().isEmpty());
}

// A wide tree's top level is made in slices while the window waits for the
// user, in the file's order.
void TestLargeTree::manyTopLevelNodesComeInIdleMoments()
{
    ProgramFixture program;
    writeBytes(program.path("Tree.dat"), treeBytes(12000, 2));
    TForm1 *form = program.start();
    QTreeWidget *tree = form->TreeView1;
    QVERIFY(tree->topLevelItemCount() < 12000);
    QVERIFY(tree->topLevelItemCount() >= 100);
    QTRY_COMPARE(tree->topLevelItemCount(), 12000);
    QCOMPARE(tree->topLevelItem(11999)->text(0), QStringLiteral("Узел 11999"));
    form->fillWholeTree();
    QCOMPARE(outline(treeFromWidget(tree)), outline(LoadTreeFile(program.path("Tree.dat"))));

    // Loaded again, the tree is made anew, not added to.
    form->reeDat1Click();
    QTRY_COMPARE(tree->topLevelItemCount(), 12000);
    QCOMPARE(itemCount(tree) < 24000, true);
    form->fillWholeTree();
    QCOMPARE(itemCount(tree), 24000);
}

// Cleared through Qt while its top level is still coming, the widget shows
// what it was left with: no later slice puts nodes back.
void TestLargeTree::clearedTreeGetsNothingMore()
{
    ProgramFixture program;
    writeBytes(program.path("Tree.dat"), treeBytes(12000, 2));
    TForm1 *form = program.start();
    QTreeWidget *tree = form->TreeView1;
    QVERIFY(tree->topLevelItemCount() < 12000);
    tree->clear();
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{"Свой"}));
    QTest::qWait(50);
    QCOMPARE(topTexts(tree), QStringList{"Свой"});
    form->fillWholeTree();
    QCOMPARE(itemCount(tree), 1);
}

// "+ Изображение для разделов" takes a collapsed assembly whose parts are not
// made yet for the assembly it is.
void TestLargeTree::collapsedAssemblyTakesAPicture()
{
    ProgramFixture program;
    writeBytes(program.path("Tree.dat"), treeBytes(4, 6000));
    writeJpeg(program.path("in/p.jpg"));
    TForm1 *form = program.start();
    form->N10Click();
    QTreeWidgetItem *top = form->TreeView1->topLevelItem(2);
    QCOMPARE(top->childCount(), 0);
    form->TreeView1->setCurrentItem(top);
    answerFileDialog(program.path("in/p.jpg"));
    form->Button3Click();
    QCOMPARE(seenMessages(), QStringList{"OpenDialog1"});
    QVERIFY(QFileInfo::exists(program.path(QStringLiteral("Pic/Узел 2.Jpg"))));
}

QTEST_MAIN(TestLargeTree)
#include "tst_largetree.moc"
