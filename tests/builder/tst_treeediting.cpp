// The tree builder's editing: layout, main assembly, copies, drags, deletion, sorting.
#include "builderfixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

class TestTreeEditing : public QObject
{
    Q_OBJECT
private slots:
    void init() { seenMessages().clear(); }
    void layout();
    void resizeSplitsColumns();
    void nothingCoveredAtAnySize();
    void menus();
    void mainAssembly_data();
    void mainAssembly();
    void mainAssemblyOnlyOnEmptyTree();
    void copyButtons_data();
    void copyButtons();
    void moveByDrop_data();
    void moveByDrop();
    void copyByDropFromSource();
    void dropsNeedANode();
    void rightClickSelectsAndOpensMenu();
    void deleteNodes();
    void sortChildren();
    void sortFailureMovesNothing();
    void commandsIgnoreEmptyTree();
};

// Pins the form's fixed layout. The middle panel is held at 89 pixels wide: its minimum and
// maximum both equal its width, so resizing cannot stretch it. The five buttons sit inside that
// panel.
void TestTreeEditing::layout()
{
    Builder b;
    b.show();
    TForm4 *form = b.form;
    QCOMPARE(form->windowTitle(), QStringLiteral("Создание дерева для каталога"));
    QCOMPARE(form->Panel2->width(), 89);
    QCOMPARE(form->Panel2->minimumWidth(), 89);
    QCOMPARE(form->Panel2->maximumWidth(), 89);
    // Each entry pairs a button with its caption and its top edge. The tops step down by 31 or 32
    // pixels: 80, 111, 143, 174, 205.
    const QList<QPair<QPushButton *, QPair<const char *, int>>> buttons{
        {form->Button1, {"<", 80}},
        {form->Button2, {"<< +", 111}},
        {form->Button5, {"<+", 143}},
        {form->Button3, {"+ Раздел", 174}},
        {form->Button4, {"+ Вручную", 205}}};
    for (const auto &[button, expected] : buttons) {
        QCOMPARE(button->text(), QString::fromUtf8(expected.first));
        QCOMPARE(button->geometry().top(), expected.second);
        QCOMPARE(button->size(), QSize(75, 25));
        QCOMPARE(button->parentWidget(), form->Panel2);
    }
    QCOMPARE(form->TreeView1->parentWidget(), form->Panel1);
    QCOMPARE(form->TreeView2->parentWidget(), form->Panel3);
    // The panels run left to right as catalogue tree, buttons, source tree. The right panel ends
    // on the form's last pixel column.
    QVERIFY(form->Panel1->x() < form->Panel2->x() && form->Panel2->x() < form->Panel3->x());
    QCOMPARE(form->Panel3->geometry().right(), form->width() - 1);
    QCOMPARE(form->TreeView1->indentation(), 19);
    // Only the catalogue tree takes drops and only the source tree starts drags. The drag tests
    // below depend on this split.
    QVERIFY(form->TreeView1->acceptDrops());
    QVERIFY(!form->TreeView2->acceptDrops());
    QVERIFY(form->TreeView2->dragEnabled());
    QCOMPARE(form->TreeView1->contextMenuPolicy(), Qt::CustomContextMenu);
    QVERIFY(form->TreeView2->contextMenuPolicy() != Qt::CustomContextMenu);
    QVERIFY(form->TreeView1->editTriggers() & QAbstractItemView::EditKeyPressed);
    // The inactive highlight equals the active one, so the source tree's selection looks the same
    // after focus moves to the catalogue tree.
    const QPalette look = form->TreeView2->palette();
    QCOMPARE(look.color(QPalette::Inactive, QPalette::Highlight),
             look.color(QPalette::Active, QPalette::Highlight));
    // Both dialogs must be Qt's widget-based ones, because dialogsListTreeFilesOfAnyCase looks for
    // their child list view. They also skip the overwrite question, which saveCatalog relies on
    // when it replaces a file.
    for (QFileDialog *dialog : {form->SaveDialog1, form->OpenDialog1}) {
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(dialog->defaultSuffix(), QString());
        QCOMPARE(dialog->parent(), form);
    }
    // The two labels differ only in letter case. The bracket pattern matches the ending in any
    // case, so "b.DAT" and "c.Dat" are listed.
    QCOMPARE(form->SaveDialog1->nameFilters(), QStringList{"*.Dat (*.[Dd][Aa][Tt])"});
    QCOMPARE(form->OpenDialog1->nameFilters(), QStringList{"*.dat (*.[Dd][Aa][Tt])"});
    QVERIFY(form->SaveDialog1->testOption(QFileDialog::HideNameFilterDetails));
    QCOMPARE(form->SaveDialog1->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(form->OpenDialog1->acceptMode(), QFileDialog::AcceptOpen);
}

// The left panel tracks the outer frame width. For example, a frame 421 pixels wide gives 421 / 2
// = 210 by integer division, minus 44, so 166.
void TestTreeEditing::resizeSplitsColumns()
{
    Builder b;
    b.show();
    for (int width : {650, 900, 421, 1001}) {
        b.form->resize(width, 600);
        // The resize event must reach the form's handler before the panel width is read.
        QCoreApplication::processEvents();
        QCOMPARE(b.form->Panel1->width(), b.form->frameGeometry().width() / 2 - 44);
    }
}

// Runs the fixture's covering check on the form and on the button panel at three sizes: the design
// size, a larger one, and one that is only taller.
void TestTreeEditing::nothingCoveredAtAnySize()
{
    Builder b;
    b.show();
    const QSize design = b.form->size();
    for (const QSize size : {design, QSize(1600, 1000), QSize(design.width(), 1000)}) {
        b.form->resize(size);
        QCoreApplication::processEvents();
        verifyNothingCovered(b.form);
        verifyNothingCovered(b.form->Panel2);
    }
}

// Actions are found by object name, so renaming either an object or a caption fails here. Captions
// are compared exactly, including the trailing space in N2's caption and the double space in
// N11's.
void TestTreeEditing::menus()
{
    Builder b;
    const QList<QPair<const char *, const char *>> items{
        {"Search2", "Загрузить из Search"},
        {"N2", "Сохранить в файл дерево каталога "},
        {"N3", "Сохранить все"},
        {"N4", "Загрузить из файла дерево каталога"},
        {"N1", "Загрузить из файла все"},
        {"N7", "Выход"},
        {"N9", "Главная Сборка"},
        {"N8", "Добавить Раздел"},
        {"N12", "Добавить вручную"},
        {"N16", "Создать Спецификации"},
        {"N14", "Переименовать все"},
        {"N17", "Спецификация"},
        {"N15", "Изменить запись"},
        {"N10", "Удалить"},
        {"N11", "Удалить  дочерние"},
        {"N18", "Сортировать дочерние"}};
    for (const auto &[name, caption] : items) {
        auto *action = b.form->findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action, name);
        QCOMPARE(action->text(), QString::fromUtf8(caption));
    }
    QStringList top;
    for (QAction *menu : b.form->MainMenu1->actions())
        top.append(menu->text());
    QCOMPARE(top, QStringList({"Файл", "Дерево", "Правка"}));
    const QList<QAction *> file = b.form->N5->actions();
    // The File menu must end with a separator followed by the exit item.
    QVERIFY(file.at(file.size() - 2)->isSeparator());
    QCOMPARE(file.last(), b.form->N7);
    // The catalogue tree's context menu holds exactly these five actions, in this order.
    QCOMPARE(b.form->PopupMenu1->actions(),
             QList<QAction *>({b.form->N17, b.form->N15, b.form->N10, b.form->N11, b.form->N18}));
}

// A typed name becomes the only root. An accepted empty answer adds nothing, and so does a
// cancelled dialog even though it holds text.
void TestTreeEditing::mainAssembly_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    QTest::newRow("typed") << QStringLiteral("Насос НЦ-2") << true << QStringLiteral("Насос НЦ-2");
    QTest::newRow("empty answer") << QString() << true << QString();
    QTest::newRow("cancelled") << QStringLiteral("ignored") << false << QString();
}

void TestTreeEditing::mainAssembly()
{
    QFETCH(QString, answer);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    Builder b;
    QStringList seen;
    // The queued answer goes to the next input dialog; seen collects the three strings that dialog
    // showed.
    answerInput(answer, ok, &seen);
    b.form->N9Click();
    // This fails if the queued answer was never used, that is, if no input dialog opened.
    QVERIFY(modalAnswersDone());
    QCOMPARE(seen, QStringList({"Головная сборка", "Введите", ""}));
    QCOMPARE(shape(b.catalog()), expected);
    // The new root also ends up selected.
    if (!expected.isEmpty())
        QCOMPARE(selectedNode(b.catalog())->text(0), expected);
}

// With a root already present, the command must not open any dialog. The wait lets a dialog posted
// through the event loop appear. clearModalAnswers then drops the unused handler so it cannot
// answer a dialog in a later case.
void TestTreeEditing::mainAssemblyOnlyOnEmptyTree()
{
    Builder b;
    setTree(b.catalog(), "R\n");
    bool asked = false;
    answerNextModal([&](QWidget *widget) {
        asked = true;
        widget->close();
    });
    b.form->N9Click();
    QCoreApplication::processEvents();
    QTest::qWait(30);
    QVERIFY(!asked);
    clearModalAnswers();
    QCOMPARE(shape(b.catalog()), QStringLiteral("R"));
}

// The source tree is S(P1,U(U1),P2). Button1 copies the selected node alone, so S arrives without
// children. Button2 copies S's children without their own subtrees: U arrives without U1. Button5
// copies only the childless children, so U is skipped. With no catalogue selection the copies go
// to the top level; with no source selection nothing changes.
void TestTreeEditing::copyButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("catalogSelected");
    QTest::addColumn<QString>("sourceSelected");
    QTest::addColumn<QString>("expected");
    QTest::newRow("< copies one node") << "Button1"
                                       << "K"
                                       << "S"
                                       << "R(K(S))";
    QTest::newRow("<< + copies children") << "Button2"
                                          << "K"
                                          << "S"
                                          << "R(K(P1,U,P2))";
    QTest::newRow("<+ copies leaf children") << "Button5"
                                             << "K"
                                             << "S"
                                             << "R(K(P1,P2))";
    QTest::newRow("no catalogue selection: top level") << "Button1"
                                                       << ""
                                                       << "U"
                                                       << "R(K),U";
    QTest::newRow("children to top level") << "Button2"
                                           << ""
                                           << "S"
                                           << "R(K),P1,U,P2";
    QTest::newRow("no source selection") << "Button2"
                                         << "K"
                                         << ""
                                         << "R(K)";
}

void TestTreeEditing::copyButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, catalogSelected);
    QFETCH(QString, sourceSelected);
    QFETCH(QString, expected);
    Builder b;
    setTree(b.catalog(), "R\n\tK\n");
    setTree(b.source(), "S\n\tP1\n\tU\n\t\tU1\n\tP2\n");
    if (!catalogSelected.isEmpty())
        select(b.catalog(), catalogSelected);
    if (!sourceSelected.isEmpty())
        select(b.source(), sourceSelected);
    // The slot name is built from the row, for example "Button2" plus "Click". invokeMethod
    // returns false if no such slot exists.
    QVERIFY(QMetaObject::invokeMethod(b.form, qPrintable(button + "Click")));
    QCOMPARE(shape(b.catalog()), expected);
    // Copying never alters the source tree, in every row.
    QCOMPARE(shape(b.source()), QStringLiteral("S(P1,U(U1),P2)"));
}

// The rows show the drop rules on R(A(A1),B,C(C1)). Dropping on a childless node under the same
// parent makes the dragged node its child (A onto B). In every other accepted case the dragged
// node goes just before the target among the target's siblings, even onto its own parent (A1 lands
// before A). A drop on itself changes nothing. A drop on its own descendant is refused.
void TestTreeEditing::moveByDrop_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("expected");
    // R(A(A1),B,C(C1))
    QTest::newRow("onto leaf sibling: its only child") << "B"
                                                       << "A1" << true << "R(A(B,A1),C(C1))";
    QTest::newRow("same parent, leaf") << "A"
                                       << "B" << true << "R(B(A(A1)),C(C1))";
    QTest::newRow("sibling with children: before it") << "B"
                                                      << "A" << true << "R(B,A(A1),C(C1))";
    QTest::newRow("other parent: before target") << "A"
                                                 << "C1" << true << "R(B,C(A(A1),C1))";
    QTest::newRow("onto own parent: before it") << "A1"
                                                << "A" << true << "R(A1,A,B,C(C1))";
    QTest::newRow("to top level") << "C1"
                                  << "R" << true << "C1,R(A(A1),B,C)";
    QTest::newRow("onto itself") << "A"
                                 << "A" << true << "R(A(A1),B,C(C1))";
    QTest::newRow("onto a descendant") << "A"
                                       << "A1" << false << "R(A(A1),B,C(C1))";
    QTest::newRow("root onto grandchild") << "R"
                                          << "C1" << false << "R(A(A1),B,C(C1))";
}

void TestTreeEditing::moveByDrop()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(bool, accepted);
    QFETCH(QString, expected);
    Builder b;
    setTree(b.catalog(), "R\n\tA\n\t\tA1\n\tB\n\tC\n\t\tC1\n");
    b.show();
    select(b.catalog(), dragged);
    const QPoint at = pointOf(b.catalog(), target);
    // No drag is recorded until a drag-over runs; the drag-over then records that the drag came
    // from the catalogue.
    QCOMPARE(b.form->dragSource(), TForm4::DragSource::None);
    QCOMPARE(b.form->TreeView1DragOver(b.catalog(), at), accepted);
    QCOMPARE(b.form->dragSource(), TForm4::DragSource::Catalog);
    // Even a drop the drag-over refused must not cut a subtree off.
    b.form->TreeView1DragDrop(b.catalog(), at);
    QCOMPARE(shape(b.catalog()), expected);
    // The new parent of the moved node must be expanded so the node stays visible.
    QTreeWidgetItem *moved = node(b.catalog(), dragged);
    if (moved->parent())
        QVERIFY(moved->parent()->isExpanded());
    QCOMPARE(shape(b.source()), QString());
}

// A drop from the source tree copies the whole selected subtree, U with U1, U11 and U2, under the
// target K after K1. The drop point picks the target, not the catalogue selection K1, and the
// source keeps its shape.
void TestTreeEditing::copyByDropFromSource()
{
    Builder b;
    setTree(b.catalog(), "R\n\tK\n\t\tK1\n");
    setTree(b.source(), "S\n\tU\n\t\tU1\n\t\t\tU11\n\t\tU2\n\tP\n");
    b.show();
    select(b.source(), "U");
    select(b.catalog(), "K1");
    const QPoint at = pointOf(b.catalog(), "K");
    QVERIFY(b.form->TreeView1DragOver(b.source(), at));
    QCOMPARE(b.form->dragSource(), TForm4::DragSource::Source);
    b.form->TreeView1DragDrop(b.source(), at);
    QCOMPARE(shape(b.catalog()), QStringLiteral("R(K(K1,U(U1(U11),U2)))"));
    QCOMPARE(shape(b.source()), QStringLiteral("S(U(U1(U11),U2),P)"));
    // Copies are new nodes: editing one leaves the source alone.
    node(b.catalog(), "U11")->setText(0, "changed");
    QCOMPARE(node(b.source(), "U1")->child(0)->text(0), QStringLiteral("U11"));
}

// Drag-overs on empty space, or from a widget that is neither tree, are refused and leave no drag
// source recorded. A drag that was accepted over a node and then dropped on empty space adds
// nothing.
void TestTreeEditing::dropsNeedANode()
{
    Builder b;
    setTree(b.catalog(), "R\n");
    setTree(b.source(), "S\n");
    b.show();
    select(b.catalog(), "R");
    select(b.source(), "S");
    // With R as the only row, a point 5 pixels above the bottom of the viewport hits no row.
    const QPoint empty(5, b.catalog()->viewport()->height() - 5);
    QVERIFY(!b.form->TreeView1DragOver(b.catalog(), empty));
    QVERIFY(!b.form->TreeView1DragOver(b.source(), empty));
    QVERIFY(!b.form->TreeView1DragOver(b.form->Button1, pointOf(b.catalog(), "R")));
    QCOMPARE(b.form->dragSource(), TForm4::DragSource::None);
    // A drag from the source tree was allowed over a node, then dropped off it.
    QVERIFY(b.form->TreeView1DragOver(b.source(), pointOf(b.catalog(), "R")));
    b.form->TreeView1DragDrop(b.source(), empty);
    QCOMPARE(shape(b.catalog()), QStringLiteral("R"));
}

void TestTreeEditing::rightClickSelectsAndOpensMenu()
{
    Builder b;
    setTree(b.catalog(), "R\n\tA\n\tB\n");
    b.show();
    select(b.catalog(), "A");
    // Emitting the signal runs the form's handler without a mouse event. The handler must move the
    // selection from A to the node under the point, B, and show the menu, which is hidden
    // afterwards so it does not stay open.
    emit b.catalog()->customContextMenuRequested(pointOf(b.catalog(), "B"));
    QCOMPARE(selectedNode(b.catalog())->text(0), QStringLiteral("B"));
    QVERIFY(b.form->PopupMenu1->isVisible());
    b.form->PopupMenu1->hide();
}

// N11Click removes every descendant of A, including the grandchild A11, but keeps A. N10Click then
// removes A itself. With nothing selected, both leave the tree unchanged.
void TestTreeEditing::deleteNodes()
{
    Builder b;
    setTree(b.catalog(), "R\n\tA\n\t\tA1\n\t\t\tA11\n\t\tA2\n\tB\n");
    select(b.catalog(), "A");
    b.form->N11Click();
    QCOMPARE(shape(b.catalog()), QStringLiteral("R(A,B)"));
    select(b.catalog(), "A");
    b.form->N10Click();
    QCOMPARE(shape(b.catalog()), QStringLiteral("R(B)"));
    b.catalog()->clearSelection();
    b.form->N10Click();
    b.form->N11Click();
    QCOMPARE(shape(b.catalog()), QStringLiteral("R(B)"));
}

// Sorting R's children keeps each child's subtree and expanded state. It leaves R selected and
// shows no message.
void TestTreeEditing::sortChildren()
{
    Builder b;
    setTree(b.catalog(), "R\n"
                         "\t10|A|Корпус|1|шт|\n\t\tinside A\n"
                         "\t2|B|Вал|1|шт|\n"
                         "\t02|C|Шайба|1|шт|\n"
                         "\t1|D|Винт|4|шт|\n");
    node(b.catalog(), QStringLiteral("10|A|Корпус|1|шт|"))->setExpanded(true);
    select(b.catalog(), "R");
    b.form->N18Click();
    QVERIFY(seenMessages().isEmpty());
    QCOMPARE(shape(b.catalog()), QStringLiteral("R(02|C|Шайба|1|шт|,1|D|Винт|4|шт|,2|B|Вал|1|шт|,"
                                                "10|A|Корпус|1|шт|(inside A))"));
    QVERIFY(node(b.catalog(), QStringLiteral("10|A|Корпус|1|шт|"))->isExpanded());
    QCOMPARE(selectedNode(b.catalog())->text(0), QStringLiteral("R"));
}

// The child "Раздел" gives the integer conversion an empty value. After the message is dismissed,
// every child is still in its first place, so no move happens before the failure.
void TestTreeEditing::sortFailureMovesNothing()
{
    Builder b;
    setTree(b.catalog(), "R\n\t3|A|||\n\tРаздел\n\t1|B|||\n");
    select(b.catalog(), "R");
    answerMessageBox(QMessageBox::Ok);
    b.form->N18Click();
    QCOMPARE(seenMessages(), QStringList{"'' is not a valid integer value"});
    QCOMPARE(shape(b.catalog()), QStringLiteral("R(3|A|||,Раздел,1|B|||)"));
}

// With an empty catalogue, every listed command does nothing. No dialog is left open, no message
// appears, the catalogue stays empty, and the selected source tree is untouched. In copyButtons,
// by contrast, a catalogue with no selection still takes copies at the top level.
void TestTreeEditing::commandsIgnoreEmptyTree()
{
    Builder b;
    setTree(b.source(), "S\n\tP\n");
    select(b.source(), "S");
    for (const char *slot : {"Button1Click", "Button2Click", "Button5Click", "Button3Click",
                             "Button4Click", "N8Click", "N12Click", "N15Click", "N10Click",
                             "N11Click", "N18Click", "N17Click", "N14Click", "N16Click"})
        QVERIFY(QMetaObject::invokeMethod(b.form, slot));
    // The wait lets any dialog posted through the event loop appear before the check.
    QTest::qWait(20);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(shape(b.catalog()), QString());
    QCOMPARE(shape(b.source()), QStringLiteral("S(P)"));
    QVERIFY(seenMessages().isEmpty());
}

QTEST_MAIN(TestTreeEditing)
#include "tst_treeediting.moc"
