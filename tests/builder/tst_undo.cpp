// Undo and redo of every change to the builder's trees.
#include "builder/Unit5.h"
#include "builder/Unit6.h"
#include "builder/builderdocument.h"
#include "builderfixture.h"
#include "catalog/childsort.h"
#include "catalog/droprules.h"
#include "catalog/error.h"
#include "catalog/nodetext.h"
#include "catalog/specgen.h"
#include "keyboard.h"
#include "scriptedserver.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

// Returns column 0 of the tree's selected node, or "-" when nothing is selected; that dash is why
// the load rows expect "[-]" for a tree that was just replaced.
QString selectedText(const QTreeWidget *tree)
{
    const QTreeWidgetItem *item = selectedNode(tree);
    return item ? item->text(0) : QStringLiteral("-");
}

// Both trees and both selections: what undo must give back exactly.
QString state(const Builder &b)
{
    // Renders both tree shapes with their selections in brackets, so an undo that restores the
    // nodes but loses the selection still fails. For example, "R(A(A1),B,C(C1))[A] /
    // S(U(U1),P)[U]".
    return shape(b.catalog()) + u'[' + selectedText(b.catalog()) + QStringLiteral("] / ") +
           shape(b.source()) + u'[' + selectedText(b.source()) + u']';
}

// Each value is one undoable user command. perform() drives it through the form's own handlers, so
// the undo entry comes from the real code path.
enum class Act {
    MainAssembly,
    CopyNode,
    CopyChildren,
    CopyLeafChildren,
    DropMove,
    DropCopy,
    AddSection,
    AddEntry,
    EditEntry,
    EditMainAssembly,
    EditInPlace,
    Delete,
    DeleteChildren,
    Sort,
    RenameAll,
    LoadTree,
    LoadPair,
    LoadPairWithoutPartner,
    Import,
};

// Answers for input boxes, dialogs, file pickers and message boxes are queued before the handler
// is clicked, because the handler opens them modally and would otherwise block. commands() then
// checks modalAnswersDone() to prove that every queued answer was used.
void perform(Builder &b, Act act)
{
    TForm4 *form = b.form;
    switch (act) {
    case Act::MainAssembly:
        answerInput(QStringLiteral("Изделие"));
        form->N9Click();
        break;
    case Act::CopyNode:
        form->Button1Click();
        break;
    case Act::CopyChildren:
        form->Button2Click();
        break;
    case Act::CopyLeafChildren:
        form->Button5Click();
        break;
    case Act::DropMove: {
        const QPoint at = pointOf(b.catalog(), QStringLiteral("B"));
        // The drop is only attempted after DragOver accepts the point over B. Dragging from the
        // catalog itself moves the selected node, so A ends up under B.
        QVERIFY(form->TreeView1DragOver(b.catalog(), at));
        form->TreeView1DragDrop(b.catalog(), at);
        break;
    }
    case Act::DropCopy: {
        const QPoint at = pointOf(b.catalog(), QStringLiteral("B"));
        // Starting the drag from the source tree makes the same drop a copy: U with its child goes
        // under B and the source stays as it was.
        QVERIFY(form->TreeView1DragOver(b.source(), at));
        form->TreeView1DragDrop(b.source(), at);
        break;
    }
    case Act::AddSection:
        // Writes the one-line Razdel file the section dialog reads its choices from. The expected
        // result shows the new section appended at top level and selected, even though A1 was
        // selected before.
        writeBytes(b.program.path("Razdel"), cp("Крепёж\r\n"));
        answerNextModal([](QWidget *) {
            Form5->ComboBox1->setCurrentIndex(0);
            // setCurrentIndex does not emit activated, which Qt only sends on user interaction, so
            // the test emits it itself before confirming.
            emit Form5->ComboBox1->activated(0);
            Form5->Button1->click();
        });
        form->N8Click();
        break;
    case Act::AddEntry:
    case Act::EditEntry:
        // Adding and editing share the same dialog answers and differ only in the handler. N12
        // puts the entry under the selected B, while N15 replaces B with it, as the two expected
        // rows show.
        answerNextModal([](QWidget *) {
            typeInto(Form6->Edit1, QStringLiteral("5"));
            typeInto(Form6->Edit2, QStringLiteral("Д-5"));
            Form6->Button1->click();
        });
        if (act == Act::AddEntry)
            form->N12Click();
        else
            form->N15Click();
        break;
    case Act::EditMainAssembly:
        // With the root selected, N15 asks for the new name through an input box instead of the
        // entry dialog.
        answerInput(QStringLiteral("Насос"));
        form->N15Click();
        break;
    case Act::EditInPlace:
        // editItem opens the delegate's line editor, which findChild then locates so the test can
        // type into it.
        b.catalog()->editItem(selectedNode(b.catalog()));
        typeInto(b.catalog()->findChild<QLineEdit *>(), QStringLiteral("Вал"));
        pressKey(Qt::Key_Return);
        // The delegate commits what was typed once the key's event is over.
        QApplication::processEvents();
        break;
    case Act::Delete:
        form->N10Click();
        break;
    case Act::DeleteChildren:
        form->N11Click();
        break;
    case Act::Sort:
        form->N18Click();
        break;
    case Act::RenameAll:
        form->N14Click();
        break;
    case Act::LoadTree:
    case Act::LoadPair:
    case Act::LoadPairWithoutPartner:
        // N with child N1 is the catalog file to load. With LoadPair, the partner file pair.datx
        // holds M, which replaces the source tree. Without it, a message box must be dismissed and
        // the source stays T. LoadTree goes through N4 and touches only the catalog.
        writeBytes(b.program.path("pair.dat"), cp("N\r\n\tN1\r\n"));
        if (act == Act::LoadPair)
            writeBytes(b.program.path("pair.datx"), cp("M\r\n"));
        answerFile(b.program.path("pair.dat"));
        if (act == Act::LoadPairWithoutPartner)
            answerMessageBox(QMessageBox::Ok);
        if (act == Act::LoadTree)
            form->N4Click();
        else
            form->N1Click();
        break;
    case Act::Import: {
        // The scripted archive holds one assembly with one part as its child; the assembly is the
        // selection the search returns. The factory exists only while Search2Click runs, and the
        // result is appended to the source tree after T.
        auto archive = std::make_shared<ScriptedArchive>();
        const int part = archive->add(QStringLiteral("Д-1"), QStringLiteral("Деталь"), 4);
        archive->selection = {archive->add(QStringLiteral("Н-1"), QStringLiteral("Насос"), 3,
                                           {{part, QStringLiteral("1"), QStringLiteral("2 шт")}})};
        ScriptedServerFactory factory(archive);
        form->Search2Click();
        break;
    }
    }
}

} // namespace

// Needed so that addColumn<Act> and QFETCH can store the enum in QVariant.
Q_DECLARE_METATYPE(Act)

class TestUndo : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and data row, so messages seen by one row never count for
    // the next.
    void init() { seenMessages().clear(); }
    void commands_data();
    void commands();
    void menu();
    void keys_data();
    void keys();
    void randomHistoryGivesBackTheBytes();
};

// Each row gives the command, the starting catalog and source as text, the nodes to select as
// "catalog,source", the caption expected after the undo and redo prefixes, and the expected
// state() after the command.
void TestUndo::commands_data()
{
    QTest::addColumn<Act>("act");
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("after");

    // One node per line, with tabs giving depth; shape() renders this text as R(A(A1),B,C(C1)).
    const QString tree = QStringLiteral("R\n\tA\n\t\tA1\n\tB\n\tC\n\t\tC1\n");
    const QString source = QStringLiteral("S\n\tU\n\t\tU1\n\tP\n");
    // Pipe-separated entries whose first field is the position. Sorting puts 1 before 2, and
    // renaming turns each entry into its two middle fields, for example "Б Болт".
    const QString entry = QStringLiteral("R\n\t2|Б|Болт|1|шт|\n\t1|А|Ось|1|шт|\n");
    // Both trees start empty and nothing is selected, so both selections render as "-".
    QTest::newRow("main assembly")
        << Act::MainAssembly << QString() << QString() << QString() << "Главная Сборка"
        << "Изделие[Изделие] / [-]";
    QTest::newRow("copy node") << Act::CopyNode << tree << source << "A,U"
                               << "Копировать узел"
                               << "R(A(A1,U),B,C(C1))[A] / S(U(U1),P)[U]";
    QTest::newRow("copy children") << Act::CopyChildren << tree << source << "B,S"
                                   << "Копировать дочерние"
                                   << "R(A(A1),B(U,P),C(C1))[B] / S(U(U1),P)[S]";
    QTest::newRow("copy leaf children") << Act::CopyLeafChildren << tree << source << "B,S"
                                        << "Копировать дочерние без состава"
                                        << "R(A(A1),B(P),C(C1))[B] / S(U(U1),P)[S]";
    QTest::newRow("drop moves") << Act::DropMove << tree << source << "A,U"
                                << "Переместить"
                                << "R(B(A(A1)),C(C1))[A] / S(U(U1),P)[U]";
    QTest::newRow("drop copies") << Act::DropCopy << tree << source << "C1,U"
                                 << "Копировать"
                                 << "R(A(A1),B(U(U1)),C(C1))[C1] / S(U(U1),P)[U]";
    QTest::newRow("add section") << Act::AddSection << tree << source << "A1,U"
                                 << "Добавить Раздел"
                                 << "R(A(A1),B,C(C1),Крепёж)[Крепёж] / S(U(U1),P)[U]";
    QTest::newRow("add entry") << Act::AddEntry << tree << source << "B,U"
                               << "Добавить вручную"
                               << "R(A(A1),B(5|Д-5|||шт|),C(C1))[B] / S(U(U1),P)[U]";
    QTest::newRow("edit entry") << Act::EditEntry << tree << source << "B,U"
                                << "Изменить запись"
                                << "R(A(A1),5|Д-5|||шт|,C(C1))[5|Д-5|||шт|] / S(U(U1),P)[U]";
    QTest::newRow("edit main assembly") << Act::EditMainAssembly << tree << source << "R,U"
                                        << "Изменить запись"
                                        << "Насос(A(A1),B,C(C1))[Насос] / S(U(U1),P)[U]";
    QTest::newRow("edit in place") << Act::EditInPlace << tree << source << "C,U"
                                   << "Изменить текст"
                                   << "R(A(A1),B,Вал(C1))[Вал] / S(U(U1),P)[U]";
    QTest::newRow("delete") << Act::Delete << tree << source << "A,U"
                            << "Удалить"
                            << "R(B,C(C1))[B] / S(U(U1),P)[U]";
    QTest::newRow("delete children") << Act::DeleteChildren << tree << source << "R,U"
                                     << "Удалить  дочерние"
                                     << "R[R] / S(U(U1),P)[U]";
    QTest::newRow("sort children") << Act::Sort << entry << source << "R,U"
                                   << "Сортировать дочерние"
                                   << "R(1|А|Ось|1|шт|,2|Б|Болт|1|шт|)[R] / S(U(U1),P)[U]";
    QTest::newRow("rename all") << Act::RenameAll << entry << source << "R,U"
                                << "Переименовать все"
                                << "R(Б Болт,А Ось)[R] / S(U(U1),P)[U]";
    QTest::newRow("load tree") << Act::LoadTree << tree << source << "A,U"
                               << "Загрузить из файла дерево каталога"
                               << "N(N1)[-] / S(U(U1),P)[U]";
    QTest::newRow("load pair") << Act::LoadPair << tree << source << "A,U"
                               << "Загрузить из файла все"
                               << "N(N1)[-] / M[-]";
    QTest::newRow("load pair without partner")
        << Act::LoadPairWithoutPartner << tree << source + "T\n"
        << "A,T"
        << "Загрузить из файла все"
        << "N(N1)[-] / T[T]";
    QTest::newRow("import") << Act::Import << tree << source + "T\n"
                            << "A,T"
                            << "Загрузить из Search"
                            << "R(A(A1),B,C(C1))[A] / T,0|Н-1|Насос|||(1|Д-1|Деталь|2|шт|)[T]";
}

// Builds the trees, selects, runs one command and checks the result and caption. It then undoes,
// redoes and undoes again, so both directions are compared against the full state, selections
// included.
void TestUndo::commands()
{
    QFETCH(Act, act);
    QFETCH(QString, catalog);
    QFETCH(QString, source);
    QFETCH(QString, selected);
    QFETCH(QString, caption);
    QFETCH(QString, after);
    Builder b;
    setTree(b.catalog(), catalog.toUtf8().constData());
    setTree(b.source(), source.toUtf8().constData());
    b.show();
    const QStringList chosen = selected.split(u',');
    // An empty tree has nothing to select, as in the main assembly row.
    if (!catalog.isEmpty())
        select(b.catalog(), chosen.value(0));
    if (!source.isEmpty())
        select(b.source(), chosen.value(1));
    const QString before = state(b);

    perform(b, act);
    QVERIFY(modalAnswersDone());
    QCOMPARE(state(b), after);
    QCOMPARE(b.form->Undo1->text(), QStringLiteral("Отменить: ") + caption);
    QVERIFY(b.form->Undo1->isEnabled());
    // Each command, dialogs included, must leave exactly one entry on the stack.
    QCOMPARE(b.form->document()->history()->count(), 1);

    b.form->Undo1->trigger();
    QCOMPARE(state(b), before);
    QCOMPARE(b.form->Redo1->text(), QStringLiteral("Повторить: ") + caption);
    b.form->Redo1->trigger();
    QCOMPARE(state(b), after);
    b.form->Undo1->trigger();
    QCOMPARE(state(b), before);
}

// Checks the wiring of the undo and redo actions in menu N13, their shortcuts, and how their text
// and enabled state follow the stack.
void TestUndo::menu()
{
    Builder b;
    QCOMPARE(b.form->Undo1->objectName(), QStringLiteral("Undo1"));
    QCOMPARE(b.form->Redo1->objectName(), QStringLiteral("Redo1"));
    QVERIFY(b.form->N13->actions().contains(b.form->Undo1));
    QVERIFY(b.form->N13->actions().contains(b.form->Redo1));
    QCOMPARE(b.form->Undo1->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)});
    QCOMPARE(b.form->Redo1->shortcuts(),
             QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Y),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    QVERIFY(!b.form->Undo1->isEnabled());
    QVERIFY(!b.form->Redo1->isEnabled());
    QCOMPARE(b.form->Undo1->text(), QStringLiteral("Отменить"));
    QCOMPARE(b.form->Redo1->text(), QStringLiteral("Повторить"));

    setTree(b.catalog(), "R\n\tA\n\tB\n");
    select(b.catalog(), "A");
    // Two commands are pushed, so the undo text names the later one and redo stays disabled until
    // an undo happens.
    b.form->N10Click();
    select(b.catalog(), "R");
    b.form->N11Click();
    QCOMPARE(b.form->Undo1->text(), QStringLiteral("Отменить: Удалить  дочерние"));
    QVERIFY(!b.form->Redo1->isEnabled());
    b.form->Undo1->trigger();
    QCOMPARE(b.form->Undo1->text(), QStringLiteral("Отменить: Удалить"));
    QCOMPARE(b.form->Redo1->text(), QStringLiteral("Повторить: Удалить  дочерние"));
    QVERIFY(b.form->Redo1->isEnabled());
    b.form->Undo1->trigger();
    // Once the stack is fully undone, the action falls back to its bare caption and the tree is
    // back to R(A,B).
    QVERIFY(!b.form->Undo1->isEnabled());
    QCOMPARE(b.form->Undo1->text(), QStringLiteral("Отменить"));
    QCOMPARE(shape(b.catalog()), QStringLiteral("R(A,B)"));
    // A new command throws away what could have been redone.
    select(b.catalog(), "B");
    b.form->N10Click();
    QVERIFY(!b.form->Redo1->isEnabled());
}

void TestUndo::keys_data()
{
    QTest::addColumn<int>("redoKey");
    QTest::addColumn<int>("redoModifiers");
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
}

// Deletes A, then drives undo and redo only through the keyboard, once for each redo shortcut in
// keys_data.
void TestUndo::keys()
{
    QFETCH(int, redoKey);
    QFETCH(int, redoModifiers);
    Builder b;
    setTree(b.catalog(), "R\n\tA\n\tB\n");
    b.show();
    select(b.catalog(), "A");
    b.form->N10Click();
    // The keys go where the user works: the other tree has the focus.
    b.source()->setFocus();
    // Focus changes arrive as events, so the test waits until the source tree really has focus
    // before pressing keys.
    QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == b.source(); }));
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(shape(b.catalog()), QStringLiteral("R(A,B)"));
    // Undo must also restore the selection on the deleted node.
    QCOMPARE(selectedText(b.catalog()), QStringLiteral("A"));
    pressKey(Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
    QCOMPARE(shape(b.catalog()), QStringLiteral("R(B)"));
}

// Several hundred random commands over a generated tree: undoing them all
// gives back the starting file byte for byte, redoing them all the end.
void TestUndo::randomHistoryGivesBackTheBytes()
{
    // Drives BuilderDocument directly on two bare tree widgets, without the form. The fixed seed
    // makes every run produce the same history.
    QTemporaryDir dir;
    QTreeWidget catalog;
    QTreeWidget source;
    BuilderDocument document(&catalog, &source);
    QRandomGenerator random(1251);
    CatalogTree start;
    // Places 40 entries: while the current level has nodes, each placement goes one level deeper
    // under a random node with probability 2/3. i % 7 makes positions 0 to 6 repeat, so sorting
    // meets duplicates.
    for (int i = 0; i < 40; ++i) {
        TreeNode node{QStringLiteral("%1|Д-%2|Деталь %2|1|шт|").arg(i % 7).arg(i), {}};
        std::vector<TreeNode> *siblings = &start;
        while (!siblings->empty() && random.bounded(3) != 0)
            siblings = &(*siblings)[random.bounded(int(siblings->size()))].children;
        siblings->push_back(node);
    }
    fillTreeWidget(&catalog, start);
    fillTreeWidget(&source, {{QStringLiteral("S"), {{QStringLiteral("U"), {}}}}});
    // Saves the tree to the same temporary path each time and reads the bytes back, so every
    // comparison checks the saved file format.
    const auto file = [&](QTreeWidget *tree) {
        const QString path = dir.filePath(QStringLiteral("tree.dat"));
        saveTreeView(tree, path);
        return readBytes(path);
    };
    // Appends the selected text after a slash, so a step's check also covers the selection.
    const auto bytes = [&](QTreeWidget *tree) {
        return file(tree) + "/" + selectedText(tree).toUtf8();
    };
    // Collects every item at any depth and picks one at random. It returns null only when the
    // catalog is empty.
    const auto anyNode = [&]() -> QTreeWidgetItem * {
        QList<QTreeWidgetItem *> all;
        forEachItemBelow(catalog.invisibleRootItem(), [&](QTreeWidgetItem *item, int) {
            all.append(item);
            return true;
        });
        return all.isEmpty() ? nullptr : all[random.bounded(int(all.size()))];
    };
    const QByteArray first = file(&catalog);
    int count = 0;
    for (int step = 0; step < 700; ++step) {
        QTreeWidgetItem *node = anyNode();
        if (node)
            catalog.setCurrentItem(node);
        const QByteArray before = bytes(&catalog);
        const int pushed = document.history()->count();
        const QString text = QStringLiteral("%1|Н-%2|Новый|2|шт|").arg(step % 5).arg(step);
        // With an empty catalog, bounded(1) always gives 0, so only addNode runs, with a null
        // node.
        switch (random.bounded(node ? 9 : 1)) {
        case 0:
            document.addNode(&catalog, node, text, QStringLiteral("add"), random.bounded(2));
            break;
        case 1:
            document.remove(&catalog, node, QStringLiteral("remove"));
            break;
        case 2:
            // Skipped steps push nothing and are not counted.
            if (node->childCount() == 0)
                continue;
            document.removeChildren(&catalog, node, QStringLiteral("children"));
            break;
        case 3: {
            // The target must be neither the node nor below it, because moving a node into its own
            // subtree could not be done. The node goes under the target's parent, with either the
            // target or nullptr passed as the last argument.
            QTreeWidgetItem *target = anyNode();
            if (target == node || isProperAncestor<QTreeWidgetItem>(
                                      node, target, [](auto *i) { return i->parent(); }))
                continue;
            document.move(&catalog, node, target->parent(), random.bounded(2) ? target : nullptr,
                          QStringLiteral("move"));
            break;
        }
        case 4:
            document.setText(&catalog, node, text, QStringLiteral("text"));
            break;
        case 5: {
            // A renamed entry's position is no number: such children stay unsorted.
            std::vector<int> order;
            try {
                // sortedChildOrder throws IpcatError when a child's position cannot be read; such
                // steps are skipped.
                order = sortedChildOrder(childTexts(node));
            } catch (const IpcatError &) {
                continue;
            }
            document.reorderChildren(&catalog, node, std::move(order), QStringLiteral("sort"));
            break;
        }
        case 6:
            document.renameAll(&catalog, displayText, QStringLiteral("rename"));
            break;
        case 7:
            // Copies the source's top node S, with its child U, under the chosen node.
            document.addCopies(&catalog, node, {source.topLevelItem(0)}, QStringLiteral("copy"));
            break;
        case 8:
            // Replacing the whole tree with the starting one is picked only one time in ten, so
            // most of the history stays on a tree that keeps changing.
            if (random.bounded(10) != 0)
                continue;
            document.replace(&catalog, start, QStringLiteral("load"));
            break;
        }
        // A command that would change nothing is not recorded.
        if (document.history()->count() == pushed)
            continue;
        ++count;
        // Each step on its own too, so a failure names its command.
        const QByteArray done = bytes(&catalog);
        document.history()->undo();
        // On failure, redoText names the command that was just undone, and undoText after the redo
        // names it too.
        QVERIFY2(bytes(&catalog) == before, qPrintable(document.history()->redoText()));
        document.history()->redo();
        QVERIFY2(bytes(&catalog) == done, qPrintable(document.history()->undoText()));
    }
    // Proves that enough of the 700 steps were recorded for the full round trip to mean something.
    QVERIFY(count > 300);
    QUndoStack *history = document.history();
    const QByteArray last = bytes(&catalog);
    // Makes sure the end state differs from the start, so restoring first is not trivially true.
    QVERIFY(file(&catalog) != first);
    while (history->canUndo())
        history->undo();
    // Only the file is compared here, because first was taken before any node was selected.
    QCOMPARE(file(&catalog), first);
    while (history->canRedo())
        history->redo();
    // Redoing every command must bring back both the last file and its selection.
    QCOMPARE(bytes(&catalog), last);
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
