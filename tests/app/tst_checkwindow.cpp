/*
 * Exercises the catalog check run from the main window's CheckCatalog1 action, and renumbering a
 * part position from the lines list's Renumber1 action. fillWorkspace writes a tree, parts lists,
 * one general view and its call-out DATA file with known faults, so the check window's table has
 * five expected rows. The tests sort that table, double-click rows to jump to a parts list, a tree
 * node or the editor, and answer the renumber input box. Each dialog and message box is answered
 * by a handler queued before the call that raises it, and cleanup drops any answer left unused.
 */
#include "app/Unit1.h"
#include "app/checkwindow.h"
#include "catalog/textfile.h"
#include "editor/Unit7.h"
#include "keyboard.h"
#include "modal.h"
#include "platform/filelistbox.h"
#include "programfixture.h"

#include <QAction>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Shared by the tree, А's parts list and the tests that compare lines; position 3 is the one no
// call-out names.
const QStringList PartsList{QStringLiteral("1|А.01|Корпус|1|шт|"),
                            QStringLiteral("2|А.02|Крышка|1|шт|"),
                            QStringLiteral("3|Болт М8|Болт|2|шт|")};

// Assembly "А": position 3 is called out nowhere, call-out 7 is in no line;
// "Д_SP.Dat" belongs to no node of the tree and has no pictures; assembly
// "Б" of the tree has no parts list.
void fillWorkspace(ProgramFixture &program)
{
    program.addNoneJpg();
    // Tab count sets the depth: the root, assembly А one tab in, its parts two tabs in.
    QStringList tree{QStringLiteral("Изделие"), QStringLiteral("\t|А|Изделие А|1|шт|")};
    for (const QString &line : PartsList)
        tree.append(QStringLiteral("\t\t") + line);
    // Б's line has no tab, so it sits at the top level beside the root, with its one part a tab
    // in.
    tree += QStringList{QStringLiteral("|Б|Стойка|1|шт|"), QStringLiteral("\t1|Б.1|Лапа|1|шт|")};
    writeTextLines(program.path(QStringLiteral("Tree.dat")), tree);
    QDir(program.baseDir()).mkpath(QStringLiteral("SP"));
    QDir(program.baseDir()).mkpath(QStringLiteral("DATA"));
    writeTextLines(program.path(QStringLiteral("SP/А_SP.Dat")), PartsList);
    writeTextLines(program.path(QStringLiteral("SP/Д_SP.Dat")),
                   {QStringLiteral("1|Д.1|Ось|1|шт|")});
    writeJpeg(program.path(QStringLiteral("Pic/А/А_Общий вид.Jpg")), 300, 200);
    // The last field of each entry is the position it calls out, the field renumbering rewrites: 1
    // and 2 match lines, 7 matches none, and 3 is absent.
    writeTextLines(program.path(QStringLiteral("DATA/А_Общий вид.Dat")),
                   {QStringLiteral("&10*10*50*50*1"), QStringLiteral("&60*10*90*50*2"),
                    QStringLiteral("&100*10*150*50*7")});
}

void clickSpecFile(TForm1 *form, const QString &name)
{
    selectSpecFile(form, name);
    form->FileListBox1Click();
}

// Triggers the menu action and returns the window only when it exists and is visible, so the
// tests' QVERIFY fails both when it was never made and when it stayed hidden.
CheckWindow *runCheck(TForm1 *form)
{
    form->findChild<QAction *>(QStringLiteral("CheckCatalog1"))->trigger();
    auto *window = form->findChild<CheckWindow *>(QStringLiteral("FormCheck"));
    return window && window->isVisible() ? window : nullptr;
}

// Joins the three columns with tabs so each row compares as one string; each of the three cells
// must have an item.
QStringList rowTexts(const QTableWidget *table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows.append(QStringList{table->item(row, 0)->text(), table->item(row, 1)->text(),
                                table->item(row, 2)->text()}
                        .join(u'\t'));
    return rows;
}

void doubleClickRow(QTableWidget *table, int row)
{
    // Aims at the centre of the details cell, in viewport coordinates.
    const QRect cell = table->visualItemRect(table->item(row, 2));
    // A double click follows the press and release of its first click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Finds a row by its details text, which moves with the row when sorting; -1 when no row matches.
int rowWith(const QTableWidget *table, const QString &detail)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 2)->text() == detail)
            return row;
    }
    return -1;
}

// Answers the renumbering's input box with `typed` (Escape when null).
void answerPosition(const QString &typed)
{
    answerNextModal([typed](QWidget *widget) {
        auto *box = qobject_cast<QInputDialog *>(widget);
        QVERIFY(box);
        QLineEdit *entry = box->findChild<QLineEdit *>();
        typeInto(entry, QString());
        if (typed.isNull()) {
            pressKey(Qt::Key_Escape);
            return;
        }
        // Select-all and Backspace clear whatever the box prefilled, so only the typed text
        // remains.
        pressKey(Qt::Key_A, Qt::ControlModifier);
        pressKey(Qt::Key_Backspace);
        typeText(typed);
        // Return accepts; Escape above cancels, and the tests expect no message then.
        pressKey(Qt::Key_Return);
    });
}

void renumberLine(TForm1 *form, int row)
{
    // The current row is set first because the renumber acts on the current line, which stays
    // selected afterwards.
    form->ListBox1->setCurrentRow(row);
    form->Renumber1->trigger();
}

} // namespace

class TestCheckWindow : public QObject
{
    Q_OBJECT
private slots:
    // Messages accumulate across calls, so each test starts counting from zero.
    void init() { seenMessages().clear(); }
    // Unused answers from a failed test must not answer the next test's dialogs.
    void cleanup() { clearModalAnswers(); }
    void menuShowsFindingsInTheirWindow();
    void sortingKeepsEachRowsPlace();
    void doubleClickSelectsThePartsList();
    void doubleClickOpensThePicture();
    void renumberFromTheLinesMenu();
    void renumberRefusalNamesTheLine();
    void renumberCancelledChangesNothing();
};

void TestCheckWindow::menuShowsFindingsInTheirWindow()
{
    ProgramFixture program;
    fillWorkspace(program);
    TForm1 *form = program.start();
    QAction *item = form->findChild<QAction *>(QStringLiteral("CheckCatalog1"));
    QVERIFY(item);
    // Both the text and the parent menu's object name are checked, so the action must stay under
    // Search1.
    QCOMPARE(item->text(), QStringLiteral("Проверить каталог"));
    QCOMPARE(item->parent()->objectName(), QStringLiteral("Search1"));
    CheckWindow *window = runCheck(form);
    QVERIFY(window);
    QStringList headers;
    for (int column = 0; column < 3; ++column)
        headers.append(window->Table1->horizontalHeaderItem(column)->text());
    QCOMPARE(headers, QStringList({"Вид", "Сборка", "Подробности"}));
    // Rows in the table's own order: the Б row comes from the tree node without a parts list, and
    // the Д rows from the stray parts list and its missing general view.
    QCOMPARE(rowTexts(window->Table1),
             QStringList({QStringLiteral("Позиция без выноски\tА\t3"),
                          QStringLiteral("Выноска без строки\tА\tА_Общий вид.Jpg: 7"),
                          QStringLiteral("Нет файла SP\tБ\tБ_SP.Dat"),
                          QStringLiteral("Файл SP не из дерева\tД\tД_SP.Dat"),
                          QStringLiteral("Нет общего вида\tД\tД_Общий вид.Jpg")}));
    // The summary label carries the count of five findings.
    QVERIFY(window->Label1->text().contains(u'5'));

    // Mended on disk, checked again: the same window, now empty.
    writeTextLines(program.path(QStringLiteral("DATA/А_Общий вид.Dat")),
                   {QStringLiteral("&10*10*50*50*1"), QStringLiteral("&60*10*90*50*2"),
                    QStringLiteral("&100*10*150*50*3")});
    // Every fault mended: 3 replaces 7, Д's stray list is removed, and Б gets a list, a general
    // view and a call-out.
    QFile::remove(program.path(QStringLiteral("SP/Д_SP.Dat")));
    writeTextLines(program.path(QStringLiteral("SP/Б_SP.Dat")),
                   {QStringLiteral("1|Б.1|Лапа|1|шт|")});
    writeJpeg(program.path(QStringLiteral("Pic/Б/Б_Общий вид.Jpg")), 300, 200);
    writeTextLines(program.path(QStringLiteral("DATA/Б_Общий вид.Dat")),
                   {QStringLiteral("&1*1*2*2*1")});
    // Running the check again reuses the same window object instead of making a second.
    QCOMPARE(runCheck(form), window);
    QCOMPARE(window->Table1->rowCount(), 0);
    QVERIFY(window->Label1->text().contains(QStringLiteral("Замечаний нет")));
}

void TestCheckWindow::sortingKeepsEachRowsPlace()
{
    ProgramFixture program;
    fillWorkspace(program);
    CheckWindow *window = runCheck(program.start());
    QVERIFY(window);
    // Setting the sort indicator re-sorts the table by the details column.
    window->Table1->horizontalHeader()->setSortIndicator(2, Qt::DescendingOrder);
    QCOMPARE(window->Table1->item(0, 2)->text(), QStringLiteral("Д_SP.Dat"));
    // findingAt must follow the sorted row, not the insertion order, so each finding still matches
    // the cells shown.
    for (int row = 0; row < window->Table1->rowCount(); ++row) {
        QCOMPARE(window->findingAt(row).detail, window->Table1->item(row, 2)->text());
        QCOMPARE(window->findingAt(row).stem, window->Table1->item(row, 1)->text());
    }
}

void TestCheckWindow::doubleClickSelectsThePartsList()
{
    ProgramFixture program;
    fillWorkspace(program);
    TForm1 *form = program.start();
    CheckWindow *window = runCheck(form);
    QVERIFY(window);
    // Waits until the window is shown, so the simulated clicks reach a mapped viewport.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // A parts list outside the tree is selected in the file list, which becomes visible, and its
    // one line loads.
    doubleClickRow(window->Table1, rowWith(window->Table1, QStringLiteral("Д_SP.Dat")));
    QVERIFY(form->FileListBox1->isVisible());
    QCOMPARE(form->FileListBox1->fileName(), QStringLiteral("Д_SP.Dat"));
    QCOMPARE(form->ListBox1->count(), 1);
    // The finding for position 3 leads to А's parts list with its three lines.
    doubleClickRow(window->Table1, rowWith(window->Table1, QStringLiteral("3")));
    QCOMPARE(form->FileListBox1->fileName(), QStringLiteral("А_SP.Dat"));
    QCOMPARE(form->ListBox1->count(), 3);
    // An assembly without a parts list is shown in the tree.
    doubleClickRow(window->Table1, rowWith(window->Table1, QStringLiteral("Б_SP.Dat")));
    QVERIFY(form->TreeView1->isVisible());
    QVERIFY(form->TreeView1->currentItem());
    QCOMPARE(form->TreeView1->currentItem()->text(0), QStringLiteral("|Б|Стойка|1|шт|"));
    // None of the three jumps raised a message box.
    QCOMPARE(seenMessages(), QStringList());
}

void TestCheckWindow::doubleClickOpensThePicture()
{
    ProgramFixture program;
    fillWorkspace(program);
    TForm1 *form = program.start();
    CheckWindow *window = runCheck(form);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QString caption;
    QStringList positions;
    // Queued before the double click that opens the editor; it records the caption and positions,
    // then closes with done(0).
    answerNextModal([&](QWidget *widget) {
        QCOMPARE(widget, Form7);
        caption = Form7->windowTitle();
        for (int i = 0; i < Form7->ListBox1->count(); ++i)
            positions.append(Form7->ListBox1->item(i)->text());
        Form7->done(0);
    });
    doubleClickRow(window->Table1, rowWith(window->Table1, QStringLiteral("А_Общий вид.Jpg: 7")));
    QVERIFY(modalAnswersDone());
    QVERIFY2(caption.contains(QStringLiteral("А_Общий вид.Jpg")), qPrintable(caption));
    // The positions listed are the parts list's 1, 2 and 3, not the call-outs 1, 2 and 7.
    QCOMPARE(positions, QStringList({"1", "2", "3"}));
    // Opening the picture also selects А's parts list in the main window.
    QCOMPARE(form->FileListBox1->fileName(), QStringLiteral("А_SP.Dat"));
}

void TestCheckWindow::renumberFromTheLinesMenu()
{
    ProgramFixture program;
    fillWorkspace(program);
    TForm1 *form = program.start();
    QCOMPARE(form->Renumber1->text(), QStringLiteral("Перенумеровать позицию…"));
    QCOMPARE(form->ListBox1->contextMenuPolicy(), Qt::CustomContextMenu);
    clickSpecFile(form, QStringLiteral("А_SP.Dat"));
    // Input box answer, then message box answer, in the order they appear.
    answerPosition(QStringLiteral("7"));
    answerMessageBox(QMessageBox::Ok);
    // Row 1 is "2|А.02|Крышка|1|шт|", renumbered to 7, a number no parts line uses.
    renumberLine(form, 1);
    QVERIFY(modalAnswersDone());
    QCOMPARE(seenMessages().size(), 1);
    // The single message names the changed call-out file, written with either path separator.
    QVERIFY2(seenMessages()[0].contains(QStringLiteral("DATA/А_Общий вид.Dat: 1")) ||
                 seenMessages()[0].contains(QStringLiteral("DATA\\А_Общий вид.Dat: 1")),
             qPrintable(seenMessages()[0]));
    QCOMPARE(form->ListBox1->item(1)->text(), QStringLiteral("7|А.02|Крышка|1|шт|"));
    QCOMPARE(form->ListBox1->currentRow(), 1);
    // The call-out for 2 in the DATA file now reads 7, and the tree line at index 3, А's second
    // part, is renumbered as well.
    QCOMPARE(readTextLines(program.path(QStringLiteral("DATA/А_Общий вид.Dat")))[1],
             QStringLiteral("&60*10*90*50*7"));
    QCOMPARE(readTextLines(program.path(QStringLiteral("Tree.dat")))[3],
             QStringLiteral("\t\t7|А.02|Крышка|1|шт|"));
}

void TestCheckWindow::renumberRefusalNamesTheLine()
{
    ProgramFixture program;
    fillWorkspace(program);
    TForm1 *form = program.start();
    clickSpecFile(form, QStringLiteral("А_SP.Dat"));
    const QByteArray before = readBytes(program.path(QStringLiteral("SP/А_SP.Dat")));
    // 3 is already taken by the third line, so the change is refused.
    answerPosition(QStringLiteral("3"));
    answerMessageBox(QMessageBox::Ok);
    renumberLine(form, 0);
    QVERIFY(modalAnswersDone());
    QCOMPARE(seenMessages().size(), 1);
    QVERIFY2(seenMessages()[0].contains(QStringLiteral("строка 3 файла \"А_SP.Dat\": 3|Болт М8")),
             qPrintable(seenMessages()[0]));
    // The parts list file stays byte-identical and row 0 keeps its old text.
    QCOMPARE(readBytes(program.path(QStringLiteral("SP/А_SP.Dat"))), before);
    QCOMPARE(form->ListBox1->item(0)->text(), PartsList[0]);
}

void TestCheckWindow::renumberCancelledChangesNothing()
{
    ProgramFixture program;
    fillWorkspace(program);
    TForm1 *form = program.start();
    clickSpecFile(form, QStringLiteral("А_SP.Dat"));
    const QByteArray before = readBytes(program.path(QStringLiteral("SP/А_SP.Dat")));
    // A null QString makes the answer press Escape.
    answerPosition(QString());
    renumberLine(form, 0);
    QVERIFY(modalAnswersDone());
    // Cancelling shows no message and leaves the file as it was.
    QCOMPARE(seenMessages(), QStringList());
    QCOMPARE(readBytes(program.path(QStringLiteral("SP/А_SP.Dat"))), before);
}

QTEST_MAIN(TestCheckWindow)
#include "tst_checkwindow.moc"
