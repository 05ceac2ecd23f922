// The section and manual-entry dialogs and the commands that use them.
#include "app/Unit1.h"
#include "builder/Unit5.h"
#include "builder/Unit6.h"
#include "builderfixture.h"
#include "keyboard.h"
#include "platform/workspace.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Answers the section dialog: `act` gets it once it is up.
void answerSection(std::function<void(TForm5 *)> act)
{
    // A failing QCOMPARE inside the lambda only leaves the lambda; the failure is still recorded
    // and act is not called.
    answerNextModal([act](QWidget *widget) {
        QCOMPARE(widget, Form5);
        act(Form5);
    });
}

// Answers the manual-entry dialog. `seen` first gets the four edit texts and the unit box text as
// shown. Then the edits take the first four fields, with missing ones left empty, the unit box
// takes a fifth field if given, and OK is clicked. Without a fifth field the unit box keeps its
// text.
void answerEntry(const QStringList &fields, QStringList *seen = nullptr)
{
    answerNextModal([=](QWidget *widget) {
        QCOMPARE(widget, Form6);
        const QList<QLineEdit *> edits{Form6->Edit1, Form6->Edit2, Form6->Edit3, Form6->Edit4};
        if (seen) {
            seen->clear();
            for (QLineEdit *edit : edits)
                seen->append(edit->text());
            seen->append(Form6->ComboBox1->currentText());
        }
        for (int i = 0; i < 4; ++i)
            edits[i]->setText(fields.value(i));
        if (fields.size() > 4)
            Form6->ComboBox1->setEditText(fields[4]);
        Form6->Button1->click();
    });
}

// Lists the box's items only, not its edit text.
QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

} // namespace

class TestEntryDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Each case starts with no recorded messages, so message counts cover that case alone.
    void init() { seenMessages().clear(); }
    void dialogLayouts();
    void dialogsShowEverything();
    void unitBoxShowsWholeUnit();
    void typedSection_data();
    void typedSection();
    void chosenSection();
    void emptyBoxStillTyped();
    void cancelAndCloseBox();
    void missingList();
    void unwritableList();
    void manualEntry_data();
    void manualEntry();
    void editFirstChild_data();
    void editFirstChild();
    void editEntry();
    void editSection();
    void typedEntry();
    void entriesRefuseWhatFilesCannotHold_data();
    void entriesRefuseWhatFilesCannotHold();
};

// Pins both dialogs to fixed pixel sizes and positions; equal minimum and maximum sizes mean
// neither dialog can be resized.
void TestEntryDialogs::dialogLayouts()
{
    Builder b;
    QCOMPARE(Form5->windowTitle(), QStringLiteral("Добавить раздел"));
    QCOMPARE(Form5->size(), QSize(294, 77));
    QCOMPARE(Form5->minimumSize(), Form5->maximumSize());
    QCOMPARE(Form5->parentWidget(), b.program.form());
    QCOMPARE(Form5->ComboBox1->geometry().topLeft(), QPoint(8, 8));
    QCOMPARE(Form5->ComboBox1->width(), 260);
    QVERIFY(Form5->ComboBox1->isEditable());
    QCOMPARE(Form5->Button1->text(), QStringLiteral("Добавить"));
    QCOMPARE(Form5->Button1->pos(), QPoint(128, 42));
    QCOMPARE(Form5->Button2->text(), QStringLiteral("Отмена"));
    QCOMPARE(Form5->Button2->pos(), QPoint(209, 42));

    QCOMPARE(Form6->windowTitle(), QStringLiteral("Добавление в ручную"));
    QCOMPARE(Form6->size(), QSize(605, 88));
    QCOMPARE(Form6->minimumSize(), Form6->maximumSize());
    // Each tuple holds the input, its label, the caption, the input's left edge and width, and the
    // label's left edge; every input sits at y 24 and every label at y 5.
    const QList<std::tuple<QWidget *, QLabel *, const char *, int, int, int>> inputs{
        {Form6->Edit1, Form6->Label1, "Позиция", 8, 49, 8},
        {Form6->Edit2, Form6->Label2, "Обозначение", 63, 163, 72},
        {Form6->Edit3, Form6->Label3, "Наименование", 232, 178, 232},
        {Form6->Edit4, Form6->Label4, "Количество", 416, 49, 416},
        {Form6->ComboBox1, Form6->Label5, "Ед. изм.", 504, 49, 504}};
    for (const auto &[input, label, caption, left, width, labelLeft] : inputs) {
        QCOMPARE(input->geometry().topLeft(), QPoint(left, 24));
        // The unit box may be wider: it shows the longest unit in full.
        if (input == Form6->ComboBox1)
            QVERIFY(input->width() >= width);
        else
            QCOMPARE(input->width(), width);
        QCOMPARE(label->text(), QString::fromUtf8(caption));
        QCOMPARE(label->pos(), QPoint(labelLeft, 5));
    }
    QCOMPARE(items(Form6->ComboBox1), QStringList({"шт", "м", "кг", "л"}));
    QCOMPARE(Form6->ComboBox1->currentText(), QStringLiteral("шт"));
    QVERIFY(Form6->ComboBox1->isEditable());
    QCOMPARE(Form6->Button1->text(), QStringLiteral("ОК"));
    QCOMPARE(Form6->Button1->pos(), QPoint(520, 53));
    // The manual-entry dialog has a single push button, OK.
    QCOMPARE(Form6->findChildren<QPushButton *>().size(), 1);
}

void TestEntryDialogs::dialogsShowEverything()
{
    Builder b;
    // One name in the list file gives the section box an item to lay out. Both answers are queued
    // before the commands that open the dialogs.
    writeBytes(b.program.path("Razdel"), cp("Крепёж\r\n"));
    setTree(b.catalog(), "Насос\n");
    answerSection([](TForm5 *dialog) {
        verifyNothingCovered(dialog);
        dialog->Button2->click();
    });
    b.form->N8Click();
    answerNextModal([](QWidget *) {
        verifyNothingCovered(Form6);
        Form6->Button1->click();
    });
    b.form->N12Click();
    QVERIFY(modalAnswersDone());
}

void TestEntryDialogs::unitBoxShowsWholeUnit()
{
    Builder b;
    setTree(b.catalog(), "Насос\n");
    int room = 0;
    int needed = 0;
    int cursorAt = 0;
    // The answer captures by reference; it runs inside N12Click, while these locals are still
    // alive.
    answerNextModal([&](QWidget *) {
        QLineEdit *edit = Form6->ComboBox1->lineEdit();
        // A line edit keeps 2 pixels free on either side of its text and
        // draws the cursor after its last letter.
        needed = edit->fontMetrics().horizontalAdvance(QStringLiteral("компл")) + 2 * 2 + 1;
        room = edit->width();
        Form6->ComboBox1->clearEditText();
        typeInto(Form6->ComboBox1, QStringLiteral("компл"));
        edit->grab(); // the edit scrolls its text when it paints
        // The cursor's x shows whether the text scrolled: unscrolled, the cursor sits at least the
        // text's width from the left edge.
        cursorAt = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        Form6->Button1->click();
    });
    b.form->N12Click();
    QVERIFY2(room >= needed, qPrintable(QStringLiteral("%1 < %2").arg(room).arg(needed)));
    // Not scrolled: the first letter is still in view.
    QVERIFY2(cursorAt >= needed - 2 * 2 - 1, qPrintable(QString::number(cursorAt)));
    QCOMPARE(Form6->ComboBox1->currentText(), QStringLiteral("компл"));
}

// Rows give the text typed, the text then pasted with Ctrl+V, the name expected in the tree and
// the list file, and how the dialog is confirmed: the button's click(), Enter, or a real mouse
// click.
void TestEntryDialogs::typedSection_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("confirm");
    QTest::newRow("name from the list typed again") << "Крепёж"
                                                    << ""
                                                    << "Крепёж"
                                                    << "button";
    QTest::newRow("new name") << "Втулки"
                              << ""
                              << "Втулки"
                              << "button";
    // A name holding %1 and %2 must come through literally, both in the tree and in the file.
    QTest::newRow("name holding placeholders") << "Раздел %1 %2"
                                               << ""
                                               << "Раздел %1 %2"
                                               << "button";
    QTest::newRow("pasted with Ctrl+V") << ""
                                        << "Шайбы"
                                        << "Шайбы"
                                        << "button";
    QTest::newRow("typed, then pasted") << "Вал "
                                        << "%1"
                                        << "Вал %1"
                                        << "button";
    // Typing ends where the focus leaves the box or Enter is pressed; the
    // box then selects the matching list item, which is no choice.
    QTest::newRow("listed name, Enter") << "Крепёж"
                                        << ""
                                        << "Крепёж"
                                        << "Enter";
    QTest::newRow("listed name, mouse click") << "Прокладки"
                                              << ""
                                              << "Прокладки"
                                              << "mouse";
    QTest::newRow("new name, Enter") << "Втулки"
                                     << ""
                                     << "Втулки"
                                     << "Enter";
}

void TestEntryDialogs::typedSection()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, name);
    QFETCH(QString, confirm);
    Builder b;
    writeBytes(b.program.path("Razdel"), cp("Крепёж\r\nПрокладки\r\n"));
    // B1, deep under the second top-level node, is selected, yet the new section is expected as
    // the second child of Насос, the first top-level node, and then selected.
    setTree(b.catalog(), "Насос\n\tA\nДругое\n\tB\n\t\tB1\n");
    select(b.catalog(), "B1");
    // After typing, sectionTyped() must be true, so that earlier choice must not carry over.
    Form5->ComboBox1Select(); // a name chosen in an earlier opening
    QStringList shown;
    answerSection([&](TForm5 *dialog) {
        shown = items(dialog->ComboBox1);
        shown.append(dialog->ComboBox1->currentText());
        typeInto(dialog->ComboBox1, typed);
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            pressKey(Qt::Key_V, Qt::ControlModifier);
        }
        if (confirm == "Enter")
            pressKey(Qt::Key_Return);
        else if (confirm == "mouse")
            QTest::mouseClick(dialog->Button1, Qt::LeftButton);
        else
            dialog->Button1->click();
    });
    b.form->N8Click();
    // The box opens with the two listed names and an empty edit text.
    QCOMPARE(shown, QStringList({"Крепёж", "Прокладки", ""}));
    QVERIFY(Form5->sectionTyped());
    // A typed name is appended to the list file with a CR LF ending, even when it is already
    // listed.
    QCOMPARE(readBytes(b.program.path("Razdel")),
             cp("Крепёж\r\nПрокладки\r\n") + cp(name.toUtf8().constData()) + "\r\n");
    QCOMPARE(shape(b.catalog()), QStringLiteral("Насос(A,%1),Другое(B(B1))").arg(name));
    QCOMPARE(selectedNode(b.catalog()), b.catalog()->topLevelItem(0)->child(1));

    // The name is offered in the next opening, where the keys go to the box
    // again whatever had the focus before.
    QWidget *focus = nullptr;
    answerSection([&](TForm5 *dialog) {
        shown = items(dialog->ComboBox1);
        focus = QApplication::focusWidget();
        dialog->Button2->click();
    });
    b.form->N8Click();
    QCOMPARE(shown, QStringList({"Крепёж", "Прокладки", name}));
    QCOMPARE(focus, Form5->ComboBox1);
}

void TestEntryDialogs::chosenSection()
{
    Builder b;
    const QByteArray list = cp("Крепёж\r\nПрокладки\r\n");
    writeBytes(b.program.path("Razdel"), list);
    setTree(b.catalog(), "Насос\n");
    // A name picked from the list is added to the tree without touching the list file, and
    // sectionTyped() stays false even though a key press was recorded beforehand; Button3Click
    // opens the same dialog as N8Click.
    Form5->ComboBox1KeyPress();
    answerSection([](TForm5 *dialog) {
        dialog->ComboBox1->setCurrentIndex(1);
        emit dialog->ComboBox1->activated(1);
        dialog->Button1->click();
    });
    b.form->Button3Click();
    QVERIFY(!Form5->sectionTyped());
    QCOMPARE(readBytes(b.program.path("Razdel")), list);
    QCOMPARE(shape(b.catalog()), QStringLiteral("Насос(Прокладки)"));
}

void TestEntryDialogs::emptyBoxStillTyped()
{
    Builder b;
    writeBytes(b.program.path("Razdel"), cp("Крепёж\r\n"));
    setTree(b.catalog(), "Насос\n");
    // With no text typed this time, OK still appends an empty line to the list file but adds no
    // node.
    Form5->ComboBox1KeyPress(); // typed in an earlier opening
    answerSection([](TForm5 *dialog) { dialog->Button1->click(); });
    b.form->N8Click();
    QCOMPARE(readBytes(b.program.path("Razdel")), cp("Крепёж\r\n\r\n"));
    QCOMPARE(shape(b.catalog()), QStringLiteral("Насос"));
}

void TestEntryDialogs::cancelAndCloseBox()
{
    Builder b;
    const QByteArray list = cp("Крепёж\r\n");
    writeBytes(b.program.path("Razdel"), list);
    setTree(b.catalog(), "Насос\n");
    answerSection([](TForm5 *dialog) {
        typeInto(dialog->ComboBox1, QStringLiteral("Новый"));
        dialog->Button2->click();
    });
    b.form->N8Click();
    QCOMPARE(shape(b.catalog()), QStringLiteral("Насос"));
    // After Cancel, the box is expected to hold no items at all.
    QCOMPARE(Form5->ComboBox1->count(), 0);

    // Closing the window, unlike Cancel, adds the typed section to the tree, yet the file still
    // equals list at the end, so nothing is appended.
    answerSection([](TForm5 *dialog) {
        typeInto(dialog->ComboBox1, QStringLiteral("Новый"));
        dialog->close();
    });
    b.form->N8Click();
    QCOMPARE(shape(b.catalog()), QStringLiteral("Насос(Новый)"));

    // Escape is the cancel button's key.
    answerSection([](TForm5 *dialog) {
        typeInto(dialog->ComboBox1, QStringLiteral("Ещё"));
        pressKey(Qt::Key_Escape);
    });
    b.form->N8Click();
    QCOMPARE(shape(b.catalog()), QStringLiteral("Насос(Новый)"));
    QCOMPARE(readBytes(b.program.path("Razdel")), list);
}

void TestEntryDialogs::missingList()
{
    Builder b;
    setTree(b.catalog(), "Насос\n");
    // With no Razdel file, one message naming its path comes before the dialog, so its answer is
    // queued first. The box starts empty, and the typed name creates the file holding that name
    // alone.
    answerMessageBox(QMessageBox::Ok);
    answerSection([](TForm5 *dialog) {
        QCOMPARE(dialog->ComboBox1->count(), 0);
        typeInto(dialog->ComboBox1, QStringLiteral("Крепёж"));
        dialog->Button1->click();
    });
    b.form->N8Click();
    QVERIFY(modalAnswersDone());
    QCOMPARE(seenMessages().size(), 1);
    QVERIFY(seenMessages().first().contains(b.program.path("Razdel")));
    QCOMPARE(readBytes(b.program.path("Razdel")), cp("Крепёж\r\n"));
    QCOMPARE(shape(b.catalog()), QStringLiteral("Насос(Крепёж)"));
}

void TestEntryDialogs::unwritableList()
{
    Builder b;
    // A folder named Razdel can be neither read as the list nor written.
    QDir().mkpath(b.program.path("Razdel"));
    setTree(b.catalog(), "Насос\n");
    QStringList listAfterFailure;
    bool stayedOpen = false;
    answerMessageBox(QMessageBox::Ok); // the list cannot be read
    answerSection([&](TForm5 *dialog) {
        typeInto(dialog->ComboBox1, QStringLiteral("Крепёж"));
        // Queued from inside the answer because this message appears while the section dialog is
        // still up. After it, the dialog must stay open with the typed name in its list, and the
        // tree must be unchanged.
        answerMessageBox(QMessageBox::Ok); // nor written
        dialog->Button1->click();
        stayedOpen = dialog->isVisible();
        listAfterFailure = items(dialog->ComboBox1);
        dialog->Button2->click();
    });
    b.form->N8Click();
    QVERIFY(modalAnswersDone());
    QCOMPARE(seenMessages().size(), 2);
    QVERIFY(seenMessages().at(1).contains(b.program.path("Razdel")));
    QVERIFY(stayedOpen);
    QCOMPARE(listAfterFailure, QStringList{"Крепёж"});
    QVERIFY(QFileInfo(b.program.path("Razdel")).isDir());
    QCOMPARE(shape(b.catalog()), QStringLiteral("Насос"));
}

// Rows give the node to select (empty for none), the fields for the four edits and the unit box,
// and the expected tree. Fields are joined with "|" and end with one, and a missing unit becomes
// шт: {"3", "", "", ""} gives "3||||шт|".
void TestEntryDialogs::manualEntry_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("expected");
    QTest::newRow("under selected node")
        << "A" << QStringList({"3", "Б.01", "Болт", "4", "кг"}) << "Насос(A(3|Б.01|Болт|4|кг|))";
    QTest::newRow("no selection: top level")
        << "" << QStringList({"3", "", "", ""}) << "Насос(A),3||||шт|";
    // An empty position adds nothing, whatever the other fields hold.
    QTest::newRow("empty position dropped")
        << "A" << QStringList({"", "Б.01", "Болт", "4"}) << "Насос(A)";
    // Fields go in exactly as typed, keeping the leading space of " 7" and the "|" inside "a|b".
    QTest::newRow("texts go in unchanged")
        << "A" << QStringList({" 7", "a|b", "", "", "пог. м"}) << "Насос(A( 7|a|b|||пог. м|))";
}

void TestEntryDialogs::manualEntry()
{
    QFETCH(QString, selected);
    QFETCH(QStringList, fields);
    QFETCH(QString, expected);
    Builder b;
    setTree(b.catalog(), "Насос\n\tA\n");
    if (!selected.isEmpty())
        select(b.catalog(), selected);
    // This stale text must be gone when the dialog opens: seen must show four empty edits and шт.
    // Button4Click opens the same dialog as the later N12Click.
    Form6->Edit1->setText("stale");
    QStringList seen;
    answerEntry(fields, &seen);
    b.form->Button4Click();
    QCOMPARE(seen, QStringList({"", "", "", "", "шт"}));
    QCOMPARE(shape(b.catalog()), expected);
    // The unit box keeps its last text for the next entry.
    answerEntry({"4"}, &seen);
    b.form->N12Click();
    // The unit box keeps шт when the row gave no unit, and otherwise the unit given.
    QCOMPARE(seen.last(), fields.value(4, QStringLiteral("шт")));
}

void TestEntryDialogs::editFirstChild_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    QTest::newRow("answered") << "Новый текст" << true << "Новый текст";
    // Cancel keeps the node text, while accepting an empty answer empties the node.
    QTest::newRow("cancelled") << "" << false << "1|A|Корпус|1|м|";
    QTest::newRow("emptied") << "" << true << "";
}

void TestEntryDialogs::editFirstChild()
{
    QFETCH(QString, answer);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    Builder b;
    setTree(b.catalog(), "Насос\n\tРаздел\n\t\t1|A|Корпус|1|м|\n\t\t2|B|Вал|1|м|\n");
    select(b.catalog(), QStringLiteral("1|A|Корпус|1|м|"));
    QStringList seen;
    answerInput(answer, ok, &seen);
    b.form->N15Click();
    // The entry under a section is edited through an input box captioned Ввод, with the prompt
    // Головная сборка, prefilled with the whole node text.
    QCOMPARE(seen, QStringList({"Ввод", "Головная сборка", "1|A|Корпус|1|м|"}));
    QCOMPARE(b.catalog()->topLevelItem(0)->child(0)->child(0)->text(0), expected);
}

void TestEntryDialogs::editEntry()
{
    Builder b;
    setTree(b.catalog(), "Насос\n\t1|A|Корпус|1|шт|\n\t2|B|Вал|3|м|\n");
    Form6->ComboBox1->setEditText(QStringLiteral("шт"));
    select(b.catalog(), QStringLiteral("2|B|Вал|3|м|"));
    QStringList seen;
    answerEntry({"2", "B", "Вал", "5"}, &seen);
    b.form->N15Click();
    // The edits are prefilled from the node's first four fields, but the unit box shows the шт set
    // beforehand rather than the node's м, and the edited node takes шт.
    QCOMPARE(seen, QStringList({"2", "B", "Вал", "3", "шт"}));
    QCOMPARE(shape(b.catalog()), QStringLiteral("Насос(1|A|Корпус|1|шт|,2|B|Вал|5|шт|)"));

    // With nothing selected, the command must show no dialog, and no queued answer is left unused.
    b.catalog()->clearSelection();
    b.form->N15Click();
    QVERIFY(modalAnswersDone());
}

void TestEntryDialogs::editSection()
{
    Builder b;
    setTree(b.catalog(), "Насос\n\t1|A|Корпус|1|шт|\n\tРаздел\n");
    select(b.catalog(), QStringLiteral("Раздел"));
    QStringList seen;
    // A section node opens the entry dialog with empty edits. An empty answer leaves the section
    // in place, and the full answer that follows replaces it with an entry.
    answerEntry({}, &seen);
    b.form->N15Click();
    QCOMPARE(seen.mid(0, 4), QStringList({"", "", "", ""}));
    QCOMPARE(shape(b.catalog()), QStringLiteral("Насос(1|A|Корпус|1|шт|,Раздел)"));
    answerEntry({"7", "C", "Крышка", "1", "шт"});
    b.form->N15Click();
    QCOMPARE(shape(b.catalog()), QStringLiteral("Насос(1|A|Корпус|1|шт|,7|C|Крышка|1|шт|)"));
}

void TestEntryDialogs::typedEntry()
{
    Builder b;
    setTree(b.catalog(), "Насос\n");
    select(b.catalog(), "Насос");
    answerNextModal([](QWidget *) {
        const QList<std::pair<QWidget *, const char *>> typing{{Form6->Edit1, "3"},
                                                               {Form6->Edit2, "Б.%1"},
                                                               {Form6->Edit3, "Болт %1 %2"},
                                                               {Form6->Edit4, "4"},
                                                               {Form6->ComboBox1, "компл"}};
        Form6->ComboBox1->clearEditText();
        for (const auto &[entry, text] : typing)
            typeInto(entry, QString::fromUtf8(text));
        // Every field, the unit included, is typed through the keyboard helpers and OK is pressed
        // with the mouse; %1 and %2 must arrive literally.
        QTest::mouseClick(Form6->Button1, Qt::LeftButton);
    });
    b.form->N12Click();
    QCOMPARE(shape(b.catalog()), QStringLiteral("Насос(3|Б.%1|Болт %1 %2|4|компл|)"));
    // The next entry starts at the position, not at the button clicked last.
    select(b.catalog(), "Насос");
    answerNextModal([](QWidget *) {
        // typeText goes to the focus, so the 4 lands in the position edit only if the dialog
        // focuses Edit1 when it opens; the unit box keeps компл.
        typeText(QStringLiteral("4"));
        Form6->Button1->click();
    });
    b.form->N12Click();
    QCOMPARE(shape(b.catalog()), QStringLiteral("Насос(3|Б.%1|Болт %1 %2|4|компл|,4||||компл|)"));
}

void TestEntryDialogs::entriesRefuseWhatFilesCannotHold_data()
{
    // Rows give the entry (section box, an edit by object name, unit box, input box, or in-place
    // editor), the text typed, the text pasted and the text left in the entry. Leading spaces are
    // dropped everywhere except the designation, and a paste holding CR, LF, NUL or TAB is refused
    // whole, leaving what was typed.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    // One NUL character, built with QChar(0) because a char literal would end at it.
    const QString nul(QChar(0));
    // A node text cannot start with a space; a line holds no line break,
    // NUL or TAB.
    QTest::newRow("section: leading space") << "section"
                                            << " Крепёж"
                                            << ""
                                            << "Крепёж";
    QTest::newRow("section: pasted two lines") << "section"
                                               << ""
                                               << "Крепёж\r\nПрокладки"
                                               << "";
    QTest::newRow("section: pasted TAB") << "section"
                                         << "Вал"
                                         << "\tА"
                                         << "Вал";
    QTest::newRow("section: inner space") << "section"
                                          << "Вал ротора"
                                          << ""
                                          << "Вал ротора";
    QTest::newRow("position: leading space") << "Edit1"
                                             << " 7"
                                             << ""
                                             << "7";
    QTest::newRow("position: pasted line break") << "Edit1"
                                                 << "7"
                                                 << "\n"
                                                 << "7";
    QTest::newRow("designation: leading space kept") << "Edit2"
                                                     << " А.01"
                                                     << ""
                                                     << " А.01";
    QTest::newRow("designation: pasted NUL") << "Edit2"
                                             << ""
                                             << "А" + nul + "01"
                                             << "";
    QTest::newRow("name: pasted CR") << "Edit3"
                                     << "Болт"
                                     << "\rМ6"
                                     << "Болт";
    QTest::newRow("quantity: pasted TAB") << "Edit4"
                                          << ""
                                          << "\t4"
                                          << "";
    QTest::newRow("unit: pasted line break") << "unit"
                                             << ""
                                             << "шт\n"
                                             << "";
    QTest::newRow("main assembly: leading space") << "input box"
                                                  << " Насос"
                                                  << ""
                                                  << "Насос";
    QTest::newRow("main assembly: pasted two lines") << "input box"
                                                     << ""
                                                     << "Насос\nДругое"
                                                     << "";
    QTest::newRow("in place: leading space") << "in place"
                                             << " "
                                             << ""
                                             << "Насос";
    QTest::newRow("in place: pasted line break") << "in place"
                                                 << ""
                                                 << "А\nБ"
                                                 << "Насос";
    QTest::newRow("in place: letters go in") << "in place"
                                             << "Z"
                                             << "%1"
                                             << "Z%1Насос";
}

void TestEntryDialogs::entriesRefuseWhatFilesCannotHold()
{
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    Builder b;
    QString shown;
    // Types, then pastes with Ctrl+V, into whatever has the focus.
    const auto typeAndPaste = [&] {
        typeText(typed);
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            pressKey(Qt::Key_V, Qt::ControlModifier);
        }
    };
    // Each branch opens its entry, types and pastes into it and reads the text back. The dialogs
    // are then left without adding anything, while the in-place edit is committed.
    if (entry == "section") {
        writeBytes(b.program.path("Razdel"), cp("Крепёж\r\n"));
        setTree(b.catalog(), "Насос\n");
        answerSection([&](TForm5 *dialog) {
            typeInto(dialog->ComboBox1, QString());
            typeAndPaste();
            shown = dialog->ComboBox1->currentText();
            dialog->Button2->click();
        });
        b.form->N8Click();
    } else if (entry == "input box") {
        answerNextModal([&](QWidget *widget) {
            auto *box = qobject_cast<QInputDialog *>(widget);
            QVERIFY(box);
            typeInto(box->findChild<QLineEdit *>(), QString());
            typeAndPaste();
            shown = box->textValue();
            box->reject();
        });
        // N9Click opens the main-assembly input box; the answer rejects it after reading its text.
        b.form->N9Click();
    } else if (entry == "in place") {
        setTree(b.catalog(), "Насос\n");
        b.show();
        select(b.catalog(), "Насос");
        typeInto(b.catalog(), QString());
        // F2 opens the in-place editor on the selected node. The focus must then be a QLineEdit,
        // and Home puts the cursor before "Насос" so the typed letters go in front of it.
        pressKey(Qt::Key_F2);
        QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        pressKey(Qt::Key_Home);
        typeAndPaste();
        pressKey(Qt::Key_Return);
        QApplication::processEvents(); // the view commits the edit queued
        shown = b.catalog()->topLevelItem(0)->text(0);
    } else {
        setTree(b.catalog(), "Насос\n");
        answerNextModal([&](QWidget *) {
            // The unit row targets the combo box; other rows find the line edit whose object name
            // is the row's entry.
            QWidget *box = entry == "unit" ? static_cast<QWidget *>(Form6->ComboBox1)
                                           : Form6->findChild<QLineEdit *>(entry);
            Form6->ComboBox1->clearEditText();
            typeInto(box, QString());
            typeAndPaste();
            shown = entry == "unit" ? Form6->ComboBox1->currentText()
                                    : static_cast<QLineEdit *>(box)->text();
            Form6->Edit1->clear(); // adds nothing
            Form6->Button1->click();
        });
        b.form->N12Click();
    }
    // Every answer queued in the branch must have been used.
    QVERIFY(modalAnswersDone());
    QCOMPARE(shown, expected);
}

QTEST_MAIN(TestEntryDialogs)
#include "tst_entrydialogs.moc"
