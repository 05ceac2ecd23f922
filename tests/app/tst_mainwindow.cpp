/*
 * Drives the main form through a ProgramFixture that starts the program over its own base
 * directory, checking the workspace folders made on first start, fixed geometry and captions,
 * menus and toolbar, and the switch between the tree view and the SP file list. Several tests feed
 * a missing, misplaced or malformed Tree.dat or a blocked SP folder and check that the program
 * still starts and keeps what it showed. Messages the program shows are gathered in
 * seenMessages(), cleared by init before each test; answers queued for modal boxes and dialogs
 * must be queued before the call that opens them and are dropped by cleanup.
 */
#include "app/Unit1.h"
#include "builder/Unit4.h"
#include "editor/Unit7.h"
#include "modal.h"
#include "platform/filelistbox.h"
#include "platform/pictureview.h"
#include "platform/workspace.h"
#include "programfixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

template <typename T> T *child(QObject *owner, const char *name)
{
    // findChild searches the whole subtree; a missing name stops the run with that name instead of
    // leaving a null pointer to crash on later.
    T *found = owner->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Visibility of TreeView1, FileListBox1, Button1, Button2, Button4, Button3.
QList<bool> shown(TForm1 *form)
{
    // isHidden reads each widget's own hide flag, so the result holds whether or not the form
    // itself is on screen yet.
    return {!form->TreeView1->isHidden(), !form->FileListBox1->isHidden(),
            !form->Button1->isHidden(),   !form->Button2->isHidden(),
            !form->Button4->isHidden(),   !form->Button3->isHidden()};
}

QStringList topTexts(QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.append(tree->topLevelItem(i)->text(0));
    return texts;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init() { seenMessages().clear(); }
    void cleanup() { clearModalAnswers(); }
    void firstStartCreatesWorkspace();
    void windowsAndLayout();
    void menusAndToolbar();
    void treeDatShownAndViewsSwitch();
    void onlyBaseDirTreeDatCounts();
    void reloadWithoutTreeDatKeepsTree();
    void badTreeDatStillStarts();
    void blockedWorkspaceStillStarts();
    void builderOpensModally();
    void restartsCleanly();
};

// On a first start the four workspace folders are made, SpDir is the base directory's SP with a
// trailing slash, and the tree is shown with the file list and all four buttons hidden.
void TestMainWindow::firstStartCreatesWorkspace()
{
    ProgramFixture program;
    TForm1 *form = program.start();
    for (const char *folder : {"Pic", "DATA", "Gen", "SP"})
        QVERIFY2(QFileInfo(program.path(folder)).isDir(), folder);
    QCOMPARE(BaseDir, program.baseDir());
    QCOMPARE(SpDir, program.path("SP/"));
    QCOMPARE(EditMode, 0);
    // Order as in shown(): tree, file list, Button1, Button2, Button4, Button3.
    QCOMPARE(shown(form), QList<bool>({true, false, false, false, false, false}));
    QCOMPARE(form->TreeView1->topLevelItemCount(), 0);
    QVERIFY(seenMessages().isEmpty());
    // The file list watches SpDir with the "*.Dat" mask from the start, before it is ever shown.
    QCOMPARE(form->FileListBox1->directory(), SpDir);
    QCOMPARE(form->FileListBox1->mask(), QStringLiteral("*.Dat"));
}

void TestMainWindow::windowsAndLayout()
{
    ProgramFixture program;
    TForm1 *form = program.start();
    // Each pair is an object name and its expected window title; every secondary form is a child
    // of Form1 and starts hidden.
    const QList<QPair<const char *, const char *>> windows{
        {"Form3", "Form3"},
        {"Form4", "Создание дерева для каталога"},
        {"Form5", "Добавить раздел"},
        {"Form6", "Добавление в ручную"},
        {"Form7", "Form7"},
        {"Form8", "Добавление картинки"},
        {"Form9", "Напровление стрелок"},
        {"Form10", "Расположение вида"},
        {"Form11", "Form11"}};
    QCOMPARE(form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Form1"));
    for (const auto &[name, caption] : windows) {
        QWidget *window = child<QWidget>(form, name);
        QCOMPARE(window->windowTitle(), QString::fromUtf8(caption));
        QVERIFY(!window->isVisible());
    }
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The menu bar is not counted: central widget plus toolbar must come to 686 pixels.
    QCOMPARE(form->centralWidget()->height() + child<QWidget>(form, "ToolBar1")->height(), 686);
    QCOMPARE(form->width(), 696);
    QCOMPARE(form->Panel1->width(), 241);
    QCOMPARE(form->Panel4->height(), 41);
    QCOMPARE(form->Panel2->height(), 179);
    QCOMPARE(form->TreeView1->indentation(), 19);
    // Geometry is relative to Panel4. Button3 takes the spot (17, 10) also given to Button2; the
    // view tests show them only in different views, Button3 with the tree, Button2 with the file
    // list.
    const QList<QPair<QPushButton *, QRect>> buttons{{form->Button2, QRect(17, 10, 96, 25)},
                                                     {form->Button1, QRect(119, 10, 122, 25)},
                                                     {form->Button4, QRect(247, 10, 105, 25)},
                                                     {form->Button3, QRect(17, 10, 224, 25)}};
    const QStringList captions{"+ Изображение", "Проставить позиции", "Редактировать",
                               "+ Изображение для разделов"};
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons[i].first->geometry(), buttons[i].second);
        QCOMPARE(buttons[i].first->text(), captions[i]);
        QCOMPARE(buttons[i].first->parentWidget(), form->Panel4);
    }
    QCOMPARE(form->ListBox1->parentWidget(), form->Panel2);
    QCOMPARE(form->ImageEnVect1->objectName(), QStringLiteral("ImageEnVect1"));
    QCOMPARE(QApplication::font().pixelSize(), 11);
}

void TestMainWindow::menusAndToolbar()
{
    ProgramFixture program;
    TForm1 *form = program.start();
    // Each entry is an action's object name, caption and whether it starts enabled.
    const QList<std::tuple<const char *, const char *, bool>> items{
        {"N2", "Создать SP", false},
        {"N3", "Выход", true},
        {"reeDat1", "Загрузить Tree.Dat", true},
        {"N5", "Создать дерево для каталога", true},
        {"N6", "Создать общий файл спецификации", false},
        {"N7", "Добавить изображение", false},
        {"N8", "Добавить позиции", false},
        {"N10", "Дерево", true},
        {"Sp1", "Файлы SP", true},
        {"Search2", "Занести в Search в дополнительные файлы спецификаций", true},
        {"CatalogPdf1", "Каталог в PDF", true},
        {"CatalogHtml1", "Каталог в HTML", true},
        {"N9", "Удалить Файл", true}};
    for (const auto &[name, caption, enabled] : items) {
        QAction *action = child<QAction>(form, name);
        QCOMPARE(action->text(), QString::fromUtf8(caption));
        QCOMPARE(action->isEnabled(), enabled);
    }
    QStringList menus;
    // Only the top-level menus are compared here, in menu bar order.
    for (QAction *menu : form->menuBar()->actions())
        menus.append(menu->text());
    QCOMPARE(menus, QStringList({"Файл", "Редактирование", "Вид", "Выгрузить"}));
    QStringList buttons;
    // Only buttons named "ToolButton…" are checked, so other tool buttons the toolbar creates for
    // itself are skipped; the expected order is the order findChildren yields them.
    for (QToolButton *button : child<QWidget>(form, "ToolBar1")->findChildren<QToolButton *>()) {
        if (button->objectName().startsWith("ToolButton")) {
            buttons.append(button->objectName());
            QVERIFY(!button->isEnabled());
            QCOMPARE(button->size(), QSize(25, 25));
        }
    }
    QCOMPARE(buttons, QStringList({"ToolButton3", "ToolButton2", "ToolButton4", "ToolButton1"}));
}

void TestMainWindow::treeDatShownAndViewsSwitch()
{
    ProgramFixture program;
    // Tabs give the depth: "Насос" at the top, "Корпус" below it, the part line two levels down.
    writeBytes(program.path("Tree.dat"), cp("Насос\r\n\tКорпус\r\n\t\t1|А.01|Вал|1|шт|\r\n"));
    TForm1 *form = program.start();
    QCOMPARE(topTexts(form->TreeView1), QStringList{QStringLiteral("Насос")});
    QCOMPARE(form->TreeView1->topLevelItem(0)->child(0)->child(0)->text(0),
             QStringLiteral("1|А.01|Вал|1|шт|"));

    writeBytes(program.path("SP/A_SP.Dat"), "1|A|B|1|x|\r\n");
    form->Sp1Click();
    QCOMPARE(shown(form), QList<bool>({false, true, true, true, true, false}));
    QCOMPARE(form->FileListBox1->count(), 1);
    // Sp1Click rescans the folder: "B_SP.DAT" is counted under the "*.Dat" mask, empty as it is.
    writeBytes(program.path("SP/B_SP.DAT"), "");
    form->Sp1Click();
    QCOMPARE(form->FileListBox1->count(), 2);

    // N10Click reads Tree.dat from disk again, so the new single node replaces the old tree and
    // the tree view comes back.
    writeBytes(program.path("Tree.dat"), cp("Другой\r\n"));
    form->N10Click();
    QCOMPARE(shown(form), QList<bool>({true, false, false, false, false, true}));
    QCOMPARE(topTexts(form->TreeView1), QStringList{QStringLiteral("Другой")});

    // Reloading while the file list is shown changes no visibility.
    form->Sp1Click();
    writeBytes(program.path("Tree.dat"), cp("Третий\r\n"));
    // reeDat1Click reloads the tree but leaves the file list shown.
    form->reeDat1Click();
    QCOMPARE(shown(form), QList<bool>({false, true, true, true, true, false}));
    QCOMPARE(topTexts(form->TreeView1), QStringList{QStringLiteral("Третий")});
    QVERIFY(seenMessages().isEmpty());
}

// Only the base directory's Tree.dat is read; a file of that name under SP is ignored both at
// start and on "Дерево".
void TestMainWindow::onlyBaseDirTreeDatCounts()
{
    ProgramFixture program;
    writeBytes(program.path("SP/Tree.dat"), "X\r\n");
    TForm1 *form = program.start();
    QCOMPARE(form->TreeView1->topLevelItemCount(), 0);
    form->N10Click();
    QCOMPARE(form->TreeView1->topLevelItemCount(), 0);
    QVERIFY(seenMessages().isEmpty());
}

void TestMainWindow::reloadWithoutTreeDatKeepsTree()
{
    ProgramFixture program;
    writeBytes(program.path("Tree.dat"), "R\r\n");
    TForm1 *form = program.start();
    QFile::remove(program.path("Tree.dat"));
    // Queued before the click, since the message box is modal and would otherwise block it.
    answerMessageBox(QMessageBox::Ok);
    form->reeDat1Click();
    QCOMPARE(seenMessages().size(), 1);
    QVERIFY2(seenMessages().first().contains(program.path("Tree.dat")),
             qPrintable(seenMessages().first()));
    QCOMPARE(topTexts(form->TreeView1), QStringList{"R"});
    // "Дерево" without the file empties the tree and says nothing.
    form->N10Click();
    QCOMPARE(form->TreeView1->topLevelItemCount(), 0);
    QCOMPARE(seenMessages().size(), 1);
}

void TestMainWindow::badTreeDatStillStarts()
{
    ProgramFixture program;
    // The second line jumps from level 0 to level 2, which the loader reports; the form still
    // starts, with an empty tree.
    writeBytes(program.path("Tree.dat"), "R\r\n\t\tX\r\n");
    answerMessageBox(QMessageBox::Ok);
    TForm1 *form = program.start();
    QCOMPARE(seenMessages().size(), 1);
    QVERIFY(seenMessages().first().startsWith("Invalid level (2) for item \"X\""));
    QCOMPARE(form->TreeView1->topLevelItemCount(), 0);
    QVERIFY(form->isVisible());

    // A level error on reload keeps the tree shown before it.
    writeBytes(program.path("Tree.dat"), "Good\r\n");
    form->reeDat1Click();
    writeBytes(program.path("Tree.dat"), "R\r\n\t\tX\r\n");
    answerMessageBox(QMessageBox::Ok);
    // The bad file is rejected on "Дерево" too: "Good" stays, yet the view still switches to the
    // tree.
    form->N10Click();
    QCOMPARE(topTexts(form->TreeView1), QStringList{"Good"});
    QCOMPARE(shown(form), QList<bool>({true, false, false, false, false, true}));
}

void TestMainWindow::blockedWorkspaceStillStarts()
{
    ProgramFixture program;
    // A plain file where SP should be keeps the folder from being made; the message names SP/
    // while the other folders, Pic among them, are still made.
    writeBytes(program.path("SP"), "a plain file where the folder should be");
    writeBytes(program.path("Tree.dat"), "R\r\n");
    answerMessageBox(QMessageBox::Ok);
    TForm1 *form = program.start();
    QCOMPARE(seenMessages().size(), 1);
    QVERIFY2(seenMessages().first().contains(program.path("SP/")),
             qPrintable(seenMessages().first()));
    QVERIFY(form->isVisible());
    QVERIFY(QFileInfo(program.path("Pic")).isDir());
    // "Файлы SP" names the missing folder and still switches the view.
    answerMessageBox(QMessageBox::Ok);
    form->Sp1Click();
    QCOMPARE(seenMessages().size(), 2);
    QVERIFY(seenMessages().last().contains(program.path("SP/")));
    QCOMPARE(shown(form), QList<bool>({false, true, true, true, true, false}));
}

void TestMainWindow::builderOpensModally()
{
    ProgramFixture program;
    TForm1 *form = program.start();
    bool sawBuilder = false;
    // Runs when the next modal window opens; closing it lets N5Click return, and the flag shows
    // the modal was Form4.
    answerNextModal([&](QWidget *modal) {
        sawBuilder = modal == Form4;
        modal->close();
    });
    form->N5Click();
    QVERIFY(sawBuilder);
}

void TestMainWindow::restartsCleanly()
{
    // Two rounds show that stop() resets EditMode and clears the global form pointers, so a second
    // start begins from nothing.
    for (int round = 0; round < 2; ++round) {
        ProgramFixture program;
        program.start();
        EditMode = 1;
        program.stop();
        QCOMPARE(EditMode, 0);
        QCOMPARE(Form1, nullptr);
        QCOMPARE(Form7, nullptr);
    }
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
